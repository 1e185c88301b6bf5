// Colour values: names, hexadecimal, rgb() and hsl() in their comma and blank forms, with their opacity.
#include <gtest/gtest.h>

#include "platform/DisplayColors.h"
#include "style/Colors.h"

namespace quillon {
namespace {

// Checks ColorAndOpacityFromString against a table of colour notations, then IsCssColor, the memo
// behind repeated parses, the palette flag, HSLtoRGB and OpacityFromStr. Each row gives the text,
// whether a hexadecimal value must start with "#", whether parsing succeeds, and the expected
// colour and opacity. Opacity runs from 0 to 255, and the table's fractions round to nearest, so
// 0.5 gives 127.5 and then 128, and 10% gives 25.5 and then 26. Failed rows still check opacity,
// because a failed parse leaves it at 255.
struct ColorCase {
  const char16_t* Text;
  bool NeedPound;
  bool Ok;
  TColor Color;
  int Opacity;
};

TEST(ColorsTest, ParsesEveryNotation) {
  const ColorCase Cases[] = {
      {u"#abc", true, true, RGB(0xAA, 0xBB, 0xCC), 255},
      {u"abc", false, true, RGB(0xAA, 0xBB, 0xCC), 255},
      {u"abc", true, false, 0, 255},
      {u" #FF8000 ", true, true, RGB(255, 128, 0), 255},
      {u"x#y#0000ff", true, true, RGB(0, 0, 255), 255},  // everything up to the last "#" goes
      {u"#", true, false, 0, 255},
      {u"#ggg", true, false, 0, 255},
      {u"#123456789", true, false, 0, 255},
      {u"rgb(100%, 0%, 0%)", true, true, RGB(255, 0, 0), 255},
      {u"rgb(300, -5, 0)", true, true, RGB(255, 0, 0), 255},
      {u"rgb(127.5, 0.4, 1e2)", true, true, RGB(128, 0, 100), 255},
      {u"rgba(0,0,0,0.5)", true, true, RGB(0, 0, 0), 128},
      {u"rgba(0,0,0,7)", true, true, RGB(0, 0, 0), 255},
      {u"rgba(0,0,0,-1)", true, true, clNone, 0},  // no opacity at all: transparent
      {u"rgba(0, 0, 255, 50%)", true, true, RGB(0, 0, 255), 128},
      {u"rgb(255 0 0)", true, true, RGB(255, 0, 0), 255},
      {u"rgb( 255  128 0 / 0.25 )", true, true, RGB(255, 128, 0), 64},
      {u"rgba(100% 0 50% / 10%)", true, true, RGB(255, 0, 128), 26},  // the blank form mixes
      {u"rgb(none 255 none)", true, true, RGB(0, 255, 0), 255},
      {u"rgb(0 0 0 / 0)", true, true, clNone, 0},
      {u"RGB(1,2,3)", true, true, RGB(1, 2, 3), 255},
      {u"rgb(50%,x,12.5)", true, false, 0, 255},     // junk
      {u"rgb(50%, 0, 0)", true, false, 0, 255},      // the comma form does not mix
      {u"rgb(1, 2, 3 / 0.5)", true, false, 0, 255},  // nor takes "/"
      {u"rgb(1 2 3, 0.5)", true, false, 0, 255},     // commas are all or nothing
      {u"rgb(1 2)", true, false, 0, 255},
      {u"rgb(1 2 3 4)", true, false, 0, 255},
      {u"rgb(1 2 3 /)", true, false, 0, 255},
      {u"rgb(1,2,3,)", true, false, 0, 255},
      {u"rgb(1px, 2, 3)", true, false, 0, 255},
      {u"rgb(1, 2, 3", true, false, 0, 255},
      {u"rgb(1, 2, 3) x", true, false, 0, 255},
      {u"rgb 1,2,3", true, false, 0, 255},
      {u"hsl(480, 100%, 50%)", true, true, RGB(0, 255, 0), 255},
      {u"hsl(120, 100%, 50%)", true, true, RGB(0, 255, 0), 255},
      {u"hsl(-120, 100%, 50%)", true, true, RGB(0, 0, 255), 255},
      {u"hsl(240deg, 100%, 50%)", true, true, RGB(0, 0, 255), 255},
      {u"hsl(266.67grad 100% 50%)", true, true, RGB(0, 0, 255), 255},
      {u"hsl(0.3333turn 100% 50%)", true, true, RGB(0, 255, 0), 255},
      {u"hsl(3.14159rad, 100%, 50%)", true, true, RGB(0, 255, 255), 255},
      {u"hsl(99999999999, 100%, 50%)", true, true, RGB(166, 0, 255), 255},  // 279 degrees
      {u"hsl(0, 0%, 50%)", true, true, RGB(128, 128, 128), 255},
      {u"hsl(180, 100%, 25%)", true, true, RGB(0, 128, 128), 255},  // 127.5 exactly, up
      {u"hsla(0, 100%, 25%, 0.2)", true, true, RGB(128, 0, 0), 51},
      {u"hsl(120 100% 25% / 40%)", true, true, RGB(0, 128, 0), 102},
      {u"hsl(0, 100, 50)", true, false, 0, 255},      // the comma form wants percentages
      {u"hsl(10%, 100%, 50%)", true, false, 0, 255},  // a hue is no percentage
      {u"hsl(10px 100% 50%)", true, false, 0, 255},
      {u"rgb(10deg 0 0)", true, false, 0, 255},  // nor is a channel an angle
      {u"#abcd", true, true, RGB(0xAA, 0xBB, 0xCC), 0xDD},
      {u"#11223380", true, true, RGB(0x11, 0x22, 0x33), 0x80},
      {u"#12345600", true, true, clNone, 0},
      {u"RED", true, true, RGB(255, 0, 0), 255},
      {u"rebeccapurple", false, true, RGB(0x66, 0x33, 0x99), 255},
      {u"aliceblue", false, true, RGB(0xF0, 0xF8, 0xFF), 255},
      {u"Transparent", false, true, clNone, 255},
      {u"ButtonFace", false, true, clSystemColor | 15, 255},
      {u"threedlightshadow", false, true, clSystemColor | 20, 255},
      {u"#red", true, false, 0, 255},  // a "#" never introduces a name
      {u"", false, false, 0, 255},
      {u"   ", false, false, 0, 255},
  };
  for (const auto& K : Cases) {
    TColor C = 0;
    uint8_t O = 0;
    SCOPED_TRACE(ToUtf8(K.Text) + (K.NeedPound ? " (need #)" : ""));
    // ASSERT stops the whole test at the first row whose success flag is wrong, so later rows are
    // not run against a broken parser.
    ASSERT_EQ(ColorAndOpacityFromString(K.Text, K.NeedPound, C, O), K.Ok);
    // A failed parse promises nothing about the colour, so the colour is compared only on success.
    if (K.Ok) {
      EXPECT_EQ(C, K.Color);
    }
    // Every failed row expects 255, so a failure must still move O from its starting 0 to full
    // opacity. An alpha of 0 or below gives clNone with opacity 0, unlike the name Transparent,
    // which keeps 255.
    EXPECT_EQ(O, K.Opacity);
  }
  // This pins the size of the named-colour table, so adding or dropping a name shows up here.
  EXPECT_EQ(NamedColorCount(), 178);
}

// With Bare set, a hexadecimal value may drop its "#" only with 3 or 6 digits, so "abcd" fails.
// Without Bare, "#" takes 3, 4, 6 or 8 digits, and "none" is not a colour.
TEST(ColorsTest, WhatAStyleSheetMayCallAColour) {
  struct Case {
    const char16_t* Text;
    bool Bare;
    bool Ok;
  } Cases[] = {
      {u"red", false, true},         {u"CurrentColor", false, true},
      {u"transparent", false, true}, {u"ButtonFace", false, true},
      {u"#ABC", false, true},        {u"#abcd", false, true},
      {u"#aabbcc", false, true},     {u"#aabbccdd", false, true},
      {u"#abcde", false, false},     {u"#ggg", false, false},
      {u"none", false, false},       {u"reddish", false, false},
      {u"abc", false, false},        {u"abc", true, true},
      {u"aabbcc", true, true},       {u"abcd", true, false},
      {u"bisque", true, true},       {u"rgb(1 2 3 / 50%)", false, true},
      {u"rgb(1 2)", false, false},   {u"hsl(1turn, 0%, 0%)", false, true},
      {u"", false, false},
  };
  for (const auto& K : Cases) EXPECT_EQ(IsCssColor(K.Text, K.Bare), K.Ok) << ToUtf8(K.Text) << (K.Bare ? " bare" : "");
}

TEST(ColorsTest, TheMemoAnswersARepeatAsTheFirstTime) {
  TColor C;
  uint8_t O;
  // The repeat differs only in case and must give the same opacity as the first parse.
  ASSERT_TRUE(ColorAndOpacityFromString(u"rgba(1,2,3,0.5)", false, C, O));
  ASSERT_TRUE(ColorAndOpacityFromString(u"RGBA(1,2,3,0.5)", false, C, O));
  EXPECT_EQ(O, 128);
  // The answer must depend on the need-pound flag as well as the text, so a "def" accepted once is
  // still refused when "#" is required.
  ASSERT_TRUE(TryStrToColor(u"def", false, C));
  EXPECT_FALSE(TryStrToColor(u"def", true, C)) << "the memo must not lend a bare value the missing #";
  ASSERT_TRUE(TryStrToColor(u"def", false, C));
  EXPECT_EQ(C, RGB(0xDD, 0xEE, 0xFF));
}

TEST(ColorsTest, HexadecimalColoursCarryThePaletteFlag) {
  // At 8 colour bits, hexadecimal colours come back with clPaletteRelative or-ed in and names
  // without it. The depth is set back to 24 so later tests see plain colours.
  SetDisplayColorBits(8);
  TColor C;
  ASSERT_TRUE(TryStrToColor(u"#010203", true, C));
  EXPECT_EQ(C, RGB(1, 2, 3) | clPaletteRelative);
  ASSERT_TRUE(TryStrToColor(u"navy", true, C));
  EXPECT_EQ(C, RGB(0, 0, 0x80)) << "names do not";
  SetDisplayColorBits(24);
}

TEST(ColorsTest, HslFormsAgree) {
  // The same colour is given as percentages, as fractions and with the hue as a fraction of a
  // turn.
  EXPECT_EQ(HSLtoRGB(210, 50, 40), HSLtoRGB(210, 0.5, 0.4));
  EXPECT_EQ(HSLtoRGB(210, 0.5, 0.4), HSLtoRGB(210 / 360.0, 0.5, 0.4));
  // For 210, 50% and 40%, chroma is (1 - |0.8 - 1|) * 0.5 = 0.4 and the offset is 0.4 - 0.2 = 0.2.
  // The 180 to 240 sector gives red 0.2, green 0.4 and blue 0.6, which is 51, 102 and 153.
  EXPECT_EQ(HSLtoRGB(210, 50, 40), RGB(51, 102, 153));
  EXPECT_EQ(HSLtoRGB(60, 100, 75), RGB(255, 255, 128));
}

TEST(ColorsTest, OpacityOfNonNumbersIsFull) {
  EXPECT_EQ(OpacityFromStr(u"half"), 255);
  // 0.999 * 255 = 254.745 is expected as 254, so this helper does not round up the way the table
  // rows do.
  EXPECT_EQ(OpacityFromStr(u"0.999"), 254);
  EXPECT_EQ(OpacityFromStr(u"1"), 255);
}

}  // namespace
}  // namespace quillon
