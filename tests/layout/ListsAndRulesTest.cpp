/*
 * Checks how list items pick their markers, how a horizontal rule reads its attributes and sizes
 * itself, and how a fieldset places its content below its legend. Each test builds an element the
 * way the reader would: it pushes properties on the environment's stack, constructs the block
 * against them, pops the stack, then adds the block to the document and lays it out at a chosen
 * width. The rule-drawing test installs the fixed platform so that drawn lines are logged as text
 * and can be searched for colours, and it resets the platform afterwards.
 */
#include <gtest/gtest.h>

#include "layout/BodyRuleFieldsetBlocks.h"
#include "layout/ListItems.h"
#include "platform/fixed/FixedPlatform.h"
#include "tests/layout/LayoutFixture.h"

using namespace quillon;

namespace {

// A list item of a list of kind ListKind with the given type letter, number and nesting level.
std::unique_ptr<TBlockLI> Item(Env& E, TElemSymb ListKind, ThtChar Type, int Numb, int Level, const char* Style = "",
                               bool Plain = false) {
  auto Attr = std::make_shared<TProperties>(false);
  ParsePropertyStr(FromUtf8(Style), *Attr);
  // The item is constructed while its properties are on top of the stack, and the stack is popped
  // right after, so each call leaves the stack as it found it.
  const TProperties& P = E.Stack.PushNewProp(LISy, Attr, nullptr, u"");
  auto LI = std::make_unique<TBlockLI>(&E.Doc, nullptr, &P, ListKind, Plain, Type, Numb, Level);
  E.Stack.Pop();
  return LI;
}

}  // namespace

TEST(ListItems, BulletsFollowTheNestingLevel) {
  Env E;
  // Level 4 comes back to the disc of level 1.
  const ThtBulletStyle Want[] = {lbDisc, lbCircle, lbSquare, lbDisc};
  for (int Level = 1; Level <= 4; ++Level)
    EXPECT_EQ(Item(E, ULSy, 0, 1, Level)->FListStyleType, Want[Level - 1]) << Level;
  // An explicit type letter 's' overrides the level's default bullet.
  EXPECT_EQ(Item(E, ULSy, u's', 1, 1)->FListStyleType, lbSquare);
  EXPECT_EQ(Item(E, ULSy, 0, 1, 1, "", true)->FListStyleType, lbNone) << "a plain list shows no marker";
  EXPECT_EQ(Item(E, ULSy, 0, 1, 1, "list-style-type: none")->FListStyleType, lbNone);
  // A DL item is classed as a Definition item.
  EXPECT_EQ(Item(E, DLSy, 0, 1, 1)->FListType, Definition);
}

TEST(ListItems, NumbersLettersAndRomanNumerals) {
  Env E;
  struct Case {
    ThtChar Type;
    int Numb;
    const char16_t* Marker;
  } Cases[] = {{u'1', 7, u"7."}, {u'1', 1000, u"1000."}, {u'a', 27, u"z."},    {u'a', 3, u"c."},
               {u'A', 2, u"B."}, {u'I', 4, u"IV."},      {u'i', 26, u"xxvi."}, {u'i', 0, u"i."}};
  // Letters run a to z, so 27 is expected to give z and not wrap; roman numerals use the
  // subtractive form, so 4 gives IV; number 0 with 'i' still reads i.
  for (auto& C : Cases) EXPECT_EQ(Item(E, OLSy, C.Type, C.Numb, 1)->MarkerText(), C.Marker) << ToUtf8(C.Marker);
  // A list-style-type in the style wins over the type letter: item 2 of an 'a' list reads II.
  EXPECT_EQ(Item(E, OLSy, u'a', 2, 1, "list-style-type: upper-roman")->MarkerText(), u"II.");
}

TEST(ListItems, LoneItemsGetRoomForTheirMarker) {
  Env E;
  auto Lone = Item(E, liAloneSy, 0, 1, 1);
  int AutoCount;
  // Margins are resolved against a 600 wide and 400 high container; AutoCount is an output the
  // test ignores.
  Lone->ConvMargArray(600, 400, AutoCount);
  // An item standing alone gets 16 pixels on the left for its marker, while one inside a UL gets
  // none.
  EXPECT_EQ(Lone->MargArray[MarginLeft], 16);
  auto InList = Item(E, ULSy, 0, 1, 1);
  InList->ConvMargArray(600, 400, AutoCount);
  EXPECT_EQ(InList->MargArray[MarginLeft], 0);
}

TEST(HorizontalRule, AttributesAndWidth) {
  Env E;
  TAttributeList A;
  // SIZE 30 is out of the accepted range, WIDTH is a percentage of the container, and NOSHADE has
  // no value.
  A.Add(std::make_unique<TAttribute>(SizeSy, 30, u"SIZE", u"30", 0));
  A.Add(std::make_unique<TAttribute>(WidthSy, 50, u"WIDTH", u"50%", 0));
  A.Add(std::make_unique<TAttribute>(NoShadeSy, 0, u"NOSHADE", u"", 0));
  E.Stack.PushNewProp(HRSy, nullptr, &A, u"");
  TProperties& P = E.Stack.OwnLast();
  // AdjustProperties is called before the block and the line are constructed, because both read P.
  THorzLine::AdjustProperties(P, &A);
  auto Block = std::make_unique<THRBlock>(&E.Doc, &A, &P);
  THRBlock& B = *Block;
  auto Line = std::make_unique<THorzLine>(B.MyCell.get(), &A, &P);
  E.Stack.Pop();
  EXPECT_EQ(Line->VSize, 2) << "a size above 20 is ignored";
  EXPECT_TRUE(Line->NoShade);
  // The rule is wired into the block by hand: the block keeps a raw pointer to the line and copies
  // its alignment, then the cell takes ownership, so Line is empty afterwards and only B.MyHRule
  // reaches it.
  B.MyHRule = Line.get();
  B.Align = Line->Align;
  B.MyCell->Add(std::move(Line), 0);
  E.Doc.Add(std::move(Block), 0);
  E.Layout(400);
  // At a layout width of 400, WIDTH 50% gives 200, and centring puts (400 - 200) / 2 = 100 on the
  // left.
  EXPECT_EQ(B.ContentWidth, 200);
  EXPECT_EQ(B.MargArray[MarginLeft], 100) << "centred";
  EXPECT_EQ(B.MyHRule->Width, 200);
}

TEST(HorizontalRule, NoShadeDrawsBlackLines) {
  TFixedPlatform Platform;
  // The platform is current for the inner scope only, so Env and its canvas are destroyed before
  // the platform is reset to null.
  SetCurrentPlatform(&Platform);
  {
    Env E;
    TAttributeList A;
    A.Add(std::make_unique<TAttribute>(NoShadeSy, 0, u"NOSHADE", u"", 0));
    E.Stack.PushNewProp(HRSy, nullptr, &A, u"");
    TProperties& P = E.Stack.OwnLast();
    THorzLine::AdjustProperties(P, &A);
    auto Line = std::make_unique<THorzLine>(&E.Doc, &A, &P);
    E.Stack.Pop();
    E.Doc.Add(std::move(Line), 0);
    E.Layout(100);
    auto& C = static_cast<TFixedCanvas&>(E.Canvas);
    // Clearing drops what layout logged, so only the Draw below is counted.
    C.ClearLines();
    E.Doc.Draw(E.Canvas, TRect{0, 0, 100, 100}, 100, 0, 0, 0, 0);
    int BlackLines = 0;
    for (auto& L : C.Lines())
      if (L.find("polyline") == 0 && L.find("#000000") != std::string::npos) ++BlackLines;
    EXPECT_GE(BlackLines, 2);
  }
  SetCurrentPlatform(nullptr);
}

TEST(Fieldset, ATallLegendPushesTheContentDown) {
  Env E;
  const TProperties& P = E.Stack.PushNewProp(FieldsetSy, nullptr, nullptr, u"");
  auto F = std::make_unique<TFieldsetBlock>(&E.Doc, nullptr, &P);
  E.Stack.Pop();
  TFieldsetBlock& FS = *F;
  // A 40 pixel high box fills the legend and a 10 pixel high box the content, so the content must
  // start at y 40 or lower.
  auto Legend = std::make_unique<Box>(FS.FLegend.get(), 40);
  FS.FLegend->Add(std::move(Legend), 0);
  Box& Content = E.Content(FS, 10);
  E.Doc.Add(std::move(F), 0);
  E.Layout(400);
  EXPECT_GE(Content.YDraw, 40) << "the content starts below the legend";
  // With no border given, the fieldset still gets a 1 pixel solid top border.
  EXPECT_EQ(FS.MargArray[BorderTopWidth], 1);
  EXPECT_EQ(FS.MargArray[BorderTopStyle], int(bssSolid));
}
