// Regions, masked bitmaps, display colours and the rounding helpers.
#include <gtest/gtest.h>

#include <climits>

#include "input/HtmlMath.h"
#include "platform/DisplayColors.h"
#include "platform/HtBitmap.h"
#include "platform/Region.h"
#include "platform/fixed/FixedPlatform.h"

namespace quillon {
namespace {

// Each case is A * B / C rounded half away from zero: 30 / 4 = 7.5 gives 8 and -7.5 gives -8. A
// zero divisor or a result beyond int gives -1. INT_MAX * INT_MAX / INT_MAX and 10^10 / 100000
// still come back exact, so the product is not held in an int.
TEST(RoundingTest, MulDivRoundsHalfAwayFromZeroAndFlagsFailures) {
  struct Case {
    int A, B, C, R;
  };
  const Case Cases[] = {
      {10, 3, 4, 8},
      {-10, 3, 4, -8},
      {10, -3, 4, -8},
      {-10, -3, -4, -8},
      {7, 1, 3, 2},
      {1, 1, 0, -1},
      {INT_MAX, 2, 1, -1},
      {INT_MIN, 1, -1, -1},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {100000, 100000, 100000, 100000},
  };
  for (const auto& K : Cases) EXPECT_EQ(MulDiv(K.A, K.B, K.C), K.R) << K.A << "*" << K.B << "/" << K.C;
}

// Round sends halves to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2). Trunc drops the
// fraction toward zero. Values beyond int saturate to INT_MAX or INT_MIN, and NaN gives 0.
TEST(RoundingTest, RoundIsHalfEvenAndBothSaturate) {
  EXPECT_EQ(Round(2.5), 2);
  EXPECT_EQ(Round(3.5), 4);
  EXPECT_EQ(Round(-2.5), -2);
  EXPECT_EQ(Round(-2.6), -3);
  EXPECT_EQ(Round(0.49999), 0);
  EXPECT_EQ(Trunc(-1.7), -1);
  EXPECT_EQ(Trunc(1.7), 1);
  EXPECT_EQ(Round(1e20), INT_MAX);
  EXPECT_EQ(Trunc(-1e20), INT_MIN);
  EXPECT_EQ(Round(std::nan("")), 0);
}

TEST(RegionTest, ShapesAndCombinationsContainTheRightPixels) {
  TRegion R = TRegion::FromRect({0, 0, 10, 10});
  TRegion E = TRegion::FromEllipse({0, 0, 10, 10});
  TRegion Tri = TRegion::FromPolygon({{0, 0}, {10, 0}, {0, 10}});
  EXPECT_TRUE(R.Contains({9, 9}));
  // Right and bottom edges are exclusive: a 0..10 rectangle holds x 9 but not x 10.
  EXPECT_FALSE(R.Contains({10, 5}));
  EXPECT_TRUE(E.Contains({5, 5}));
  EXPECT_FALSE(E.Contains({0, 0}));  // a corner lies outside the ellipse
  EXPECT_TRUE(Tri.Contains({1, 1}));
  EXPECT_FALSE(Tri.Contains({8, 8}));
  TRegion Ring = R.Combine(TRegion::FromRect({2, 2, 8, 8}), rgnDiff);
  EXPECT_TRUE(Ring.Contains({1, 5}));
  EXPECT_FALSE(Ring.Contains({5, 5}));
  // Cutting out the hole leaves the outer border, so the bounds stay those of the full square.
  EXPECT_EQ(Ring.Bounds(), (TRect{0, 0, 10, 10}));
  TRegion Both = R.Combine(TRegion::FromRect({5, 5, 20, 20}), rgnAnd);
  EXPECT_EQ(Both.Bounds(), (TRect{5, 5, 10, 10}));
  EXPECT_TRUE(R.Combine(TRegion::FromRect({5, 5, 20, 20}), rgnXor).Contains({15, 15}));
  EXPECT_FALSE(R.Combine(TRegion::FromRect({5, 5, 20, 20}), rgnXor).Contains({6, 6}));
  EXPECT_TRUE(Ring.Offset(100, 0).Contains({101, 5}));
  // A self-overlapping star: its centre is outside with alternate filling, inside with winding.
  std::vector<TPoint> Star{{5, 0}, {8, 10}, {0, 3}, {10, 3}, {2, 10}};
  // With alternate filling the star's centre is enclosed twice and counts as outside; with winding
  // it counts as inside.
  EXPECT_FALSE(TRegion::FromPolygon(Star, pfmAlternate).Contains({5, 5}));
  EXPECT_TRUE(TRegion::FromPolygon(Star, pfmWinding).Contains({5, 5}));
  EXPECT_TRUE(TRegion().IsEmpty());
  // Two points enclose no area, so the polygon gives an empty region.
  EXPECT_TRUE(TRegion::FromPolygon({{0, 0}, {5, 5}}).IsEmpty());
}

class BitmapTest : public ::testing::Test {
 protected:
  // P is the current platform only while each test runs and is unset afterwards, because P is
  // destroyed with the fixture.
  void SetUp() override { SetCurrentPlatform(&P); }
  void TearDown() override { SetCurrentPlatform(nullptr); }
  TFixedPlatform P;
};

// A 2 × 2 picture: red, green / blue, yellow, with the green pixel transparent.
void MakePicture(ThtBitmap& B) {
  B.SetSize(2, 2);
  B.Bitmap().SetPixel(0, 0, RGB(255, 0, 0));
  B.Bitmap().SetPixel(1, 0, RGB(0, 255, 0));
  B.Bitmap().SetPixel(0, 1, RGB(0, 0, 255));
  B.Bitmap().SetPixel(1, 1, RGB(255, 255, 0));
  B.SetWithTransparentMask(true);
  // A white mask pixel makes the picture pixel at the same place transparent; black ones stay
  // opaque.
  B.Mask()->SetPixel(1, 0, clWhite);
}

TEST_F(BitmapTest, TransparentBitmapsLeaveMaskedPixelsAlone) {
  ThtBitmap B;
  MakePicture(B);
  auto Dest = P.CreateBitmap(4, 4);
  Dest->Canvas().SetBrush(TBrush{clBlack, bsSolid});
  Dest->Canvas().FillRect({0, 0, 4, 4});
  // Each source pixel covers a 2 × 2 block, so destination (2, 0) to (3, 1) come from the
  // transparent green pixel and keep the black fill.
  B.Draw(Dest->Canvas(), TRect{0, 0, 4, 4});  // stretched twice
  EXPECT_EQ(Dest->Pixel(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(Dest->Pixel(2, 0), clBlack);
  EXPECT_EQ(Dest->Pixel(3, 1), clBlack);
  EXPECT_EQ(Dest->Pixel(0, 3), RGB(0, 0, 255));
  EXPECT_EQ(Dest->Pixel(3, 3), RGB(255, 255, 0));
  // Opaque again, the whole picture is copied.
  B.SetWithTransparentMask(false);
  EXPECT_EQ(B.Mask(), nullptr);
  B.Draw(Dest->Canvas(), TRect{0, 0, 4, 4});
  EXPECT_EQ(Dest->Pixel(2, 0), RGB(0, 255, 0));
}

TEST_F(BitmapTest, AssignCopiesMaskAndTransparency) {
  ThtBitmap A, B;
  MakePicture(A);
  B.Assign(A);
  ASSERT_NE(B.Mask(), nullptr);
  EXPECT_EQ(B.Mask()->Pixel(1, 0), clWhite);
  EXPECT_EQ(B.Mask()->Pixel(0, 0), clBlack);
  A.Mask()->SetPixel(0, 0, clWhite);
  // Changing the original's mask after Assign leaves the copy's mask as it was.
  EXPECT_EQ(B.Mask()->Pixel(0, 0), clBlack) << "the copy owns its mask";
  // SetMask takes a monochrome copy of any bitmap: only white stays white.
  auto M = P.CreateBitmap(2, 2);
  M->SetPixel(0, 0, RGB(250, 250, 250));
  B.SetMask(M.get());
  // Near-white 250 is not white, so it turns black; the untouched (1, 1) keeps a fresh bitmap's
  // white.
  EXPECT_EQ(B.Mask()->Pixel(0, 0), clBlack);
  EXPECT_EQ(B.Mask()->Pixel(1, 1), clWhite);
}

TEST_F(BitmapTest, TransparentStretchBltReadsTheMaskAtItsOwnOffset) {
  ThtBitmap Pic;
  MakePicture(Pic);
  auto Mask = P.CreateBitmap(4, 4, pf1bit);  // black (opaque) except one white pixel at (3, 2)
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) Mask->SetPixel(X, Y, X == 3 && Y == 2 ? clWhite : clBlack);
  auto Dest = P.CreateBitmap(2, 2);
  // The last two arguments offset where the mask is read: source (1, 0) reads mask (3, 2), which
  // is white. That pixel is skipped, and the destination keeps its fresh white.
  TransparentStretchBlt(Dest->Canvas(), {0, 0, 2, 2}, Pic.Bitmap(), {0, 0, 2, 2}, *Mask, 2, 2);
  EXPECT_EQ(Dest->Pixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(Dest->Pixel(1, 0), clWhite);  // masked at mask (3, 2)
  EXPECT_EQ(Dest->Pixel(1, 1), RGB(255, 255, 0));
}

TEST_F(BitmapTest, FullBackgroundIsAtLeastTwoByTwo) {
  std::unique_ptr<TBitmap> Bg;
  InitFullBg(Bg, 1, 0, false);
  ASSERT_TRUE(Bg);
  EXPECT_EQ(Bg->Width(), 2);
  EXPECT_EQ(Bg->Height(), 2);
  TBitmap* Same = Bg.get();
  InitFullBg(Bg, 300, 3, true);
  // An existing background is resized in place rather than replaced.
  EXPECT_EQ(Bg.get(), Same);
  EXPECT_EQ(Bg->Width(), 300);
  EXPECT_EQ(Bg->Height(), 3);
}

TEST_F(BitmapTest, CircleIsTheEllipseAboveItsLowerLeftCorner) {
  TFixedCanvas C(P, 100, 100);
  C.SetBrush(TBrush{clBlack, bsSolid});
  C.SetPen(TPen{clBlack, psSolid, 1});
  // Radius 6 at (10, 20) gives the box 10, 14, 16, 20, so the point is the lower-left corner, not
  // the centre.
  Circle(C, 10, 20, 6);
  EXPECT_EQ(C.Lines().back(), "ellipse 10,14,16,20 fill #000000 pen #000000/1/solid");
}

TEST(DisplayColorsTest, ShadesOfThreeDBorders) {
  // Darker scales every channel by one proportion (255 to 160, 128 to 80). Lighter moves each
  // channel halfway to 255, rounding up (0 to 128, 100 to 178).
  EXPECT_EQ(Darker(RGB(255, 128, 0)), RGB(160, 80, 0));
  EXPECT_EQ(Lighter(RGB(0, 100, 255)), RGB(128, 178, 255));
  // The palette-relative flag does not carry into the darker colour.
  EXPECT_EQ(Darker(RGB(255, 128, 0) | clPaletteRelative), RGB(160, 80, 0));
  TColor Face = FallbackSysColor(COLOR_BTNFACE);
  EXPECT_EQ(Darker(clBtnFace), Darker(Face)) << "system colours are resolved first";
  EXPECT_EQ(ThemedColor(clWindowText), FallbackSysColor(COLOR_WINDOWTEXT));
}

TEST(DisplayColorsTest, ColorBitsNormaliseAndPaletteFlagFollows) {
  struct Case {
    int Bits, ColorBits;
    TColor Pal;
  };
  for (auto K : {Case{1, 4, clPaletteRelative}, Case{4, 4, clPaletteRelative}, Case{5, 8, clPaletteRelative},
                 Case{8, 8, clPaletteRelative}, Case{16, 24, 0}, Case{32, 24, 0}}) {
    // Depths up to 4 become 4 and depths 5 to 8 become 8, both with the palette-relative flag set.
    // Deeper ones become 24 with no flag.
    SetDisplayColorBits(K.Bits);
    EXPECT_EQ(ColorBits, K.ColorBits) << K.Bits;
    EXPECT_EQ(PalRelative, K.Pal) << K.Bits;
  }
  // ColorBits and PalRelative are shared state, so the depth is set back to 24 for the tests that
  // follow.
  SetDisplayColorBits(24);
}

TEST(DisplayColorsTest, PaletteHasTheCubeAndTheGreys) {
  std::array<TColor, 256> Sys{};
  Sys[0] = RGB(1, 2, 3);
  auto Pal = CalcPalette(Sys);
  EXPECT_EQ(Pal[0], RGB(1, 2, 3));
  EXPECT_EQ(Pal[10], RGB(55, 55, 55));
  EXPECT_EQ(Pal[11], RGB(55, 55, 115));     // blue innermost
  EXPECT_EQ(Pal[224], RGB(255, 255, 235));  // the cube without its white ends here
  EXPECT_EQ(Pal[225], RGB(135, 135, 135));
  EXPECT_EQ(Pal[231], RGB(170, 170, 170));  // i = 7 is left out
  EXPECT_EQ(Pal[245], RGB(255, 255, 254));
  // Entry 246 is zero, so the computed colours end at 245.
  EXPECT_EQ(Pal[246], 0u);
}

}  // namespace
}  // namespace quillon
