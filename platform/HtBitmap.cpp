/*
 * Wraps a platform bitmap with an optional 1-bit mask and draws it stretched, through the mask
 * when the bitmap is transparent. The mask exists only while FTransparent is set, and SetSize
 * keeps it the bitmap's size. TransparentStretchBlt lines up a mask read from another offset
 * before the canvas's masked draw.
 */
#include "platform/HtBitmap.h"

#include "platform/Platform.h"

namespace quillon {

namespace {

std::unique_ptr<TBitmap> MonoCopy(const TBitmap& Source) {
  auto M = Source.Clone();
  M->SetPixelFormat(pf1bit);
  return M;
}

}  // namespace

// The bitmap starts 0 × 0, so a mask made here stays empty until SetSize.
ThtBitmap::ThtBitmap(bool WithTransparentMask) : FBitmap(CurrentPlatform().CreateBitmap(0, 0, pf24bit)) {
  SetWithTransparentMask(WithTransparentMask);
}

ThtBitmap::~ThtBitmap() = default;

void ThtBitmap::SetSize(int W, int H) {
  FBitmap->SetSize(W, H);
  if (FMask) FMask->SetSize(W, H);
}

void ThtBitmap::Assign(const ThtBitmap& Source) {
  // Self-assignment returns early, leaving the pixels and the mask untouched.
  if (&Source == this) return;
  FBitmap = Source.FBitmap->Clone();
  FMask = Source.FMask ? Source.FMask->Clone() : nullptr;
  FTransparent = Source.FTransparent;
}

void ThtBitmap::SetMask(const TBitmap* AValue) {
  if (!AValue) {
    SetWithTransparentMask(false);
    return;
  }
  FMask = MonoCopy(*AValue);
  FTransparent = true;
}

void ThtBitmap::SetWithTransparentMask(bool Value) {
  // An unchanged setting returns early, so an existing mask keeps its pixels.
  if (Value == FTransparent) return;
  FTransparent = Value;
  if (Value) {
    FMask = CurrentPlatform().CreateBitmap(Width(), Height(), pf1bit);
    // Black everywhere: nothing is transparent until the mask says so.
    for (int Y = 0; Y < Height(); ++Y)
      for (int X = 0; X < Width(); ++X) FMask->SetPixel(X, Y, clBlack);
  } else {
    FMask.reset();
  }
}

void ThtBitmap::Draw(TCanvas& ACanvas, const TRect& Rect) {
  StretchDraw(ACanvas, Rect, TRect{0, 0, Width(), Height()});
}

void ThtBitmap::StretchDraw(TCanvas& ACanvas, const TRect& DestRect, const TRect& SrcRect) {
  TStretchMode Saved = ACanvas.StretchMode();
  // Halftone is used only on screens of 8 bits or less, and only for pictures that are not
  // monochrome.
  ACanvas.SetStretchMode(ACanvas.BitsPerPixel() <= 8 && FBitmap->PixelFormat() != pf1bit ? smHalftone : smColorOnColor);
  if (Mask())
    TransparentStretchBlt(ACanvas, DestRect, *FBitmap, SrcRect, *FMask, SrcRect.Left, SrcRect.Top);
  else
    ACanvas.StretchDraw(DestRect, *FBitmap, SrcRect);
  // The canvas's stretch mode is put back so later drawing on it is unaffected.
  ACanvas.SetStretchMode(Saved);
}

void TransparentStretchBlt(TCanvas& Dst, const TRect& Dest, const TBitmap& Src, const TRect& SrcRect,
                           const TBitmap& Mask, int MaskX, int MaskY) {
  // A mask read from the source's own offset is already aligned and is passed straight through.
  if (MaskX == SrcRect.Left && MaskY == SrcRect.Top) {
    Dst.DrawMasked(Dest, Src, SrcRect, Mask);
    return;
  }
  // A mask read from elsewhere is first lined up with the source.
  int W = SrcRect.Width(), H = SrcRect.Height();
  auto Aligned = CurrentPlatform().CreateBitmap(Src.Width(), Src.Height(), pf1bit);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      TColor M = Mask.Pixel(MaskX + X, MaskY + Y);
      // A clNone mask pixel becomes white, so that spot stays transparent.
      Aligned->SetPixel(SrcRect.Left + X, SrcRect.Top + Y, M == clNone ? clWhite : M);
    }
  Dst.DrawMasked(Dest, Src, SrcRect, *Aligned);
}

void InitFullBg(std::unique_ptr<TBitmap>& FullBG, int W, int H, bool /*AIsCopy*/) {
  // For W = 1 or 2 the bitmap is 2 wide; widths of 3 and more stay as given.
  if (W < 3) W = 2;
  if (H < 3) H = 2;
  if (!FullBG)
    FullBG = CurrentPlatform().CreateBitmap(W, H, pf24bit);
  else
    FullBG->SetSize(W, H);
}

}  // namespace quillon
