/*
 * Maps every pixel of a picture to a fixed palette, either the 20 stock colours or a 256-colour
 * palette built around them. TFastColorLookup caches nearest-colour answers per 5-bit colour cell.
 * ReduceColors reads the column its dither engine names, takes the engine's colour and calls
 * NextLine after each row. The Floyd–Steinberg engine carries error in sixteenths through a row
 * buffer and three running sums per channel.
 */
#include "images/ColorReduction.h"

#include <algorithm>
#include <cstdlib>

#include "platform/DisplayColors.h"
#include "platform/Platform.h"

namespace quillon {

const std::array<TColor, 20>& StockPalette20() {
  static const std::array<TColor, 20> P = {
      RGB(0, 0, 0),       RGB(0x80, 0, 0),    RGB(0, 0x80, 0),       RGB(0x80, 0x80, 0),    RGB(0, 0, 0x80),
      RGB(0x80, 0, 0x80), RGB(0, 0x80, 0x80), RGB(0xC0, 0xC0, 0xC0), RGB(0xC0, 0xDC, 0xC0), RGB(0xA6, 0xCA, 0xF0),
      RGB(0xFF, 0xFB, 0xF0), RGB(0xA0, 0xA0, 0xA4), RGB(0x80, 0x80, 0x80), RGB(0xFF, 0, 0),    RGB(0, 0xFF, 0),
      RGB(0xFF, 0xFF, 0), RGB(0, 0, 0xFF),    RGB(0xFF, 0, 0xFF),    RGB(0, 0xFF, 0xFF),    RGB(0xFF, 0xFF, 0xFF)};
  return P;
}

std::vector<TColor> EnginePalette() {
  std::array<TColor, 256> System{};
  const auto& S = StockPalette20();
  // Stock colours fill entries 0–9 and 246–255; the 236 entries between stay zero when handed to
  // CalcPalette.
  for (size_t I = 0; I < 10; ++I) {
    System[I] = S[I];
    System[246 + I] = S[10 + I];
  }
  const std::array<TColor, 256> P = CalcPalette(System);
  return std::vector<TColor>(P.begin(), P.end());
}

// ---------------------------------------------------------------- TFastColorLookup

namespace {

// Five bits per channel, blue highest: (255, 128, 0) falls in cell 16·32 + 31 = 543; every cell
// lies in 0..32767.
int Cell(int R, int G, int B) { return (B / 8) * 1024 + (G / 8) * 32 + R / 8; }

}  // namespace

TFastColorLookup::TFastColorLookup(const std::vector<TColor>& Palette)
    : FPalette(Palette.begin(), Palette.begin() + std::min<size_t>(Palette.size(), 256)), FInverseLookup(32768, -1) {
  for (size_t I = 0; I < FPalette.size(); ++I) {
    const TColor C = FPalette[I];
    int16_t& Slot = FInverseLookup[size_t(Cell(GetRValue(C), GetGValue(C), GetBValue(C)))];
    if (Slot < 0) Slot = int16_t(I);
  }
}

int TFastColorLookup::Lookup(int Red, int Green, int Blue, int& R, int& G, int& B) {
  if (FPalette.empty()) {
    R = G = B = 0;
    return 0;
  }
  int16_t& Slot = FInverseLookup[size_t(Cell(Red, Green, Blue))];
  if (Slot < 0) {
    // Any real distance is at most 3 × 255 = 765, so the first entry always beats the start value;
    // ties keep the lower index.
    int Best = 196608, Index = 0;
    for (size_t I = 0; I < FPalette.size(); ++I) {
      const TColor C = FPalette[I];
      const int D = std::abs(Red - GetRValue(C)) + std::abs(Green - GetGValue(C)) + std::abs(Blue - GetBValue(C));
      if (D < Best) {
        Best = D;
        Index = int(I);
      }
    }
    // Cached for the whole cell: later colours in that cell reuse this entry even when another is
    // nearer to them.
    Slot = int16_t(Index);
  }
  const TColor C = FPalette[size_t(Slot)];
  R = GetRValue(C);
  G = GetGValue(C);
  B = GetBValue(C);
  return Slot;
}

// ---------------------------------------------------------------- dither engines

int TDitherEngine::Dither(int Red, int Green, int Blue, int& R, int& G, int& B) {
  const int I = FLookup.Lookup(Red, Green, Blue, R, G, B);
  FColumn += FDirection;
  return I;
}

void TDitherEngine::NextLine() {
  FDirection = -FDirection;
  // A reverse row starts at the last column; with Width 0 that is -1, which ends the row loop at
  // once.
  FColumn = FDirection > 0 ? 0 : Width - 1;
}

TFloydSteinbergEngine::TFloydSteinbergEngine(TFastColorLookup& Lookup, int Width) : TDitherEngine(Lookup, Width) {
  // A spare entry at each end keeps Error[FDirection] and the write behind in range at both edges
  // of a row.
  for (TChannel& C : FChannels) C.Errors.assign(size_t(std::max(Width, 0)) + 2, 0);
  ResetPointers();
}

void TFloydSteinbergEngine::ResetPointers() {
  for (TChannel& C : FChannels) C.Error = C.Errors.data() + (FDirection > 0 ? 0 : Width + 1);
}

int TFloydSteinbergEngine::Dither(int Red, int Green, int Blue, int& R, int& G, int& B) {
  // The entry ahead holds what the row above left for this pixel.
  int V[3];
  const int In[3] = {Red, Green, Blue};
  for (int I = 0; I < 3; ++I) {
    TChannel& C = FChannels[size_t(I)];
    // Errors are in sixteenths and adding 8 rounds, so 40 becomes 3. Clamping keeps the colour,
    // and so the cell index, in range.
    V[I] = std::clamp(In[I] + (C.Error[FDirection] + C.CurrentError + 8) / 16, 0, 255);
  }
  const int Index = FLookup.Lookup(V[0], V[1], V[2], R, G, B);
  const int Out[3] = {R, G, B};
  for (int I = 0; I < 3; ++I) {
    TChannel& C = FChannels[size_t(I)];
    const int D = V[I] - Out[I];
    // The entry behind gets its total: 1/16 from two pixels back and 5/16 from the last pixel,
    // held in BelowPrevError, plus 3/16 from this pixel; its old value was read one pixel earlier.
    C.Error[0] = C.BelowPrevError + 3 * D;
    C.BelowPrevError = C.BelowError + 5 * D;
    C.BelowError = D;
    C.CurrentError = 7 * D;
    C.Error += FDirection;
  }
  FColumn += FDirection;
  return Index;
}

void TFloydSteinbergEngine::NextLine() {
  for (TChannel& C : FChannels) {
    // The last column's pending shares are written and the sums cleared, so no error wraps into
    // the next row's start.
    C.Error[0] = C.BelowPrevError;
    C.CurrentError = C.BelowError = C.BelowPrevError = 0;
  }
  TDitherEngine::NextLine();
  ResetPointers();
}

// ---------------------------------------------------------------- reduction

std::unique_ptr<TBitmap> ReduceColors(const TBitmap& Bitmap, TColorReduction ColorReduction, TDitherMode DitherMode) {
  const int W = Bitmap.Width(), H = Bitmap.Height();
  std::unique_ptr<TBitmap> Result = CurrentPlatform().CreateBitmap(std::max(W, 1), std::max(H, 1));
  std::vector<TColor> Palette;
  if (ColorReduction == rmWindows20) {
    const auto& S = StockPalette20();
    Palette.assign(S.begin(), S.end());
  } else {
    Palette = EnginePalette();
  }
  TFastColorLookup Lookup(Palette);
  std::unique_ptr<TDitherEngine> Engine;
  if (DitherMode == dmFloydSteinberg)
    Engine = std::make_unique<TFloydSteinbergEngine>(Lookup, W);
  else
    Engine = std::make_unique<TDitherEngine>(Lookup, W);
  for (int Y = 0; Y < H; ++Y) {
    // The engine decides each column, giving serpentine order; the row ends when the column leaves
    // 0..W-1.
    for (int X = Engine->Column(); X >= 0 && X < W; X = Engine->Column()) {
      const TColor C = ColorToRGB(Bitmap.Pixel(X, Y));
      int R, G, B;
      Engine->Dither(GetRValue(C), GetGValue(C), GetBValue(C), R, G, B);
      Result->SetPixel(X, Y, RGB(R, G, B));
    }
    Engine->NextLine();
  }
  return Result;
}

std::unique_ptr<TBitmap> GetBitmap(const TBitmap& Source, int DisplayBits) {
  if (Source.Empty()) return nullptr;
  if (Source.PixelFormat() == pfDevice) return Source.Clone();
  return ReduceColors(Source, DisplayBits < 8 ? rmWindows20 : rmMyPalette, dmFloydSteinberg);
}

}  // namespace quillon
