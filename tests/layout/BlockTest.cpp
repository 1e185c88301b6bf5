/*
 * Checks block layout through the Env fixture. Block adds a block with a tag and inline style to a
 * cell, Content puts a box of the given height into a block, and Layout lays out the document at a
 * width and returns its height. Each test builds a tree, lays it out once or several times, and
 * reads the results back from the blocks' fields. Painting tests attach a shared log to boxes and
 * read the order in which Draw reaches them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/layout/LayoutFixture.h"

using namespace quillon;

TEST(Blocks, CollapseMarginsRule) {
  EXPECT_EQ(CollapseMargins(14, 14), 14);
  // Margins of opposite sign add. Two negative margins give the more negative one, and two
  // positive ones give the larger.
  EXPECT_EQ(CollapseMargins(20, -5), 15);
  EXPECT_EQ(CollapseMargins(-10, -5), -10);
  EXPECT_EQ(CollapseMargins(0, 7), 7);
}

TEST(Blocks, AutoMarginsCentreAFixedWidth) {
  Env E;
  TBlock& D = E.Block(E.Doc, DivSy, "width: 200px; margin: 0 auto; border: 1px solid; padding: 0 2px");
  E.Content(D, 10);
  E.Layout(600);
  // 600 minus the 200 width, 2 pixels of border and 4 of padding leaves 394. Each side gets 197,
  // and with an odd rest the extra pixel goes to the right.
  const int Rest = 600 - 200 - 2 - 4;
  EXPECT_EQ(D.ContentWidth, 200);
  EXPECT_EQ(D.MargArray[MarginLeft], Rest / 2);
  EXPECT_EQ(D.MargArray[MarginRight], Rest - Rest / 2) << "the right margin takes the odd pixel";
}

TEST(Blocks, TextAlignCentresAFixedWidthBlock) {
  Env E;
  TBlock& D = E.Block(E.Doc, DivSy, "width: 100px; text-align: center");
  E.Content(D, 10);
  E.Layout(600);
  // The 500 pixels left beside the 100-wide block are split evenly.
  EXPECT_EQ(D.MargArray[MarginLeft], 250);
  EXPECT_EQ(D.MargArray[MarginRight], 250);
}

TEST(Blocks, ParagraphMarginsCollapse) {
  Env E;
  TBlock& P1 = E.Block(E.Doc, PSy);
  E.Content(P1, 20);
  TBlock& P2 = E.Block(E.Doc, PSy);
  E.Content(P2, 20);
  E.Layout();
  EXPECT_EQ(P1.DrawTop, 0) << "the first paragraph's automatic top margin goes";
  // 20 for the first paragraph's content plus the single collapsed margin of 14.
  EXPECT_EQ(P2.DrawTop, 34) << "14 and 14 collapse to 14";
  Env N;
  TBlock& A = N.Block(N.Doc, DivSy, "margin-bottom: 20px");
  N.Content(A, 10);
  TBlock& B = N.Block(N.Doc, DivSy, "margin-top: -5px");
  N.Content(B, 10);
  N.Layout();
  // The collapsed value, 20 plus -5, lands on the second block's top margin.
  EXPECT_EQ(B.MargArray[MarginTop], 15);
}

TEST(Blocks, AnEmptyDivTakesNoRoom) {
  Env E;
  E.Block(E.Doc, DivSy);
  TBlock& After = E.Block(E.Doc, DivSy);
  E.Content(After, 10);
  // The document height is only the second block's content.
  EXPECT_EQ(E.Layout(), 10);
  EXPECT_EQ(After.DrawTop, 0);
}

TEST(Blocks, FloatsAndClearing) {
  Env E;
  TBlock& F = E.Block(E.Doc, DivSy, "float: left; width: 100px");
  E.Content(F, 80);
  TBlock& Beside = E.Block(E.Doc, DivSy);
  Box& Text = E.Content(Beside, 20);
  TBlock& Cleared = E.Block(E.Doc, DivSy, "clear: left");
  E.Content(Cleared, 10);
  E.Layout(600);
  EXPECT_EQ(F.SectionHeight, 80);
  // The float is 100 wide, so the box starts at its right edge. The cleared block starts at 80,
  // the float's height.
  EXPECT_EQ(Text.LeftAt, 100) << "text beside the float starts at its right";
  EXPECT_EQ(Cleared.DrawTop, 80) << "just below the float's bottom";
}

TEST(Blocks, AbsolutePositionFromTheRight) {
  Env E;
  E.Doc.FViewPort = TRect{0, 0, 600, 400};
  TBlock& Flow = E.Block(E.Doc, DivSy);
  E.Content(Flow, 30);
  TBlock& Abs = E.Block(E.Doc, DivSy, "position: absolute; right: 10px; top: 5px; width: 100px");
  E.Content(Abs, 40);
  EXPECT_EQ(E.Layout(600), 30) << "an absolutely positioned box takes no height in the flow";
  // 490: the right edge at 600, less the right offset of 10 and the width of 100.
  EXPECT_EQ(Abs.LeftP, 600 - 10 - 100);
  EXPECT_EQ(Abs.TopP, 5);
  EXPECT_GT(Abs.ZIndex, 0);
}

TEST(Blocks, ZIndexOrdersPainting) {
  Env E;
  TBlock& Outer = E.Block(E.Doc, DivSy);
  std::vector<const Box*> Log;
  TBlock& A = E.Block(*Outer.MyCell, DivSy, "position: relative; z-index: 5");
  TBlock& B = E.Block(*Outer.MyCell, DivSy, "position: relative; z-index: -1");
  TBlock& C = E.Block(*Outer.MyCell, DivSy, "position: relative");
  Box* Boxes[] = {&E.Content(A, 10), &E.Content(B, 10), &E.Content(C, 10)};
  for (Box* X : Boxes) X->PaintLog = &Log;
  E.Layout();
  E.Doc.Draw(E.Canvas, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0);
  ASSERT_EQ(Log.size(), 3u);
  // The expected order is z-index -1 first, then the block with no z-index, then z-index 5.
  EXPECT_EQ(Log[0], Boxes[1]);
  EXPECT_EQ(Log[1], Boxes[2]);
  EXPECT_EQ(Log[2], Boxes[0]);
}

// Painting a band of the document passes over blocks far from it, but not over what their
// positioned descendants paint inside the band.
TEST(Blocks, PaintingSkipsBlocksAwayFromTheBand) {
  Env E;
  std::vector<const Box*> Log;
  TBlock& Top = E.Block(E.Doc, DivSy);
  Box& TopBox = E.Content(Top, 100);
  TBlock& Far = E.Block(E.Doc, DivSy);
  Box& FarBox = E.Content(Far, 5000);
  // Deep inside a block that starts at 5100, a relative box shifted up into the band at 1000.
  TBlock& Late = E.Block(E.Doc, DivSy);
  E.Content(Late, 100);
  // Late starts at 5100 after 100 and 5000, and its content pushes Shifted to 5200. Shifting it by
  // -4150 puts it at 1050.
  TBlock& Shifted = E.Block(*Late.MyCell, DivSy, "position: relative; top: -4150px");
  Box& ShiftedBox = E.Content(Shifted, 20);
  // And one placed absolutely at 1000, written after everything.
  TBlock& Tail = E.Block(E.Doc, DivSy);
  E.Content(Tail, 100);
  TBlock& Abs = E.Block(*Tail.MyCell, DivSy, "position: absolute; top: 1000px");
  Box& AbsBox = E.Content(Abs, 20);
  for (Box* X : {&TopBox, &FarBox, &ShiftedBox, &AbsBox}) X->PaintLog = &Log;
  E.Layout();
  ASSERT_EQ(Shifted.YDraw + Shifted.TopP, 5200 - 4150);

  // Scrolls to YOff and paints a 400-high band, then reports whether B was logged.
  auto Painted = [&](int YOff, const Box& B) {
    Log.clear();
    E.Doc.SetYOffset(YOff);
    E.Doc.Draw(E.Canvas, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0);
    return std::find(Log.begin(), Log.end(), &B) != Log.end();
  };
  EXPECT_TRUE(Painted(0, TopBox));
  // TopBox covers 0 to 100, outside the band from 2000 to 2400.
  EXPECT_FALSE(Painted(2000, TopBox));
  EXPECT_TRUE(Painted(2000, FarBox));  // it spans the band
  // The band from 900 to 1300 holds the shifted box at 1050 and the absolute one at 1000. The band
  // starting at 6000 holds neither.
  EXPECT_TRUE(Painted(900, ShiftedBox));
  EXPECT_FALSE(Painted(6000, ShiftedBox));
  EXPECT_TRUE(Painted(900, AbsBox));
  EXPECT_FALSE(Painted(6000, AbsBox));
}

TEST(Blocks, MinMaxWidthsAddTheBox) {
  Env E;
  TBlock& D = E.Block(E.Doc, DivSy, "margin: 0 5px; padding: 0 3px; border: 2px solid");
  E.Content(D, 10);
  int Min, Max;
  D.MinMaxWidth(E.Canvas, Min, Max);
  // 50 for the content plus margin, padding and border on both sides: 2 × 10 = 20, giving 70.
  EXPECT_EQ(Min, 50 + 2 * (5 + 3 + 2));
  EXPECT_EQ(Max, Min);
  TBlock& W = E.Block(E.Doc, DivSy, "width: 300px");
  W.MinMaxWidth(E.Canvas, Min, Max);
  // A fixed width alone sets the minimum.
  EXPECT_EQ(Min, 300);
}

TEST(Blocks, ContentWiderThanTheRoomWidensEveryEnclosingBlockInEachLayout) {
  Env E;
  TBlock& Outer = E.Block(E.Doc, DivSy);
  TBlock& Inner = E.Block(*Outer.MyCell, DivSy, "padding: 0 4px");
  Box& Wide = E.Content(Inner, 10);
  E.Layout(200);
  EXPECT_EQ(Outer.ContentWidth, 200);
  // 200 less 4 pixels of padding on each side.
  EXPECT_EQ(Inner.ContentWidth, 192);
  // Content that grew between two layouts counts in the second.
  Wide.MinWidth = 300;
  E.Layout(200);
  EXPECT_EQ(Inner.ContentWidth, 300);
  // The inner block grows to its content's 300, and the outer block grows to that plus the 8
  // pixels of padding.
  EXPECT_EQ(Outer.ContentWidth, 308);
}

TEST(Blocks, NestedMarginsCollapseIntoTheParent) {
  Env E;
  TBlock& Outer = E.Block(E.Doc, DivSy);
  E.Block(E.Doc, DivSy);  // the document is not the parent of what follows
  TBlock& Parent = E.Block(*Outer.MyCell, DivSy, "margin-top: 5px");
  TBlock& Child = E.Block(*Parent.MyCell, DivSy, "margin-top: 12px");
  E.Content(Child, 10);
  // The parent's 5 and the child's 12 collapse to 12, which moves to the parent and leaves the
  // child with none.
  Parent.CollapseNestedMargins();
  EXPECT_EQ(Parent.MargArray[MarginTop], 12);
  EXPECT_EQ(Child.MargArray[MarginTop], 0);
}

// Viewport lengths follow the width of each layout: a resized window gives new widths, and
// min-width and max-width (standards mode) limit them as they would any other.
TEST(Blocks, ViewportWidthsFollowEachLayout) {
  Env E;
  TBlock& Half = E.Block(E.Doc, DivSy, "width: 50vw; margin-left: 10vw");
  E.Content(Half, 10);
  TBlock& Limited = E.Block(E.Doc, DivSy, "width: 80vw; min-width: 200px; max-width: 400px");
  E.Content(Limited, 10);
  const struct {
    int Width, Half, Margin, Limited;
  } Cases[] = {{600, 300, 60, 400}, {300, 150, 30, 240}, {200, 100, 20, 200}, {600, 300, 60, 400}};
  for (const auto& C : Cases) {
    E.Layout(C.Width);
    EXPECT_EQ(Half.ContentWidth, C.Half) << C.Width;
    EXPECT_EQ(Half.MargArray[MarginLeft], C.Margin) << C.Width;
    EXPECT_EQ(Limited.ContentWidth, C.Limited) << C.Width;
  }
}
