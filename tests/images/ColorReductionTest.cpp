#include <gtest/gtest.h>

#include <set>

#include "images/ColorReduction.h"
#include "images/Images.h"
#include "platform/BmpReader.h"
#include "platform/fixed/FixedPlatform.h"

using namespace quillon;

namespace {

std::unique_ptr<TBitmap> Filled(int W, int H, TColor C) {
  auto B = CurrentPlatform().CreateBitmap(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) B->SetPixel(X, Y, C);
  return B;
}

}  // namespace

TEST(ColorReductionTest, LookupFindsTheNearestEntryAndTheFirstOfACell) {
  TFastColorLookup L({RGB(10, 10, 10), RGB(12, 12, 12), RGB(255, 0, 0), RGB(128, 0, 0)});
  int R, G, B;
  // Both grey entries lie in one 5-bit cell: the first answers for all of it, even the second's
  // own colour.
  EXPECT_EQ(L.Lookup(12, 12, 12, R, G, B), 0);
  EXPECT_EQ(RGB(R, G, B), RGB(10, 10, 10));
  // Outside the entries' cells the smallest sum of differences wins.
  EXPECT_EQ(L.Lookup(200, 10, 10, R, G, B), 2);
  EXPECT_EQ(L.Lookup(150, 0, 0, R, G, B), 3);
  EXPECT_EQ(RGB(R, G, B), RGB(128, 0, 0));
}

TEST(ColorReductionTest, RowsAreWalkedInSerpentineOrder) {
  TFastColorLookup L({clBlack});
  TDitherEngine E(L, 3);
  std::vector<int> Columns;
  int R, G, B;
  for (int Row = 0; Row < 2; ++Row) {
    for (int X = E.Column(); X >= 0 && X < 3; X = E.Column()) {
      Columns.push_back(X);
      E.Dither(1, 2, 3, R, G, B);
    }
    E.NextLine();
  }
  EXPECT_EQ(Columns, (std::vector<int>{0, 1, 2, 2, 1, 0}));
}

TEST(ColorReductionTest, PaletteColoursStayAndGreyIsDitheredToItsMean) {
  // A colour of the palette maps to itself, with no error to spread.
  auto Red = ReduceColors(*Filled(8, 8, RGB(255, 0, 0)), rmWindows20, dmFloydSteinberg);
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 8; ++X) ASSERT_EQ(Red->Pixel(X, Y), RGB(255, 0, 0));
  // Mid grey on black and white: half the pixels white, spread evenly.
  TFastColorLookup L({clBlack, clWhite});
  TFloydSteinbergEngine E(L, 32);
  int White = 0, Runs = 0, Last = -1;
  for (int Y = 0; Y < 32; ++Y) {
    for (int X = E.Column(); X >= 0 && X < 32; X = E.Column()) {
      int R, G, B;
      const int I = E.Dither(128, 128, 128, R, G, B);
      White += I;
      Runs += I != Last;
      Last = I;
    }
    E.NextLine();
  }
  EXPECT_NEAR(White, 512, 16);
  EXPECT_GT(Runs, 400);  // alternating, not in blocks
  // Nearest colours only: every pixel the same.
  auto Plain = ReduceColors(*Filled(4, 4, RGB(120, 120, 120)), rmWindows20, dmNearest);
  std::set<TColor> Seen;
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) Seen.insert(Plain->Pixel(X, Y));
  EXPECT_EQ(Seen, std::set<TColor>{RGB(128, 128, 128)});
}

TEST(ColorReductionTest, PalettesAndDevicePictures) {
  const std::vector<TColor> P = EnginePalette();
  ASSERT_EQ(P.size(), 256u);
  EXPECT_EQ(P[0], clBlack);
  EXPECT_EQ(P[255], clWhite);
  auto Device = CurrentPlatform().CreateBitmap(2, 2, pfDevice);
  Device->SetPixel(0, 0, RGB(1, 2, 3));
  auto Copy = GetBitmap(*Device, 8);
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->Pixel(0, 0), RGB(1, 2, 3));
  auto Empty = CurrentPlatform().CreateBitmap(0, 0);
  EXPECT_EQ(GetBitmap(*Empty, 8), nullptr);
}

TEST(ColorReductionTest, PicturesLoadedForAPaletteDisplayUseItsColours) {
  auto& F = static_cast<TFixedPlatform&>(CurrentPlatform());
  // A 2 × 1 BMP of two colours that are in no palette.
  const uint8_t Bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0,
                         24,  0,   0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x13, 0x57,
                         0x9B, 0xF1, 0xE2, 0xD3, 0, 0};
  const std::set<TColor> Stock(StockPalette20().begin(), StockPalette20().end());
  for (int Bits : {4, 24}) {
    F.SetScreenBits(Bits);
    ThtImageTransparency T = itrNone;
    auto Image = LoadImageFromStream(std::span<const uint8_t>(Bmp, sizeof Bmp), T);
    ASSERT_NE(Image, nullptr);
    const TBitmap& B = *Image->GetBitmap();
    for (int X = 0; X < 2; ++X) EXPECT_EQ(Stock.count(ColorToRGB(B.Pixel(X, 0))), Bits == 4 ? 1u : 0u) << Bits;
  }
  F.SetScreenBits(24);
}
