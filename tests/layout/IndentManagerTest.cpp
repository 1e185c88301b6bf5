/*
 * Checks TIndentManager, which keeps left and right floats and block indents as records of an X
 * over a Y range, bottom exclusive, and answers for each Y where lines may begin and end.
 * AlignLeft and AlignRight find the highest Y at which a new float fits, and AdjustY shifts floats
 * when a line moves. TIndentRecs is also checked to keep its order as records are added and
 * erased.
 */
#include <gtest/gtest.h>

#include "layout/IndentManager.h"

using namespace quillon;

TEST(IndentManager, FloatsNarrowTheLinesBesideThem) {
  TIndentManager M;
  M.Init(10, 600);
  EXPECT_EQ(M.LeftEdge(0), 0);
  EXPECT_EQ(M.RightEdge(0), 600);
  M.AddLeft(0, 100, 150);   // a left float 150 wide, 100 high
  M.AddRight(20, 60, 200);  // a right float
  EXPECT_EQ(M.LeftEdge(50), 150);
  // LeftIndent adds the 10 given to Init to LeftEdge: 150 + 10 = 160; RightSide likewise gives 400
  // + 10.
  EXPECT_EQ(M.LeftIndent(50), 160);
  EXPECT_EQ(M.RightEdge(50), 400);
  EXPECT_EQ(M.RightSide(50), 410);
  EXPECT_EQ(M.RightEdge(60), 600) << "the bottom is exclusive";
  EXPECT_EQ(M.LeftEdge(100), 0);
  int CL, CR;
  M.GetClearY(CL, CR);
  // One below each side's lowest float bottom: 100 + 1 and 60 + 1.
  EXPECT_EQ(CL, 101);
  EXPECT_EQ(CR, 61);
  EXPECT_EQ(M.ImageBottom(), 100);
  // The next float bottom at or below the given Y: 10 gives 60 and 70 gives 100.
  EXPECT_EQ(M.GetNextWiderY(10), 60);
  EXPECT_EQ(M.GetNextWiderY(70), 100);
  EXPECT_EQ(M.GetNextWiderY(100), 100);
}

// An indent counts only while CurrentID is the pointer that was current when it was set; the
// returned indices free it again.
TEST(IndentManager, BlockIndentsCountOnlyForTheirBlock) {
  TIndentManager M;
  M.Init(0, 500);
  int Outer = 0, Inner = 0;
  M.CurrentID = &Outer;
  int LI = M.SetLeftIndent(20, 0);
  int RI = M.SetRightIndent(480, 0);
  EXPECT_EQ(M.LeftEdge(5), 20);
  EXPECT_EQ(M.RightEdge(5), 480);
  M.CurrentID = &Inner;
  EXPECT_EQ(M.LeftEdge(5), 0) << "another block's indent does not apply";
  M.CurrentID = &Outer;
  M.AddLeft(10, 50, 100);  // a float inside the outer block
  // The block indent of 20 plus the float of 100.
  EXPECT_EQ(M.LeftEdge(20), 120);
  M.FreeRightIndentRec(RI);
  M.FreeLeftIndentRec(LI);
  // Only the float's record remains.
  EXPECT_EQ(M.LCount(), 1);
  EXPECT_EQ(M.RCount(), 0);
}

TEST(IndentManager, ASecondFloatThatDoesNotFitGoesBelowTheFirst) {
  TIndentManager M;
  M.Init(0, 400);
  int Y = 0;
  EXPECT_EQ(M.AlignLeft(Y, 300), 0);
  M.AddLeft(Y, Y + 80, 300);
  Y = 0;
  // Of 400, the first float leaves 100, so the second drops to 80, the first float's bottom.
  int X = M.AlignLeft(Y, 200);  // 100 left beside the first: too narrow
  EXPECT_EQ(Y, 80);
  EXPECT_EQ(X, 0);
  M.AddLeft(Y, Y + 40, 200);
  // A narrow one fits beside the second.
  Y = 0;
  // At Y 80 the second float leaves 400 - 200 = 200, enough for 150.
  X = M.AlignLeft(Y, 150);
  EXPECT_EQ(Y, 80) << "never above the float added last";
  EXPECT_EQ(X, 200);
}

TEST(IndentManager, RightFloatsAndTheHighestFittingBottom) {
  TIndentManager M;
  M.Init(5, 400);
  M.AddLeft(0, 50, 250);
  M.AddRight(0, 30, 100);
  int Y = 0;
  // At 0 only 50 is free, at 30 only 150, so the float drops to 50, the left float's bottom; X =
  // 400 - 160 + 5 = 245.
  int X = M.AlignRight(Y, 160);  // neither at 0 nor where the right float ends (30): 400-250 = 150
  EXPECT_EQ(Y, 50);
  EXPECT_EQ(X, 400 - 160 + 5);
  Y = 0;
  X = M.AlignRight(Y, 120);  // fits at 30, where the right float ends
  EXPECT_EQ(Y, 30);
  EXPECT_EQ(X, 400 - 120 + 5);
}

TEST(IndentManager, AdjustYMovesFloatsOfTheLineBelowIt) {
  TIndentManager M;
  M.Init(0, 400);
  M.AddLeft(0, 30, 50);   // above the line: stays
  M.AddLeft(25, 45, 50);  // starts inside the line at 20..40: moves to 40
  M.AddLeft(50, 60, 50);  // after a moved one: moves by the same shift
  // The second float moves from 25 to 40, a shift of 15, so the third moves from 50 to 65.
  M.AdjustY(0, 0, 20, 20);
  EXPECT_EQ(M.L[0].YT, 0);
  EXPECT_EQ(M.L[1].YT, 40);
  EXPECT_EQ(M.L[1].YB, 60);
  EXPECT_EQ(M.L[2].YT, 65);
}

TEST(IndentManager, RecordsKeepTheirOrderAsTheyGoFromInPlaceToTheHeapAndBack) {
  TIndentRecs Recs;
  auto Xs = [&] {
    std::vector<int> V;
    for (const TIndentRec& R : Recs) V.push_back(R.X);
    return V;
  };
  Recs.push_back({1, 0, 10, nullptr});
  EXPECT_EQ(Xs(), std::vector<int>({1}));
  Recs.push_back({2, 0, 10, nullptr});
  Recs.push_back({3, 0, 10, nullptr});
  EXPECT_EQ(Xs(), std::vector<int>({1, 2, 3}));
  // EraseAt keeps the order of the records that remain and ignores an index past the end.
  Recs.EraseAt(0);
  EXPECT_EQ(Xs(), std::vector<int>({2, 3}));
  Recs.EraseAt(1);
  EXPECT_EQ(Xs(), std::vector<int>({2})) << "the one left is kept in place";
  Recs.EraseAt(5);  // beyond the end: nothing
  Recs.push_back({4, 0, 10, nullptr});
  EXPECT_EQ(Xs(), std::vector<int>({2, 4}));
  EXPECT_EQ(Recs.rbegin()->X, 4);
  Recs.EraseAt(1);
  Recs.EraseAt(0);
  EXPECT_TRUE(Recs.empty());
  Recs.push_back({5, 0, 10, nullptr});
  Recs.push_back({6, 0, 10, nullptr});
  Recs.clear();
  Recs.push_back({7, 0, 10, nullptr});
  EXPECT_EQ(Xs(), std::vector<int>({7}));
}
