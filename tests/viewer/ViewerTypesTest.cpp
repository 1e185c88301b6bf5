// The decisions the viewer makes without a window.
#include <gtest/gtest.h>

#include "viewer/ViewerTypes.h"

namespace quillon {
namespace {

TEST(ViewerTypes, FileTypesByExtension) {
  const struct {
    const char16_t* Name;
    ThtDocType Type;
  } Cases[] = {
      {u"a.htm", HTMLType},        {u"/x/A.HTML", HTMLType},  {u"style.CSS", HTMLType},
      {u"p.shtml", HTMLType},      {u"doc.xhtml", XHtmlType}, {u"doc.xht", XHtmlType},
      {u"pic.ico", ImgType},       {u"pic.JPEG", ImgType},    {u"notes.txt", TextType},
      {u"archive.zip", OtherType}, {u"noext", OtherType},     {u"dir.htm/file", OtherType},
      {u"trailing.", OtherType},   {u"", OtherType},
  };
  for (const auto& C : Cases) EXPECT_EQ(GetFileType(C.Name), C.Type) << ToUtf8(C.Name);
  int Count = 0;
  const TFileTypeRec* Table = FileTypeDefinitions(Count);
  EXPECT_EQ(Count, 23);
  // The look-up relies on the order.
  for (int I = 1; I < Count; ++I) EXPECT_LT(ThtStringView(Table[I - 1].FileExt), ThtStringView(Table[I].FileExt));
}

TEST(ViewerTypes, ScrollInfoDecidesBars) {
  TScrollRoom Room;
  Room.ControlWidth = 400;
  Room.ControlHeight = 300;
  Room.BorderWidth2 = 2;
  Room.SbWidth = 16;
  // Short and narrow: no bars, the border's room taken off.
  TScrollInfo R = GetScrollInfo(Room, 300, 200);
  EXPECT_FALSE(R.HBar);
  EXPECT_FALSE(R.VBar);
  EXPECT_EQ(R.BWidth, 1);
  EXPECT_EQ(R.HWidth, 398);
  EXPECT_EQ(R.VHeight, 298);
  // Tall: a vertical bar narrows the room.
  R = GetScrollInfo(Room, 300, 1000);
  EXPECT_TRUE(R.VBar);
  EXPECT_FALSE(R.HBar);
  EXPECT_EQ(R.HWidth, 382);
  // Wide and just short enough, until the horizontal bar takes its height: then both.
  R = GetScrollInfo(Room, 1000, 290);
  EXPECT_TRUE(R.HBar);
  EXPECT_TRUE(R.VBar);
  EXPECT_EQ(R.HWidth, 382);
  EXPECT_EQ(R.VHeight, 282);
  // The vertical bar may be forced.
  Room.ShowVScroll = true;
  EXPECT_TRUE(GetScrollInfo(Room, 10, 10).VBar);
  // Without bars nothing is ever shown.
  Room.ScrollBars = ssNone;
  R = GetScrollInfo(Room, 5000, 5000);
  EXPECT_FALSE(R.HBar || R.VBar);
  Room.ScrollBars = ssHorizontal;
  R = GetScrollInfo(Room, 5000, 5000);
  EXPECT_TRUE(R.HBar);
  EXPECT_FALSE(R.VBar);
}

// A document whose height depends on the width it is laid out at, like text that wraps.
struct TWrappingDoc {
  int64_t Area;
  TLayoutPassResult operator()(int Width) const { return TLayoutPassResult{Width, int(Area / std::max(Width, 1))}; }
};

TEST(ViewerTypes, LayoutPassesFollowTheBalance) {
  TScrollRoom Room;
  Room.ControlWidth = 400;
  Room.ControlHeight = 300;
  int Passes = 0;
  // Guessing a bar is needed (balance ≥ 0) and it is, much taller than two windows: one pass.
  VScrollBalance() = 0;
  TLayoutPassResult R = LayoutWithScrollBars(Room, TWrappingDoc{384 * 5000}, &Passes);
  EXPECT_EQ(Passes, 1);
  EXPECT_EQ(R.ScrollWidth, 384);
  EXPECT_EQ(VScrollBalance(), 1);
  // Guessed wrong: a short document is laid out again at the full width.
  R = LayoutWithScrollBars(Room, TWrappingDoc{100 * 100}, &Passes);
  EXPECT_EQ(Passes, 2);
  EXPECT_EQ(R.ScrollWidth, 400);
  EXPECT_EQ(VScrollBalance(), 0);
  // With a negative balance the full width goes first, and a tall document needs a second pass.
  VScrollBalance() = -3;
  R = LayoutWithScrollBars(Room, TWrappingDoc{400 * 1000}, &Passes);
  EXPECT_EQ(Passes, 2);
  EXPECT_EQ(R.ScrollWidth, 384);
  EXPECT_EQ(VScrollBalance(), -2);
  // A forced vertical bar: one pass with its room, and the balance is left alone.
  Room.ShowVScroll = true;
  R = LayoutWithScrollBars(Room, TWrappingDoc{10}, &Passes);
  EXPECT_EQ(Passes, 1);
  EXPECT_EQ(R.ScrollWidth, 384);
  EXPECT_EQ(VScrollBalance(), -2);
  VScrollBalance() = 0;
}

TEST(ViewerTypes, EncodedPositionSurvivesRelayout) {
  const int Tops[] = {0, 100, 250};
  auto TopOf = [&](int I) { return Tops[I]; };
  const int64_t P = EncodePosition(1, 90, 130);  // 40 pixels into section 1, which was at 90
  EXPECT_EQ(P, 2 * 65536 + 40);
  EXPECT_EQ(DecodePosition(P, 3, TopOf), 140);         // the section now starts at 100
  EXPECT_EQ(DecodePosition(5 * 65536, 3, TopOf), -1);  // no such section
  EXPECT_EQ(DecodePosition(1234, 3, TopOf), 1234);     // a plain position
}

TEST(ViewerTypes, ClampsOfSettings) {
  EXPECT_EQ(ClampImageCacheCount(25), 20);
  EXPECT_EQ(ClampImageCacheCount(-3), 0);
  EXPECT_EQ(ClampImageCacheCount(6), 6);
  EXPECT_EQ(ClampPrintScale(10), 8.0);
  EXPECT_EQ(ClampPrintScale(0.1), 0.125);
  EXPECT_EQ(ClampPrintScale(1.5), 1.5);
  EXPECT_EQ(ClampScroll(-5, 1000, 300), 0);
  EXPECT_EQ(ClampScroll(900, 1000, 300), 700);
  EXPECT_EQ(ClampScroll(50, 100, 300), 0);  // shorter than the window: nowhere to go
  EXPECT_EQ(ClampScroll(int64_t(1) << 40, 1000, 300), 700);
}

TEST(ViewerTypes, KeysScrollByLinesAndPages) {
  // Position 500 of a 3000-pixel document in a 400-pixel window; lines 16, pages 384.
  const struct {
    int Key;
    unsigned Shift;
    int Expected;
  } Cases[] = {
      {vkDown, 0, 516},        {vkUp, 0, 484},        {vkNext, 0, 884},    {vkPrior, 0, 116}, {vkSpace, 0, 884},
      {vkSpace, ssShift, 116}, {vkEnd, ssCtrl, 2600}, {vkHome, ssCtrl, 0}, {vkEnd, 0, 2600},  {vkHome, 0, 0},
      {vkEnd, ssShift, 500},   {vkDown, ssCtrl, 500}, {vkLeft, 0, 500},    {'A', 0, 500},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(KeyScrollPosition(C.Key, C.Shift, 500, 16, 384, 3000, 400), C.Expected) << C.Key << '/' << C.Shift;
  // Page Down at the end stays there.
  EXPECT_EQ(KeyScrollPosition(vkNext, 0, 2600, 16, 384, 3000, 400), 2600);
  EXPECT_EQ(KeyScrollHorizontal(vkRight, 0, 0, 15, 1000, 400), 15);
  EXPECT_EQ(KeyScrollHorizontal(vkLeft, 0, 0, 15, 1000, 400), 0);
  EXPECT_EQ(KeyScrollHorizontal(vkRight, 0, 600, 15, 1000, 400), 600);
}

TEST(ViewerTypes, WheelAddsUpTouchpadDeltas) {
  TWheelAccumulator W;
  EXPECT_EQ(W.Add(40), 0);
  EXPECT_EQ(W.Add(40), 0);
  EXPECT_EQ(W.Add(-30), 0);  // a turn drops what was left the other way
  EXPECT_EQ(W.Add(-90), -1);
  EXPECT_EQ(W.Add(40), 0);
  EXPECT_EQ(W.Add(40), 0);
  EXPECT_EQ(W.Add(40), 1);
  EXPECT_EQ(W.Add(360), 3);
  // One notch scrolls lines × 16 pixels whatever its size; without lines, half the delta.
  EXPECT_EQ(WheelScrollPosition(100, 120, 3), 52);
  EXPECT_EQ(WheelScrollPosition(100, -120, 3), 148);
  EXPECT_EQ(WheelScrollPosition(100, 120, 0), 40);
}

TEST(ViewerTypes, AutoScrollSteps) {
  EXPECT_EQ(MiddleScrollStep(21), 1);  // (21 − 16) div 4
  EXPECT_EQ(MiddleScrollStep(-21), -1);
  EXPECT_EQ(MiddleScrollStep(100), 21);
  EXPECT_EQ(DragScrollStep(-20, 400, 16), -128);
  EXPECT_EQ(DragScrollStep(0, 400, 16), -16);
  EXPECT_EQ(DragScrollStep(410, 400, 16), 16);
  EXPECT_EQ(DragScrollStep(416, 400, 16), 128);
}

}  // namespace
}  // namespace quillon
