// Lengths and font sizes.
#include <gtest/gtest.h>

#include "platform/fixed/FixedPlatform.h"
#include "style/CalcLengths.h"
#include "style/FontSizes.h"
#include "style/Lengths.h"

namespace quillon {
namespace {

// Checks the readers that turn CSS lengths and font sizes into numbers. decodeSize splits number
// from unit, LengthConv gives truncated pixels or the caller's default, and StrToLength gives a
// double. FontSizeConv gives points, IncFontSize steps along the font-size scale, and ParseCalc
// reads calc(), min(), max() and clamp() into per-unit sums. Root and viewport units take their
// bases from the innermost TRelativeBasesScope. TearDown also restores the 12 point scale, since
// some tests rebuild it with other defaults, including zero.
class LengthsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentPlatform(&P); }
  void TearDown() override {
    SetCurrentPlatform(nullptr);
    InitializeFontSizes(12);
  }
  TFixedPlatform P;
};

// A leading number is required, blanks around it and a bare leading dot are allowed, and a second
// decimal point is rejected.
TEST_F(LengthsTest, DecodeSizeNeverReadsAnExponent) {
  double V;
  ThtString U;
  ASSERT_TRUE(decodeSize(u"2em", V, U));
  EXPECT_EQ(V, 2);
  EXPECT_EQ(U, u"em");
  ASSERT_TRUE(decodeSize(u" -1.5 px ", V, U));
  EXPECT_EQ(V, -1.5);
  EXPECT_EQ(U, u"px");
  ASSERT_TRUE(decodeSize(u".5", V, U));
  EXPECT_EQ(U, u"");
  EXPECT_FALSE(decodeSize(u"em", V, U));
  EXPECT_FALSE(decodeSize(u"-", V, U));
  EXPECT_FALSE(decodeSize(u"1.2.3px", V, U));
}

TEST_F(LengthsTest, LengthConvTruncatesPixels) {
  struct Case {
    const char16_t* S;
    bool Relative;
    int Base, Em, Ex, Expected;
  };
  // Every failure returns the last argument, -7. Pixels are truncated toward zero: 10% of 333 is
  // 33.3, so 33; 10pt is 13.33, so 13; -7.9px is -7. A bare number is pixels unless Relative is
  // set, when it multiplies Base, so 2 * 50 = 100. The "e" in 1e2 and 1e10in is not read as an
  // exponent, so both fail.
  const Case Cases[] = {
      {u"1.5em", false, 0, 16, 8, 24},  {u"10%", false, 333, 16, 8, 33},  {u"1in", false, 0, 16, 8, 96},
      {u"abc", false, 0, 16, 8, -7},    {u"", false, 0, 16, 8, -7},       {u"2.54cm", false, 0, 16, 8, 96},
      {u"25.4mm", false, 0, 16, 8, 96}, {u"10pt", false, 0, 16, 8, 13},   {u"1pc", false, 0, 16, 8, 16},
      {u"7.9px", false, 0, 16, 8, 7},   {u"-7.9PX", false, 0, 16, 8, -7}, {u"3ex", false, 0, 16, 7, 21},
      {u"2", false, 50, 16, 8, 2},      {u"2", true, 50, 16, 8, 100},     {u"1e2", false, 0, 16, 8, -7},
      {u"5qw", false, 0, 16, 8, -7},    {u"1e10in", false, 0, 16, 8, -7},
  };
  for (const auto& K : Cases) EXPECT_EQ(LengthConv(K.S, K.Relative, K.Base, K.Em, K.Ex, -7), K.Expected) << ToUtf8(K.S);
  // The resolution comes from the current platform: 1in is 120 px and 12pt is 12 * 120 / 72 = 20.
  P.SetPixelsPerInch(120);
  EXPECT_EQ(LengthConv(u"1in", false, 0, 0, 0, 0), 120);
  EXPECT_EQ(LengthConv(u"12pt", false, 0, 0, 0, 0), 20);
}

// Fractions are kept. A bare number without Relative, or a unit outside the table, gives the
// default -1. TryStrToLenthUnit matches a whole unit name in any case.
TEST_F(LengthsTest, StrToLengthUsesTheUnitTable) {
  EXPECT_DOUBLE_EQ(StrToLength(u"2pt", false, 0, 0, -1), 1.5);
  EXPECT_DOUBLE_EQ(StrToLength(u"1in", false, 0, 0, -1), 96);
  EXPECT_DOUBLE_EQ(StrToLength(u"50%", false, 200, 0, -1), 100);
  EXPECT_DOUBLE_EQ(StrToLength(u"1.5EM", false, 0, 16, -1), 24);
  EXPECT_DOUBLE_EQ(StrToLength(u"1ex", false, 0, 16, -1), 8);
  EXPECT_DOUBLE_EQ(StrToLength(u"3", false, 10, 0, -1), -1);
  EXPECT_DOUBLE_EQ(StrToLength(u"3", true, 10, 0, -1), 30);
  EXPECT_DOUBLE_EQ(StrToLength(u"3zz", true, 10, 0, -1), -1);
  ThtUnit U;
  ASSERT_TRUE(TryStrToLenthUnit(u"Mm", U));
  EXPECT_EQ(U, luMm);
  EXPECT_FALSE(TryStrToLenthUnit(u"mmm", U));
}

// rem follows the root's font size and vw, vh, vmin and vmax the viewport of the scope that reads or
// lays out the document; scopes nest, and leaving one gives the outer values back.
TEST_F(LengthsTest, RootAndViewportUnitsFollowTheirScope) {
  // A root of 15 points is 15 * 96 / 72 = 20 px. The viewport is 1000 by 400, so vmin takes 400
  // and vmax 1000. Here ch counts like the ex passed in, so 3ch is 3 * 7 = 21.
  const TRelativeBases Bases{15, 1000, 400};  // a 20 px root
  const TRelativeBasesScope Scope(Bases);
  struct Case {
    const char16_t* S;
    int Expected;
  };
  const Case Cases[] = {{u"2rem", 40},    {u"1.5REM", 30}, {u"10vw", 100},  {u"10vh", 40}, {u"10vmin", 40},
                        {u"10vmax", 100}, {u"3ch", 21},    {u"-1rem", -20}, {u"2rems", -7}};
  for (const auto& K : Cases) EXPECT_EQ(LengthConv(K.S, false, 0, 16, 7, -7), K.Expected) << ToUtf8(K.S);
  // FontSizeConv answers in points: 2rem is 2 * 15 = 30, and 2vw of 1000 is 20 px, which is 15
  // points.
  EXPECT_NEAR(FontSizeConv(u"2rem", 10, 11, false), 30, 1e-9);
  EXPECT_NEAR(FontSizeConv(u"2vw", 10, 11, false), 15, 1e-9) << "20 px";
  EXPECT_NEAR(FontSizeConv(u"2ch", 10, 11, false), 10, 1e-9);
  EXPECT_DOUBLE_EQ(StrToLength(u"1rem", false, 0, 0, -1), 20);
  {
    const TRelativeBasesScope Inner(TRelativeBases{12, 500, 300});
    // Inside the inner scope, 24 root points make 1rem 32 px, and 10vw of 500 is 50.
    TRelativeBasesScope::SetRootPoints(24);
    EXPECT_EQ(LengthConv(u"1rem", false, 0, 0, 0, 0), 32);
    EXPECT_EQ(LengthConv(u"10vw", false, 0, 0, 0, 0), 50);
  }
  EXPECT_EQ(LengthConv(u"1rem", false, 0, 0, 0, 0), 20);
  EXPECT_EQ(LengthConv(u"10vw", false, 0, 0, 0, 0), 100);
}

TEST_F(LengthsTest, FontSizeConvCoversUnitsAndKeywords) {
  struct Case {
    const char16_t* S;
    double Old;
    bool Quirks;
    double Expected;
  };
  // Old is the parent's size, and 11 is what inherit and unreadable text return. 16px is 12
  // points, and ex is half an em, so 2ex from 10 is 10. Quirks mode uses its own keyword scale,
  // where medium is 14 and xx-small 10.
  const Case Cases[] = {
      {u"larger", 12, false, 14},  {u"smaller", 8, false, 6.4}, {u"smaller", 12, false, 10},
      {u"16px", 10, false, 12},    {u"16", 10, false, 12},      {u"1in", 10, false, 72},
      {u"2.54cm", 10, false, 72},  {u"1pc", 10, false, 12},     {u"150%", 10, false, 15},
      {u"2em", 10, false, 20},     {u"2ex", 10, false, 10},     {u"9pt", 10, false, 9},
      {u"medium", 10, false, 12},  {u"medium", 10, true, 14},   {u"xx-small", 10, false, 8},
      {u"xx-small", 10, true, 10}, {u"XX-Large", 10, true, 24}, {u"inherit", 10, false, 11},
      {u"3qq", 10, false, 11},
  };
  for (const auto& K : Cases)
    EXPECT_NEAR(FontSizeConv(K.S, K.Old, 11, K.Quirks), K.Expected, 1e-9) << ToUtf8(K.S) << " from " << K.Old;
}

TEST_F(LengthsTest, IncFontSizeKeepsTheRatioToTheNearestEntry) {
  struct Case {
    double Old;
    int Inc;
    double Expected;
  };
  // The scale entry nearest Old is scaled by the ratio of the entry Inc steps away to it. For 13.5
  // the nearest is 14 and one step up is 18.
  const Case Cases[] = {
      {11, 1, 11 * 12 / 10.0},   // halfway between 10 and 12: the entry farther from the middle
      {16, -1, 16 * 14 / 18.0},  // halfway between 14 and 18: likewise
      {13.5, 1, 13.5 * 18 / 14.0},
      {100, 1, 100 * 36 / 24.0},  // above the top: both shifted down
      {100, -3, 100 * 14 / 36.0},
      {2, -2, 2 * 8 / 12.0},  // below the bottom: both shifted up
      {12, 0, 12},
  };
  for (const auto& K : Cases) {
    EXPECT_NEAR(IncFontSize(K.Old, K.Inc), K.Expected, 1e-9) << K.Old << " " << K.Inc;
  }
}

TEST_F(LengthsTest, ScaleFollowsTheDefaultSizeAndSurvivesZero) {
  // Rebuilding from 24 puts 24 at index 3 and 72 at 7, so "larger" from 24 gives 28.
  InitializeFontSizes(24);
  EXPECT_EQ(FontConv[3], 24);
  EXPECT_EQ(FontConv[7], 72);
  EXPECT_EQ(PreFontConv[1], 14);
  EXPECT_NEAR(FontSizeConv(u"larger", 24, 0, false), 28, 1e-9);
  InitializeFontSizes(0);
  EXPECT_EQ(IncFontSize(12, 1), 12) << "an all-zero scale must not divide by zero";
}

TEST_F(LengthsTest, CalcSumsEachUnitAsAPlainLengthWouldConvert) {
  // Each unit is summed separately and converted as LengthConv would. 100px + 2em is 100 + 32 =
  // 132. 50% of 200 plus a 16 px rem is 116, doubled to 232.
  TRelativeBasesScope Bases(TRelativeBases{12, 1000, 500});  // a 16 px rem, 10 px vw, 5 px vh
  struct Case {
    const char16_t* S;
    int Expected;
  };
  // Base 200 for percentages, em 16, ex 8.
  const Case Cases[] = {
      {u"calc(100px + 2em)", 132},
      {u"calc(1in - 6px)", 90},
      {u"calc(2 * 3px + 1px)", 7},    // * before +
      {u"calc(2 * (3px + 1px))", 8},  // parentheses first
      {u"calc(10px / 4 * 3)", 7},     // left to right: 7.5, truncated
      {u"calc(calc(50% + 1rem) * 2)", 232},
      {u"calc(10% + 1vw - 1vh + 1ex + 2ch)", 20 + 10 - 5 + 8 + 16},
      {u"calc(-5px - -5px)", 0},
      {u"calc(.5em)", 8},
      {u"calc( ( ( 1px ) ) )", 1},
      {u"calc(1px\n+\t2px)", 3},
      {u"calc(100000000000px * 1000)", 1 << 24},  // held to the layout range
      {u"calc(2)", 2},                            // a number: as a bare number is
      {u"min(10px, 2em)", 10},
      {u"clamp(1px, 50%, 50px)", 50},
      {u"calc(max(1, 2) * 3px)", 6},
  };
  // Finite results beyond the layout range are clamped to 1 << 24.
  for (const auto& K : Cases) EXPECT_EQ(LengthConv(K.S, false, 200, 16, 8, -7), K.Expected) << ToUtf8(K.S);
  // A calc() holding only a number acts like a bare number, so with Relative set, 1.5 * 20 = 30.
  EXPECT_EQ(LengthConv(u"calc(1.5)", true, 20, 16, 8, -7), 30);
  EXPECT_DOUBLE_EQ(StrToLength(u"calc(2pt + 50%)", false, 10, 0, -1), 1.5 + 5);
  // In points with Old 10, 1em is 10 and 8px is 6, so 16.
  EXPECT_NEAR(FontSizeConv(u"calc(1em + 8px)", 10, 0, false), 16, 1e-9);
}

TEST_F(LengthsTest, CalcRejectsWhatCssRejects) {
  const char16_t* Bad[] = {
      u"calc(10px * 2px)",  u"calc(10px / 2px)",  u"calc(10px / 0)",  u"calc(10px / (1 - 1))",
      u"calc(10px+2px)",    u"calc(10px -2px)",   u"calc(10px- 2px)", u"calc(10px +2px)",
      u"calc((10px + 2px)", u"calc(10px + 2px))", u"calc(10px + 2px", u"calc()",
      u"calc(10px 2px)",    u"calc(1 + 1px)",     u"calc(10qq)",      u"calc(foo(1px, 2px))",
      u"calc(-(1px))",      u"calc(1px) 2px",     u"calc(1e2px)",     u"calc(10px + )",
      u"calc(* 2)",         u"calc(1.px)",        u"cal(1px)",        u"min()",
      u"min(1px, 2)",       u"min(1px,)",         u"clamp(1px, 2px)", u"calc(1px, 2px)",
      u"max((1px, 2px))",
  };
  // Each text must fail in ParseCalc and leave LengthConv at its default -7. Blanks must surround
  // + and -, only one side of * may carry a unit, / needs a nonzero number, and brackets must
  // balance.
  for (const char16_t* S : Bad) {
    TCalcSum Sum;
    EXPECT_FALSE(ParseCalc(S, Sum)) << ToUtf8(S);
    EXPECT_EQ(LengthConv(S, false, 200, 16, 8, -7), -7) << ToUtf8(S);
  }
}

// Nesting is bounded and the reader keeps its own stack: what a hostile page can write neither
// overflows the call stack nor takes more than linear time.
TEST_F(LengthsTest, CalcSurvivesHostileInput) {
  TCalcSum Sum;
  auto Nested = [](int Depth) {
    ThtString S = u"calc(";
    for (int I = 0; I < Depth; ++I) S += u"(";
    S += u"1px";
    for (int I = 0; I < Depth; ++I) S += u")";
    return S + u")";
  };
  // With the outer calc( counted, MaxCalcDepth - 1 extra parentheses is the deepest accepted, and
  // one more is refused; 200000 levels must be refused too.
  EXPECT_TRUE(ParseCalc(Nested(MaxCalcDepth - 1), Sum));
  EXPECT_FALSE(ParseCalc(Nested(MaxCalcDepth), Sum));
  EXPECT_FALSE(ParseCalc(Nested(200000), Sum));
  ThtString Long = u"calc(1px";
  for (int I = 0; I < 100000; ++I) Long += u" + 1px * 2 / 2";
  ASSERT_TRUE(ParseCalc(Long + u")", Sum));
  // 100000 terms of 1px * 2 / 2 plus the first 1px sum to 100001.
  EXPECT_DOUBLE_EQ(double(Sum.Units[luPx]), 100001);
  // A 1 followed by 400 zeros exceeds what a double can hold, and the products only grow, so no
  // finite sum exists and ParseCalc refuses it rather than clamping.
  ThtString Huge = u"calc(1" + ThtString(400, u'0') + u"px";
  for (int I = 0; I < 20; ++I) Huge += u" * 1" + ThtString(400, u'0');
  EXPECT_FALSE(ParseCalc(Huge + u")", Sum)) << "a result out of range is rejected";
}

}  // namespace
}  // namespace quillon
