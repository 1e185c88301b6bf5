// Colour reduction for displays of 8 bits per pixel or fewer: every pixel of a picture is mapped to
// a fixed palette with Floyd–Steinberg error diffusion in serpentine order. A 32 × 32 × 32 inverse
// table, filled on demand by nearest-colour searches, answers repeated colours with one read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Graphics.h"

namespace quillon {

enum TColorReduction {
  rmWindows20,  // the system's stock default palette of 20 colours (16-colour displays)
  rmMyPalette   // the engine's display palette of 256 colours
};
enum TDitherMode { dmNearest, dmFloydSteinberg };

// The system's 20 stock colours: the first ten and the last ten entries of a 256-colour palette.
const std::array<TColor, 20>& StockPalette20();
// The engine's 256-colour display palette built over the stock colours.
std::vector<TColor> EnginePalette();

class TFastColorLookup {
 public:
  // Up to 256 entries; the first entry of a 5-bit colour cell answers for the whole cell.
  explicit TFastColorLookup(const std::vector<TColor>& Palette);
  int Colors() const { return int(FPalette.size()); }
  // The index of the palette entry nearest to the colour (the smallest sum of the channel
  // differences), with that entry's channels.
  int Lookup(int Red, int Green, int Blue, int& R, int& G, int& B);

 private:
  std::vector<TColor> FPalette;
  std::vector<int16_t> FInverseLookup;  // 32,768 cells; -1 until known
};

// Plain nearest colours, walking rows in serpentine order (the first row left to right).
class TDitherEngine {
 public:
  TDitherEngine(TFastColorLookup& Lookup, int Width) : FLookup(Lookup), Width(Width) {}
  virtual ~TDitherEngine() = default;
  virtual int Dither(int Red, int Green, int Blue, int& R, int& G, int& B);
  virtual void NextLine();
  int Column() const { return FColumn; }
  int Direction() const { return FDirection; }

 protected:
  TFastColorLookup& FLookup;
  int Width;
  int FDirection = 1, FColumn = 0;
};

// Each pixel's error goes 7/16 to the next pixel of the row, 3/16 below and behind, 5/16 below and
// 1/16 below and ahead; errors are kept in sixteenths over one row.
class TFloydSteinbergEngine : public TDitherEngine {
 public:
  TFloydSteinbergEngine(TFastColorLookup& Lookup, int Width);
  int Dither(int Red, int Green, int Blue, int& R, int& G, int& B) override;
  void NextLine() override;

 private:
  struct TChannel {
    std::vector<int32_t> Errors;  // Width + 2 entries
    int32_t* Error = nullptr;
    int32_t CurrentError = 0, BelowError = 0, BelowPrevError = 0;
    void Spread(int D);
  };
  void ResetPointers();
  std::array<TChannel, 3> FChannels;  // red, green, blue
};

// The picture reduced to the palette: an 8-bit picture whose pixels are palette colours.
std::unique_ptr<TBitmap> ReduceColors(const TBitmap& Bitmap, TColorReduction ColorReduction, TDitherMode DitherMode);
// The picture adapted to a display of DisplayBits bits per pixel (at most 8): device pictures are
// copied; others reduced to the stock colours below 8 bits, to the engine's palette at 8 bits.
// None for an empty picture. A mask stays with the picture it belongs to; it needs no reduction.
std::unique_ptr<TBitmap> GetBitmap(const TBitmap& Source, int DisplayBits);

}  // namespace quillon
