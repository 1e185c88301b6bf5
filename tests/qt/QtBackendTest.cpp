// The Qt backend draws text exactly as wide as it measures it, and its pictures, masks and host
// services work.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThread>

#include "images/Images.h"
#include "platform/HtBitmap.h"
#include "platform/qt/QtPlatform.h"
#include "style/HtmlFonts.h"
#include "tests/platform/FittingCheck.h"

namespace quillon {
namespace {

class QtBackendTest : public ::testing::Test {
 protected:
  // Each test installs its own P as the current platform, and TearDown clears it, so no later test
  // meets a platform that is gone.
  void SetUp() override { SetCurrentPlatform(&P); }
  void TearDown() override { SetCurrentPlatform(nullptr); }

  // Text drawn in black at (X, 10) on a white image, run by run, each at the x its measure gave.
  QImage Render(const TFontDesc& F, const std::vector<ThtString>& Runs, int X = 10) {
    QImage Img(600, 80, QImage::Format_RGB32);
    Img.fill(Qt::white);
    {
      // The canvas lives only in this block, so it is destroyed before Img is returned and read.
      TQtCanvas C(P, &Img, Img.size());
      C.SetFont(F);
      C.SetBkMode(bkTransparent);
      for (auto& R : Runs) {
        C.TextOut(X, 10, R);
        // Each run starts where the measured width of the previous run ends. Any mismatch between
        // measuring and drawing therefore shows as a pixel difference from drawing the whole
        // string at once.
        X += C.TextWidth(R);
      }
    }
    return Img;
  }

  // Leftmost and rightmost columns with any non-white pixel; (-1, -1) for none.
  static std::pair<int, int> InkColumns(const QImage& Img) {
    int L = -1, R = -1;
    // Columns are scanned left to right, and each column stops at its first inked pixel. L is set
    // once and R keeps moving, so ink in columns 12 and 40 gives (12, 40).
    for (int X = 0; X < Img.width(); ++X)
      for (int Y = 0; Y < Img.height(); ++Y)
        if ((Img.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF) {
          if (L < 0) L = X;
          R = X;
          break;
        }
    return {L, R};
  }

  TQtPlatform P;
};

// Negative heights ask for a character size without internal leading, and positive heights ask for
// a cell height; MetricsAreConsistent checks both kinds.
const TFontDesc Fonts[] = {
    {u"Arial", -20},       {u"Times New Roman", -17}, {u"Courier New", -13, fsBold},
    {u"DejaVu Sans", -11}, {u"Arial", -30, fsBold},   {u"Times New Roman", 24},
};

TEST_F(QtBackendTest, InkLiesWithinTheMeasuredWidth) {
  for (const auto& F : Fonts) {
    SCOPED_TRACE(ToUtf8(F.Name) + " " + std::to_string(F.Height));
    const ThtString Text = u"Hello, Wide World";
    P.ScreenCanvas().SetFont(F);
    int W = P.ScreenCanvas().TextWidth(Text);
    auto [L, R] = InkColumns(Render(F, {Text}));
    ASSERT_GE(L, 0) << "nothing was drawn";
    EXPECT_GE(L, 10);
    // The last ink column must lie in [10, 10 + W) and within 5 pixels of its end; for W = 150, R
    // must be 155 to 159.
    EXPECT_LT(R, 10 + W);
    EXPECT_GT(R, 10 + W - 6) << "the measure should not be much wider than the ink";
  }
}

TEST_F(QtBackendTest, RunsAddUpToTheirConcatenationPixelForPixel) {
  const std::vector<ThtString> Runs = {u"Ju", u"st a ", u"line, ", u"with \u2603 and \u00E9t\u00E9", u" VAWAY."};
  ThtString Whole;
  for (auto& R : Runs) Whole += R;
  for (auto F : Fonts) {
    for (TFontStyles Extra : {TFontStyles(0), fsItalic}) {
      // F is a fresh copy for each font, so the italic bit added on the second pass stays within
      // that font's two passes.
      F.Style |= Extra;
      SCOPED_TRACE(ToUtf8(F.Name) + " " + std::to_string(F.Height) + " style " + std::to_string(F.Style));
      TCanvas& C = P.ScreenCanvas();
      C.SetFont(F);
      int Sum = 0;
      for (auto& R : Runs) Sum += C.TextWidth(R);
      EXPECT_EQ(Sum, C.TextWidth(Whole));
      // Comparing whole images demands identical pixels, not just the same ink extent.
      EXPECT_TRUE(Render(F, Runs) == Render(F, {Whole})) << "drawn run by run differs from drawn at once";
    }
  }
}

TEST_F(QtBackendTest, FittingAgreesWithTheAdvancesWhateverTheText) {
  TCanvas& C = P.ScreenCanvas();
  for (int Size : {-13, -17, -23}) {
    // A size not met before: its first texts meet Latin characters not yet measured.
    C.SetFont(TFontDesc{u"DejaVu Sans", Size});
    for (const ThtString& T : FittingTexts()) {
      SCOPED_TRACE(ToUtf8(T) + " at " + std::to_string(Size));
      ExpectFitAgreesWithAdvances(C, T, true);
      // The same text is checked again with a character extra of -40 and the last flag false. The
      // extra is then reset, so the next text starts from zero.
      C.SetTextCharacterExtra(-40);
      ExpectFitAgreesWithAdvances(C, T, false);
      C.SetTextCharacterExtra(0);
    }
  }
}

TEST_F(QtBackendTest, MetricsAreConsistent) {
  for (const auto& F : Fonts) {
    P.ScreenCanvas().SetFont(F);
    TTextMetric M = P.ScreenCanvas().GetTextMetrics();
    SCOPED_TRACE(ToUtf8(F.Name));
    EXPECT_EQ(M.tmAscent + M.tmDescent, M.tmHeight);
    EXPECT_GT(M.tmAveCharWidth, 0);
    EXPECT_GE(M.tmMaxCharWidth, M.tmAveCharWidth);
    // For a negative height, cell height minus internal leading must equal the request; -20 gives
    // tmHeight - tmInternalLeading == 20. A positive height is the cell height within one pixel.
    if (F.Height < 0)
      EXPECT_EQ(M.tmHeight - M.tmInternalLeading, -F.Height);
    else
      EXPECT_NEAR(M.tmHeight, F.Height, 1);
  }
}

TEST_F(QtBackendTest, MetricCompatibleFacesCountAsInstalled) {
  EXPECT_TRUE(P.IsFontInstalled(u"times new roman"));
  EXPECT_TRUE(P.IsFontInstalled(u"Arial"));
  EXPECT_TRUE(P.IsFontInstalled(u"Courier New"));
  EXPECT_FALSE(P.IsFontInstalled(u"No Such Family"));
  // An unknown family falls through the list to the generic serif, which is expected to read as
  // Times New Roman.
  EXPECT_EQ(ReadFontName(u"No Such Family, serif"), u"Times New Roman");
  // Liberation Mono stands in for Courier New with its metrics: all advances equal.
  P.ScreenCanvas().SetFont(TFontDesc{u"Courier New", -20});
  // Equal widths for narrow and wide letters show that a fixed-pitch face answers for Courier New.
  EXPECT_EQ(P.ScreenCanvas().TextWidth(u"iiii"), P.ScreenCanvas().TextWidth(u"MMMM"));
  EXPECT_EQ(P.PixelsPerInch(), 96);
}

TEST_F(QtBackendTest, MaskedBitmapsKeepTheDestinationWhereTransparent) {
  ThtBitmap B;
  B.SetSize(2, 1);
  B.Bitmap().SetPixel(0, 0, RGB(255, 0, 0));
  B.Bitmap().SetPixel(1, 0, RGB(0, 0, 255));
  B.SetWithTransparentMask(true);
  // The white mask pixel over the blue source pixel is expected to let the destination show
  // through there.
  B.Mask()->SetPixel(1, 0, clWhite);
  auto Dest = P.CreateBitmap(4, 2);
  Dest->Canvas().SetBrush(TBrush{RGB(0, 255, 0), bsSolid});
  Dest->Canvas().FillRect({0, 0, 4, 2});
  // The 2x1 bitmap is stretched to 4x2. Source pixel 0 covers columns 0-1 and source pixel 1
  // covers columns 2-3, so (1,1) is red while (2,0) and (3,1) keep the green fill.
  B.Draw(Dest->Canvas(), TRect{0, 0, 4, 2});
  EXPECT_EQ(Dest->Pixel(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(Dest->Pixel(2, 0), RGB(0, 255, 0));
  EXPECT_EQ(Dest->Pixel(3, 1), RGB(0, 255, 0));
}

TEST_F(QtBackendTest, ClipsAndOriginApply) {
  auto B = P.CreateBitmap(20, 20);
  TCanvas& C = B->Canvas();
  // With the origin at (10,10), logical (10,10) is pixel (0,0). The clip 10..15 minus 12..13
  // leaves pixels 0..4 except (2,2), so (0,0) and (4,4) turn black while (2,2) and (5,5) stay
  // white.
  C.SetWindowOrg({10, 10});
  C.IntersectClipRect({10, 10, 15, 15});
  C.ExcludeClipRect({12, 12, 13, 13});
  C.SetBrush(TBrush{clBlack, bsSolid});
  C.FillRect({0, 0, 40, 40});
  EXPECT_EQ(B->Pixel(0, 0), clBlack);
  EXPECT_EQ(B->Pixel(4, 4), clBlack);
  EXPECT_EQ(B->Pixel(2, 2), clWhite);
  EXPECT_EQ(B->Pixel(5, 5), clWhite);
}

TEST_F(QtBackendTest, MetafilesReplayScaled) {
  auto M = P.CreateMetafile(10, 10, 96);
  TCanvas& R = M->RecordingCanvas();
  R.SetBrush(TBrush{RGB(255, 0, 0), bsSolid});
  // Red fills the left half (0..5 of 10); replayed into 20x20 it covers columns 0..9, so (9,19) is
  // red and (11,10) is white.
  R.FillRect({0, 0, 5, 10});
  M->EndRecording();
  auto B = P.CreateBitmap(20, 20);
  B->Canvas().PlayMetafile(*M, TRect{0, 0, 20, 20});
  EXPECT_EQ(B->Pixel(2, 10), RGB(255, 0, 0));
  EXPECT_EQ(B->Pixel(9, 19), RGB(255, 0, 0));
  EXPECT_EQ(B->Pixel(11, 10), clWhite);
}

// A JPEG cut short decodes, grey where data is missing; it must count as no picture, so that the
// broken-picture sign and the ALT text stand in for it. Bytes after the end marker do no harm.
TEST_F(QtBackendTest, TruncatedJpegsAreNoPicture) {
  QImage Img(64, 64, QImage::Format_RGB32);
  for (int Y = 0; Y < 64; ++Y)
    for (int X = 0; X < 64; ++X) Img.setPixel(X, Y, qRgb(X * 4, Y * 4, (X * Y) & 255));
  QByteArray Bytes;
  QBuffer Buf(&Bytes);
  Buf.open(QIODevice::WriteOnly);
  ASSERT_TRUE(Img.save(&Buf, "JPEG", 90));
  const std::vector<uint8_t> Data(Bytes.begin(), Bytes.end());
  ThtImageTransparency Tr = itrNone;
  auto Whole = LoadImageFromStream(Data, Tr);
  ASSERT_TRUE(Whole);
  EXPECT_EQ(Whole->GetImageWidth(), 64);
  std::vector<uint8_t> Trailing = Data;
  // Four bytes appended after the end marker must not stop the picture from loading.
  Trailing.insert(Trailing.end(), {0, 1, 2, 3});
  EXPECT_TRUE(LoadImageFromStream(Trailing, Tr));
  // The cuts drop the final 2 bytes, then 300 bytes, then half the file, and finally all but the
  // first 100 bytes. Each cut must load as no picture.
  for (size_t Keep : {Data.size() - 2, Data.size() - 300, Data.size() / 2, size_t(100)}) {
    const std::vector<uint8_t> Cut(Data.begin(), Data.begin() + std::ptrdiff_t(Keep));
    EXPECT_FALSE(LoadImageFromStream(Cut, Tr)) << Keep << " of " << Data.size() << " bytes";
  }
}

TEST_F(QtBackendTest, PostedCallsAndTimersRunInTheEventLoop) {
  int Posted = 0, Ticks = 0;
  P.PostCall([&] { ++Posted; });
  // PostCall only queues the call, which runs once events are pumped below.
  EXPECT_EQ(Posted, 0) << "not before the current event has finished";
  auto T = P.CreateTimer();
  T->SetInterval(5);
  T->FOnTimer = [&] {
    // The handler disables the timer on its second tick, so Ticks stays at 2 for the final checks.
    if (++Ticks == 2) T->SetEnabled(false);
  };
  T->SetEnabled(true);
  // Events are pumped for at most 200 rounds of about 7 ms, ending early once the posted call has
  // run and two ticks have come.
  for (int I = 0; I < 200 && (Ticks < 2 || Posted == 0); ++I) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
  EXPECT_EQ(Posted, 1);
  EXPECT_EQ(Ticks, 2);
  EXPECT_FALSE(T->Enabled());
}

}  // namespace
}  // namespace quillon
