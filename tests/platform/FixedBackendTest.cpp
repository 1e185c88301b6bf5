// The deterministic backend's formula, and the engine-side text rules every backend shares.
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "platform/fixed/FixedPlatform.h"
#include "tests/platform/FittingCheck.h"

namespace quillon {
namespace {

// Each test gets the fixed platform as current and one 200 × 100 logging canvas. Canvas() only
// sets the font (Arial -16 unless given) and returns that same canvas, so settings such as
// character extra carry over between calls.
class FixedCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentPlatform(&P); }
  void TearDown() override { SetCurrentPlatform(nullptr); }
  TFixedCanvas& Canvas(TFontDesc F = {u"Arial", -16}) {
    C.SetFont(F);
    return C;
  }
  TFixedPlatform P;
  TFixedCanvas C{P, 200, 100};
};

TEST_F(FixedCanvasTest, MetricsFollowTheFormula) {
  struct Case {
    TFontDesc F;
    int Height, Ascent, Descent, Internal, External, Ave, Max, CharSet;
  };
  // Negative heights are character heights and positive ones cell heights; height 0 measures as
  // -16. Here bold adds one to the average and widest widths, and the monospaced face has both
  // equal. Symbol reports character set 2, while an explicit set such as 238 is kept.
  const Case Cases[] = {
      {{u"Arial", -16}, 19, 16, 3, 3, 1, 8, 16, 0},
      {{u"Arial", -16, fsBold}, 19, 16, 3, 3, 1, 9, 17, 0},
      {{u"Courier New", -16, fsBold}, 19, 16, 3, 3, 1, 10, 10, 0},
      {{u"Times New Roman", 12}, 12, 10, 2, 2, 1, 5, 10, 0},  // a cell height: em 10
      {{u"Arial", 0}, 19, 16, 3, 3, 1, 8, 16, 0},             // the default size
      {{u"Symbol", -10}, 12, 10, 2, 2, 1, 5, 10, 2},
      {{u"Arial", -10, 0, 238}, 12, 10, 2, 2, 1, 5, 10, 238},
      {{u"Arial", -2000000000}, 6000, 4800, 1200, 1000, 500, 2500, 5000, 0},  // clamped to 5000
  };
  for (const auto& K : Cases) {
    TTextMetric M = Canvas(K.F).GetTextMetrics();
    SCOPED_TRACE(ToUtf8(K.F.Name) + " " + std::to_string(K.F.Height));
    EXPECT_EQ(M.tmHeight, K.Height);
    EXPECT_EQ(M.tmAscent, K.Ascent);
    EXPECT_EQ(M.tmDescent, K.Descent);
    EXPECT_EQ(M.tmInternalLeading, K.Internal);
    EXPECT_EQ(M.tmExternalLeading, K.External);
    EXPECT_EQ(M.tmAveCharWidth, K.Ave);
    EXPECT_EQ(M.tmMaxCharWidth, K.Max);
    EXPECT_EQ(M.tmCharSet, K.CharSet);
  }
}

TEST_F(FixedCanvasTest, AdvancesFollowTheFormula) {
  struct Case {
    TFontDesc F;
    ThtString Text;
    int Width;
  };
  // At Arial -16, H is 11, e is 8, l is 5 and o is 8, totalling 37, and italic measures the same.
  // Courier New -16 gives 10 per character, space included. A tab adds nothing, leaving 6 + 6.
  // Soft hyphen and zero-width space add nothing beside a 16-pixel CJK character, and a surrogate
  // pair is a single 16-pixel character.
  const Case Cases[] = {
      {{u"Arial", -16}, u"Hello", 11 + 8 + 5 + 5 + 8},
      {{u"Arial", -16, fsBold}, u"Hello", 12 + 9 + 6 + 6 + 9},
      {{u"Arial", -16, fsItalic}, u"Hello", 37},
      {{u"Courier New", -16}, u"Hi mW", 50},
      {{u"DejaVu Sans Mono", -10}, u"\tab", 12},  // a control has no width, not even monospaced
      {{u"Arial", -10}, u"mW@% 09", 9 * 4 + 3 + 6 + 6},
      {{u"Arial", -16}, u"\u4E2D\u00AD\u200B", 16},
      {{u"Arial", -16}, u"\U0001F600", 16},  // a surrogate pair counts once
      {{u"Arial", -16, fsBold}, u"\u07FF\u0800\u2E80", 9 + 9 + 17},
      {{u"Arial", -1}, u"abc", 3},  // never narrower than a pixel
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(ToUtf8(K.Text));
    EXPECT_EQ(Canvas(K.F).TextWidth(K.Text), K.Width);
  }
}

TEST_F(FixedCanvasTest, FontsSwitchedBackAndForthMeasureAsTheyDoAlone) {
  // More faces than the canvas keeps at hand, revisited in an order that finds some kept and some
  // given away.
  const TFontDesc Faces[] = {{u"Arial", -16}, {u"Arial", -16, fsBold}, {u"Courier New", -16}, {u"Arial", -10},
                             {u"ARIAL", -16}, {u"Arial", -16, 0, 238}, {u"Courier New", -10}};
  // Seven faces, one differing only in case and one only in character set, are revisited so that
  // kept faces are both reused and replaced. Each width and height must match a fresh canvas that
  // only ever saw that face.
  const int Order[] = {0, 1, 0, 2, 3, 4, 5, 6, 1, 0, 6, 2, 5, 3, 3, 4, 0};
  for (int I : Order) {
    TFixedCanvas Fresh(P, 10, 10);
    Fresh.SetFont(Faces[I]);
    // The five-argument SetFont is used here and the descriptor form on the fresh canvas, so both
    // paths must give the same face.
    C.SetFont(Faces[I].Name, Faces[I].Height, Faces[I].Style, Faces[I].CharSet, clBlack);
    EXPECT_EQ(C.TextWidth(u"Hello mW"), Fresh.TextWidth(u"Hello mW")) << I;
    EXPECT_EQ(C.GetTextMetrics().tmHeight, Fresh.GetTextMetrics().tmHeight) << I;
  }
}

TEST_F(FixedCanvasTest, FittingReportsRunningExtents) {
  auto& C = Canvas();
  int Ext[5];
  // The running extents are 11, 19, 24, 29, 37, and those up to 24 fit, giving 3. The array is
  // filled for all five characters, not just those that fit.
  EXPECT_EQ(C.TextFit(u"Hello", 24, Ext), 3);  // 11, 19, 24 fit; 29 does not
  EXPECT_EQ((std::vector<int>(Ext, Ext + 5)), (std::vector<int>{11, 19, 24, 29, 37}));
  EXPECT_EQ(C.TextFit(u"Hello", 10), 0);
  EXPECT_EQ(C.TextFit(u"Hello", 1000), 5);
  EXPECT_EQ(C.TextFit(u"", 10), 0);
}

TEST_F(FixedCanvasTest, FittingAgreesWithTheAdvancesWhateverTheText) {
  for (const ThtString& T : FittingTexts()) {
    SCOPED_TRACE(ToUtf8(T));
    auto& C = Canvas({u"Arial", -16, fsBold});
    ExpectFitAgreesWithAdvances(C, T, true);
    // Letters drawn closer than they are wide step back: measured the general way.
    C.SetTextCharacterExtra(-12);
    ExpectFitAgreesWithAdvances(C, T, false);
    // Canvas() does not reset the extra, so it is cleared before the next text.
    C.SetTextCharacterExtra(0);
  }
}

TEST_F(FixedCanvasTest, CharacterExtraIsMeasuredAndDrawn) {
  auto& C = Canvas();
  C.SetTextCharacterExtra(2);
  // Two pixels after each of five letters add 10 to the plain 37.
  EXPECT_EQ(C.TextWidth(u"Hello"), 37 + 10);
  C.SetBkMode(bkOpaque);
  C.TextOut(0, 0, u"He");
  // The opaque background is filled under the run first, 23 wide and as high as the font's 19.
  EXPECT_EQ(C.Lines()[0], "fillrect 0,0,23,19 #FFFFFF");  // 11 + 8 + 2 × 2
}

TEST_F(FixedCanvasTest, JustificationAddsUpAcrossRuns) {
  auto& C = Canvas();
  int Plain = C.TextWidth(u"a b c d");
  C.SetTextJustification(7, 3);
  EXPECT_EQ(C.TextWidth(u"a b c d"), Plain + 7);
  // A second measurement gives the same total, so measuring does not use up the shares.
  EXPECT_EQ(C.TextWidth(u"a b c d"), Plain + 7) << "measuring must not use up the breaks";
  // Drawn run by run, the shares carry on where the previous run stopped: 2, 2, 3.
  int X = 0;
  for (ThtStringView Run : {u"a b", u" c", u" d"}) {
    int W = C.TextWidth(Run);
    // Each run is measured before it is drawn, and drawing takes its shares. The measured widths
    // therefore add up to exactly 7 extra.
    C.TextOut(X, 0, Run);
    X += W;
  }
  EXPECT_EQ(X, Plain + 7);
  C.SetTextJustification(0, 0);
  EXPECT_EQ(C.TextWidth(u"a b c d"), Plain);
}

TEST_F(FixedCanvasTest, NegativeJustificationStillSumsExactly) {
  auto& C = Canvas();
  int Plain = C.TextWidth(u"a b c");
  C.SetTextJustification(-3, 2);
  EXPECT_EQ(C.TextWidth(u"a b c"), Plain - 3);
}

TEST_F(FixedCanvasTest, AlignmentPlacesTheBaseline) {
  auto& C = Canvas({u"Arial", -16, fsUnderline, 1, 0x0000FF});
  C.SetBkMode(bkTransparent);
  // The point is the baseline with TA_BASELINE, the top with TA_TOP (50 + ascent 16 = 66) and the
  // bottom with TA_BOTTOM (50 - descent 3 = 47). Right alignment subtracts the width 16 (84), and
  // centring subtracts half of it (92).
  C.SetTextAlign(TA_BASELINE);
  C.TextOut(10, 50, u"Hi");
  C.SetTextAlign(TA_TOP | TA_RIGHT);
  C.TextOut(100, 50, u"Hi");
  C.SetTextAlign(TA_CENTER | TA_BOTTOM);
  C.TextOut(100, 50, u"Hi");
  // The colour 0x0000FF is logged as #FF0000. The underline is one pixel high, on the row just
  // below the baseline, and as wide as the text.
  EXPECT_EQ(C.Lines(), (std::vector<std::string>{
                           "text 10,50 \"Hi\" Arial -16 u #FF0000",
                           "fillrect 10,51,26,52 #FF0000",  // underline: descent 3, half below; "Hi" is 11 + 5
                           "text 84,66 \"Hi\" Arial -16 u #FF0000",
                           "fillrect 84,67,100,68 #FF0000",
                           "text 92,47 \"Hi\" Arial -16 u #FF0000",
                           "fillrect 92,48,108,49 #FF0000",
                       }));
}

TEST_F(FixedCanvasTest, TextRectIsClippedAndOpaqueUnlessTheBrushIsClear) {
  auto& C = Canvas();
  C.SetBrush(TBrush{0x00FF00, bsSolid});
  // A solid brush fills the whole rectangle first; with the clear brush no fill is logged. The
  // text is clipped to the rectangle and the clip is removed afterwards. Text with its top at 3
  // has its baseline at 3 + 16 = 19.
  C.htTextRect(TRect{0, 0, 10, 10}, 2, 3, u"Hi");
  C.SetBrush(TBrush{0x00FF00, bsClear});
  C.SetTextAlign(TA_RTLREADING);
  C.htTextRect(TRect{0, 0, 10, 10}, 2, 3, u"Hi");
  EXPECT_EQ(C.Lines(), (std::vector<std::string>{
                           "fillrect 0,0,10,10 #00FF00",
                           "clip 0,0,10,10",
                           "text 2,19 \"Hi\" Arial -16 #000000",
                           "clip none",
                           "clip 0,0,10,10",
                           "text 19,19 \"Hi\" Arial -16 #000000",  // moved right by 16 + 1
                           "clip none",
                       }));
}

TEST_F(FixedCanvasTest, DrawTextWrapsWordsAndComputesItsRectangle) {
  auto& C = Canvas({u"Courier New", -10});  // 6 pixels a character
  struct Case {
    ThtString Text;
    unsigned Flags;
    int Width;
    TRect Expected;
  };
  // At width 45, "aaa bbb" (42) fits on one line but the third word does not. At width 10 no word
  // fits, so each word stands on its own line. Without DT_WORDBREAK nothing wraps, and both CR LF
  // and a lone LF end a line. A single & is hidden, and && shows one &.
  const Case Cases[] = {
      {u"aaa bbb ccc", DT_WORDBREAK, 45, {0, 0, 42, 24}},  // "aaa bbb" / "ccc"
      {u"aaa bbb ccc", DT_WORDBREAK, 10, {0, 0, 18, 36}},  // a word wider than the box stands alone
      {u"aaa bbb ccc", 0, 10, {0, 0, 66, 12}},
      {u"ab\r\ncd\nef", 0, 100, {0, 0, 12, 36}},
      {u"&File &&", 0, 100, {0, 0, 36, 12}},  // "File &"
      {u"&File &&", DT_NOPREFIX, 100, {0, 0, 48, 12}},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(ToUtf8(K.Text));
    TRect R{0, 0, K.Width, 0};
    int H = C.DrawText(K.Text, R, K.Flags | DT_CALCRECT);
    // DT_CALCRECT sets the right edge to the widest line and the bottom to the total height, 12
    // per line, which is also returned.
    EXPECT_EQ(R, K.Expected);
    EXPECT_EQ(H, K.Expected.Bottom);
  }
  EXPECT_TRUE(C.Lines().empty()) << "computing the rectangle draws nothing";
}

TEST_F(FixedCanvasTest, ShapesRasteriseIntoBitmaps) {
  auto B = P.CreateBitmap(8, 8);
  TCanvas& BC = B->Canvas();
  BC.SetBrush(TBrush{RGB(255, 0, 0), bsSolid});
  BC.SetPen(TPen{clBlack, psSolid, 1});
  BC.Rectangle(TRect{1, 1, 6, 5});
  EXPECT_EQ(B->Pixel(0, 0), clWhite);
  // The one-pixel frame covers (1, 1) to (5, 4); (6, 5) lies outside and keeps a fresh bitmap's
  // white.
  EXPECT_EQ(B->Pixel(1, 1), clBlack);  // the frame lies inside the rectangle
  EXPECT_EQ(B->Pixel(5, 4), clBlack);
  EXPECT_EQ(B->Pixel(6, 5), clWhite);
  EXPECT_EQ(B->Pixel(2, 2), RGB(255, 0, 0));
  // Clipping applies to everything drawn afterwards.
  BC.ExcludeClipRect(TRect{0, 0, 8, 4});
  BC.SetBrush(TBrush{RGB(0, 0, 255), bsSolid});
  BC.FillRect(TRect{0, 0, 8, 8});
  EXPECT_EQ(B->Pixel(3, 3), RGB(255, 0, 0));
  EXPECT_EQ(B->Pixel(3, 4), RGB(0, 0, 255));
  // System colours are resolved before drawing.
  BC.SelectClipRegion(nullptr);
  BC.SetBrush(TBrush{clHighlight, bsSolid});
  BC.FillRect(TRect{0, 0, 1, 1});
  EXPECT_EQ(B->Pixel(0, 0), FallbackSysColor(COLOR_HIGHLIGHT));
}

TEST_F(FixedCanvasTest, WindowOriginMovesDrawingAndClipBox) {
  auto B = P.CreateBitmap(10, 10);
  TCanvas& BC = B->Canvas();
  BC.SetWindowOrg(TPoint{100, 200});
  BC.SetBrush(TBrush{clBlack, bsSolid});
  // With the origin at (100, 200), logical (102, 203) lands on pixel (2, 3), and the clip box is
  // reported in logical units.
  BC.FillRect(TRect{102, 203, 103, 204});
  EXPECT_EQ(B->Pixel(2, 3), clBlack);
  EXPECT_EQ(BC.ClipBox(), (TRect{100, 200, 110, 210}));
  BC.IntersectClipRect(TRect{105, 205, 200, 300});
  EXPECT_EQ(BC.ClipBox(), (TRect{105, 205, 110, 210}));
}

TEST_F(FixedCanvasTest, MetafilesReplayWhatWasRecorded) {
  auto M = P.CreateMetafile(100, 50, 96);
  TCanvas& R = M->RecordingCanvas();
  R.SetBrush(TBrush{clBlack, bsSolid});
  R.FillRect(TRect{1, 2, 3, 4});
  M->EndRecording();
  C.PlayMetafile(*M, TRect{0, 0, 100, 50});
  // Replayed records are logged under the metafile line, indented by two spaces.
  EXPECT_EQ(C.Lines(), (std::vector<std::string>{"metafile 0,0,100,50", "  fillrect 1,2,3,4 #000000"}));
}

TEST_F(FixedCanvasTest, BitmapsRefuseUnboundedSizes) {
  // Oversized requests throw EOutOfResources. A negative width gives an empty bitmap, and resizing
  // past the limit throws too.
  EXPECT_THROW(P.CreateBitmap(1 << 20, 1 << 20), EOutOfResources);
  auto B = P.CreateBitmap(-5, 3);
  EXPECT_EQ(B->Width(), 0);
  EXPECT_THROW(B->SetSize(100000, 100000), EOutOfResources);
}

TEST(FixedPlatformTest, TimersFireInTimeOrderAndPostedCallsRunWhenAsked) {
  TFixedPlatform P;
  std::vector<std::string> Log;
  auto A = P.CreateTimer(), B = P.CreateTimer();
  A->SetInterval(100);
  B->SetInterval(250);
  A->FOnTimer = [&] { Log.push_back("A"); };
  B->FOnTimer = [&] {
    Log.push_back("B");
    A->SetEnabled(false);
    P.PostCall([&] { Log.push_back("posted"); });
  };
  A->SetEnabled(true);
  B->SetEnabled(true);
  P.AdvanceTime(99);
  EXPECT_TRUE(Log.empty());
  // By 599 ms, A fires at 100 and 200. B fires at 250 and disables A, so A does not fire at 300; B
  // fires again at 500. Each B run posts a call that waits for RunPostedCalls, which returns how
  // many ran.
  P.AdvanceTime(500);
  EXPECT_EQ(Log, (std::vector<std::string>{"A", "A", "B", "B"}));
  EXPECT_EQ(P.RunPostedCalls(), 2);
  EXPECT_EQ(Log.back(), "posted");
}

TEST(FixedPlatformTest, UnsetPlatformFallsBackToTheDeterministicOne) {
  SetCurrentPlatform(nullptr);
  // With no platform set, the deterministic one answers: 96 pixels per inch, and font names match
  // regardless of case.
  EXPECT_EQ(CurrentPlatform().PixelsPerInch(), 96);
  EXPECT_TRUE(CurrentPlatform().IsFontInstalled(u"times new roman"));
  EXPECT_FALSE(CurrentPlatform().IsFontInstalled(u"Foo"));
}

}  // namespace
}  // namespace quillon

namespace quillon {

// Faces nothing uses any more are dropped once there are many, so that a document asking for
// thousands of sizes does not keep them all for the rest of the process; faces in use stay.
TEST(FixedBackend, UnusedFacesDoNotPileUp) {
  TFixedPlatform P;
  auto Held = P.GetFont(TFontDesc{u"Arial", -12, 0, 0, clBlack});
  std::weak_ptr<const TPlatformFont> Dropped = P.GetFont(TFontDesc{u"Arial", -13, 0, 0, clBlack});
  // Three times MaxIdleFaces other sizes are requested and released at once. The face held only
  // through the weak pointer is dropped, while the held face is returned unchanged.
  for (int H = 14; H < 14 + 3 * int(TPlatform::MaxIdleFaces); ++H) P.GetFont(TFontDesc{u"Arial", -H, 0, 0, clBlack});
  EXPECT_TRUE(Dropped.expired());
  EXPECT_EQ(P.GetFont(TFontDesc{u"Arial", -12, 0, 0, clBlack}), Held);
}

}  // namespace quillon
