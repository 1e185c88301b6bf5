/*
 * Exercises ThtDocument with TestBox sections of fixed height and character count. DoLogic stacks
 * the sections top to bottom and numbers their cursor positions, honours floats and clearing
 * through the shared TIndentManager, and drops a section whose layout throws. Further tests cover
 * the ID name list, how style properties decide a section's outer and inner display, and how
 * layout and the timer drive animations. Fixture owns one document, hands boxes to it and lays it
 * out with fresh scroll and cursor counters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/Document.h"
#include "layout/FloatingObj.h"
#include "platform/Platform.h"

using namespace quillon;

namespace {

// A section of fixed height and length that can also float or fail.
struct TestBox : TSectionBase {
  // H is the height the box reports from layout; Chars is the number of cursor positions it takes.
  int H, Chars;
  int FloatWidth = 0;  // > 0: registers a left float of that width and this height
  bool Fail = false;
  TestBox(TCellBasic* Parent, int AH, int AChars, const TProperties* P = nullptr)
      : TSectionBase(Parent, nullptr, P), H(AH), Chars(AChars) {}
  // Claims positions Curs to Curs+Chars, drops below floats as its clearing asks, and reports half
  // the offered width as MaxWidth; a floating box returns 0, so only its float's bottom can add
  // height.
  int DrawLogic1(TCanvas&, int X, int Y, int, int, int AWidth, int, int, TIndentManager& IMgr, int& MaxWidth,
                 int& Curs) override {
    // The document is expected to drop this section and lay out the rest: 20 + 40 = 60 high, 2
    // sections left.
    if (Fail) throw EProcessError("cannot lay out");
    // With a left float from 0 to 80 and the box at Y 0, Clear is 80, so YDraw becomes 80.
    int Clear = GetClearSpace(IMgr, Y);
    StartCurs = Curs;
    Len = Chars;
    Curs += Chars;
    YDraw = ContentTop = Y + Clear;
    MaxWidth = AWidth / 2;
    if (FloatWidth) {
      // The float spans Y to Y+H, with the bottom exclusive, and the box itself takes no height.
      IMgr.AddLeft(Y, Y + H, FloatWidth);
      return 0;
    }
    SectionHeight = H;
    DrawRect = TRect{X, Y + Clear, X + AWidth, Y + Clear + H};
    return H + Clear;
  }
  // Answers only for cursors inside its own range; X is the offset in characters, e.g. cursor 6 in
  // a box starting at 5 gives X 1.
  bool CursorToXY(TCanvas&, int Cursor, int& X, int& Y) override {
    if (Cursor < StartCurs || Cursor >= StartCurs + Len) return false;
    X = Cursor - StartCurs;
    Y = YDraw;
    return true;
  }
};

struct Fixture {
  ThtDocument Doc;
  TCanvas& Canvas = CurrentPlatform().ScreenCanvas();
  // Ownership passes to the document; the returned reference stays valid while the document keeps
  // the box.
  TestBox& Add(int H, int Chars) {
    auto B = std::make_unique<TestBox>(&Doc, H, Chars);
    TestBox& Ref = *B;
    Doc.Add(std::move(B), 0);
    return Ref;
  }
  int Layout(int Width = 600) {
    int Scroll = 0, Curs = 0;
    return Doc.DoLogic(Canvas, 0, Width, 400, 0, Scroll, Curs);
  }
};

}  // namespace

// An empty document has height 0, length 0 and no place for any cursor.
TEST(DocumentModel, EmptyDocument) {
  Fixture F;
  EXPECT_EQ(F.Layout(), 0);
  int X, Y;
  EXPECT_FALSE(F.Doc.CursorToXY(F.Canvas, 0, X, Y));
  EXPECT_EQ(F.Doc.Len, 0);
}

TEST(DocumentModel, SectionsStackAndNumberTheirPositions) {
  Fixture F;
  TestBox& A = F.Add(20, 5);
  TestBox& B = F.Add(30, 7);
  int Scroll = 0, Curs = 0;
  // Height 20 + 30 = 50; Scroll receives the widest MaxWidth, 600 / 2 = 300.
  EXPECT_EQ(F.Doc.DoLogic(F.Canvas, 0, 600, 400, 0, Scroll, Curs), 50);
  EXPECT_EQ(Scroll, 300);
  EXPECT_EQ(A.StartCurs, 0);
  EXPECT_EQ(B.StartCurs, 5);
  EXPECT_EQ(B.YDraw, 20);
  // 5 + 7 = 12 positions.
  EXPECT_EQ(F.Doc.Len, 12);
  int X, Y;
  ASSERT_TRUE(F.Doc.CursorToXY(F.Canvas, 6, X, Y));
  EXPECT_EQ(X, 1);
  EXPECT_EQ(Y, 20);
  ASSERT_TRUE(F.Doc.CursorToXY(F.Canvas, 12, X, Y));
  // Cursor 12 is one past the end; the document places it 15 to the right of the last character,
  // which sits at X 6.
  EXPECT_EQ(X, 6 + 15) << "after the end: the last character's place, 15 pixels on";
  ASSERT_EQ(F.Doc.PositionList.size(), 2u);
  int Top, Index;
  // Position 25 falls in B, which spans 20 to 50.
  EXPECT_EQ(F.Doc.FindSectionAtPosition(25, Top, Index), &B);
  EXPECT_EQ(Top, 20);
}

// The float reaches 100 while the content ends at 20, so the document is 100 high.
TEST(DocumentModel, FloatsTallerThanTheContentStretchTheDocument) {
  Fixture F;
  F.Add(100, 1).FloatWidth = 150;
  F.Add(20, 1);
  EXPECT_EQ(F.Layout(), 100);
}

TEST(DocumentModel, ASectionThatFailsIsDroppedAndTheRestLaidOut) {
  Fixture F;
  F.Add(20, 1);
  F.Add(30, 1).Fail = true;
  F.Add(40, 1);
  EXPECT_EQ(F.Layout(), 60);
  EXPECT_EQ(F.Doc.Count(), 2);
}

TEST(DocumentModel, ClearingMovesBelowTheFloats) {
  TStyleList Styles;
  TPropStack Stack;
  Stack.InitDefault(Styles, false);
  auto StyleAttr = std::make_shared<TProperties>(false);
  ParsePropertyStr(u"clear: left", *StyleAttr);
  // The box built from these properties has its clearing set to the left side.
  const TProperties& P = Stack.PushNewProp(DivSy, StyleAttr, nullptr, u"");
  Fixture F;
  F.Add(80, 1).FloatWidth = 100;
  auto Cleared = std::make_unique<TestBox>(&F.Doc, 10, 1, &P);
  TestBox& C = *Cleared;
  F.Doc.Add(std::move(Cleared), 0);
  EXPECT_EQ(C.FClearing, clrLeft);
  F.Layout();
  EXPECT_EQ(C.YDraw, 80) << "just below the float's bottom";
}

TEST(DocumentModel, IdsNameSectionsWhileTheyLive) {
  Fixture F;
  TAttributeList Attrs;
  Attrs.Add(std::make_unique<TAttribute>(IDSy, 0, u"ID", u" Intro ", 0));
  auto S = std::make_unique<TSectionBase>(&F.Doc, &Attrs, nullptr);
  TSectionBase* Raw = S.get();
  // The ID " Intro " is found as "intro", so the surrounding spaces and the letter case do not
  // matter.
  EXPECT_EQ(F.Doc.IDNameList.Find(u"intro"), Raw) << "found without regard to case";
  S.reset();
  EXPECT_EQ(F.Doc.IDNameList.Find(u"intro"), nullptr);
  F.Doc.AddChPosObjectToIDNameList(u"anchor", 3);
  EXPECT_NE(F.Doc.IDNameList.Find(u"anchor"), nullptr);
  F.Doc.Clear();
  EXPECT_EQ(F.Doc.IDNameList.Find(u"anchor"), nullptr);
}

// inline-block splits into an inline outer and a block inner display, and absolute positioning
// cancels the float.
TEST(DocumentModel, DisplayOutsideAndInside) {
  TStyleList Styles;
  TPropStack Stack;
  Stack.InitDefault(Styles, false);
  auto StyleAttr = std::make_shared<TProperties>(false);
  ParsePropertyStr(u"display: inline-block; float: left; position: absolute", *StyleAttr);
  const TProperties& P = Stack.PushNewProp(DivSy, StyleAttr, nullptr, u"");
  ThtDocument Doc;
  TSectionBase S(&Doc, nullptr, &P);
  EXPECT_EQ(S.CalcDisplayExtern(), pdInline);
  EXPECT_EQ(S.CalcDisplayIntern(), pdBlock);
  EXPECT_EQ(S.FFloating, aNone) << "an absolutely positioned box does not float";
  EXPECT_FALSE(S.IsInFlow());
  EXPECT_EQ(S.TagClass(), u"div.#");
}

namespace {

// An animation that logs what the document asks of it.
struct FakeAnimation : TAnimatedImage {
  std::string Log;
  bool Shown = true, Changes = false;
  void Hide() override { Log += "hide "; }
  void StopAnimation() override { Log += "stop "; }
  void StartAnimation() override { Log += "start "; }
  bool Showing() const override { return Shown; }
  // Logs each tick and reports a change only when Changes is set.
  bool CheckTime() override {
    Log += "tick ";
    return Changes;
  }
};

}  // namespace

// Each layout hides, stops and restarts every animation and enables the timer at 50. A tick in
// which only the picture changes repaints nothing. A changed background that is showing repaints
// once, and the interval then becomes 40.
TEST(DocumentModel, AnimationsRestartWithEachLayoutAndTick) {
  Fixture F;
  F.Add(10, 1);
  FakeAnimation Picture, Background;
  F.Doc.AniList = {&Picture, &Background};
  F.Doc.BackgroundAnimation = &Background;
  int Invalidated = 0;
  F.Doc.OnInvalidate = [&] { ++Invalidated; };
  F.Layout();
  EXPECT_EQ(Picture.Log, "hide stop start ");
  ASSERT_TRUE(F.Doc.Timer);
  EXPECT_TRUE(F.Doc.Timer->Enabled());
  EXPECT_EQ(F.Doc.Timer->Interval(), 50);
  // A tick moves the showing ones on; only a changed background repaints the window.
  Picture.Log.clear();
  Picture.Changes = true;
  Background.Shown = false;
  // Calls the timer's handler directly instead of waiting for it.
  F.Doc.Timer->FOnTimer();
  EXPECT_EQ(Picture.Log, "tick ");
  EXPECT_EQ(Invalidated, 0);
  Background.Shown = Background.Changes = true;
  F.Doc.CheckGIFList();
  EXPECT_EQ(Invalidated, 1);
  EXPECT_EQ(F.Doc.Timer->Interval(), 40);
  // A print copy stops them and does not start them again.
  Picture.Log.clear();
  // In a copy, layout stops the animations without starting them.
  F.Doc.IsCopy = true;
  F.Layout();
  EXPECT_EQ(Picture.Log, "hide stop ");
  // Without animations the timer stays off.
  F.Doc.IsCopy = false;
  F.Doc.AniList.clear();
  F.Layout();
  EXPECT_FALSE(F.Doc.Timer->Enabled());
}
