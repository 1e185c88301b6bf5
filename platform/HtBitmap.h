// ThtBitmap: a bitmap with an optional transparency mask, and the masked drawing it needs.
#pragma once

#include <memory>

#include "platform/Canvas.h"

namespace quillon {

class ThtBitmap {
 public:
  // An empty bitmap of the current platform; with a mask when WithTransparentMask.
  explicit ThtBitmap(bool WithTransparentMask = false);
  ThtBitmap(const ThtBitmap&) = delete;
  ThtBitmap& operator=(const ThtBitmap&) = delete;
  virtual ~ThtBitmap();

  TBitmap& Bitmap() { return *FBitmap; }
  const TBitmap& Bitmap() const { return *FBitmap; }
  TCanvas& Canvas() { return FBitmap->Canvas(); }
  int Width() const { return FBitmap->Width(); }
  int Height() const { return FBitmap->Height(); }
  // The mask follows the bitmap's size.
  void SetSize(int W, int H);

  // Pixels, mask and transparency of Source.
  void Assign(const ThtBitmap& Source);
  // The monochrome mask (white: transparent) when transparent, else null.
  TBitmap* Mask() const { return FTransparent ? FMask.get() : nullptr; }
  // A monochrome copy of AValue becomes the mask and the bitmap transparent; null makes it opaque.
  void SetMask(const TBitmap* AValue);
  bool WithTransparentMask() const { return FTransparent; }
  // On: an all-opaque mask of the bitmap's size; off: the mask is freed.
  void SetWithTransparentMask(bool Value);

  // The whole bitmap stretched to Rect.
  virtual void Draw(TCanvas& ACanvas, const TRect& Rect);
  virtual void StretchDraw(TCanvas& ACanvas, const TRect& DestRect, const TRect& SrcRect);

 private:
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TBitmap> FMask;
  bool FTransparent = false;
};

// Src's pixels from SrcRect stretched onto Dst's Dest where Mask (read from MaskX, MaskY on) is
// black; where it is white the destination shows through.
void TransparentStretchBlt(TCanvas& Dst, const TRect& Dest, const TBitmap& Src, const TRect& SrcRect,
                           const TBitmap& Mask, int MaskX, int MaskY);

// Makes FullBG if missing and sizes it to W × H; a width or height below 3 becomes 2 (so a
// background can always be tiled). AIsCopy is for printing copies and changes nothing on
// true-colour displays.
void InitFullBg(std::unique_ptr<TBitmap>& FullBG, int W, int H, bool AIsCopy);

}  // namespace quillon
