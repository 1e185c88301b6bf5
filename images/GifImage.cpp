#include "images/GifImage.h"

#include <algorithm>
#include <climits>

#include "images/Gif.h"

namespace quillon {

TGIFImage::TGIFImage() : ThtBitmap(false), FStrip(std::make_unique<ThtBitmap>()) {}

TGIFImage::~TGIFImage() = default;

std::unique_ptr<TGIFImage> TGIFImage::CreateCopy(const TGIFImage& Item) {
  auto C = std::make_unique<TGIFImage>();
  C->Assign(Item);
  C->FAnimated = Item.FAnimated;
  C->FImageWidth = Item.FImageWidth;
  C->FImageHeight = Item.FImageHeight;
  C->FNumFrames = Item.FNumFrames;
  C->FNumIterations = Item.FNumIterations;
  C->FTransparent = Item.FTransparent;
  C->FVisible = Item.FVisible;
  C->IsCopy = true;
  C->FStrip->Assign(*Item.FStrip);
  C->FFrames = Item.FFrames;
  // The copy starts from its first frame, not animating, whatever the original is doing.
  C->FCurrentFrame = 1;
  C->CurrentIteration = 1;
  return C;
}

void TGIFImage::LoadFromStream(std::span<const uint8_t> Data) {
  TGif Gif;
  Gif.LoadFromStream(Data);
  auto NewStrip = Gif.GetStripBitmap();
  std::vector<TgfFrame> NewFrames;
  NewFrames.reserve(size_t(Gif.GetImageCount()));
  for (int I = 0; I < Gif.GetImageCount(); ++I) {
    TgfFrame F;
    F.frDisposalMethod = TDisposalType(Gif.GetImageDisposal(I));
    F.frLeft = Gif.GetImageLeft(I);
    F.frTop = Gif.GetImageTop(I);
    F.frWidth = Gif.GetImageWidth(I);
    F.frHeight = Gif.GetImageHeight(I);
    // Shorter delays play at 30 ms: GIFs written for fast machines, or with no delay at all,
    // would otherwise flicker or take all the time there is.
    const int Delay = Gif.GetImageDelay(I) * 10;
    F.frDelay = Delay > 28 ? Delay : 30;
    NewFrames.push_back(F);
  }

  FNumFrames = Gif.GetImageCount();
  FAnimated = FNumFrames > 1;
  FImageWidth = Gif.GetWidth();
  FImageHeight = Gif.GetHeight();
  // Without a loop count the animation plays once; a loop count of N plays it N + 1 times.
  const int Loops = Gif.GetLoopCount();
  FNumIterations = Loops < 0 ? 1 : Loops == 0 ? 0 : Loops + 1;
  FTransparent = Gif.GetTransparent();
  FStrip = std::move(NewStrip);
  FFrames = std::move(NewFrames);
  FCurrentFrame = 1;
  CurrentIteration = 1;
  // As a plain bitmap the picture is the first frame, with its part of the mask.
  Assign(*FStrip);
  SetSize(FImageWidth, FStrip->Height());
}

void TGIFImage::Draw(TCanvas& Canvas, const TRect& Rect) {
  if (!FVisible || FNumFrames == 0) return;
  FStretchedRect = Rect;
  const int W = Width(), H = Height();
  FStrip->StretchDraw(Canvas, Rect, TRect{(FCurrentFrame - 1) * W, 0, FCurrentFrame * W, H});
}

void TGIFImage::SetCurrentFrame(int Value) {
  if (Value == FCurrentFrame) return;
  if (Value > FNumFrames)
    FCurrentFrame = 1;
  else if (Value <= 0)
    FCurrentFrame = FNumFrames;
  else
    FCurrentFrame = Value;
}

void TGIFImage::SetAnimate(bool Value, uint32_t NowMs) {
  if (Value == FAnimate) return;
  FAnimate = Value;
  if (Value && FNumFrames > 1) {
    CurrentInterval = std::max(1, FFrames[size_t(FCurrentFrame - 1)].frDelay);
    LastTime = NowMs;
  }
}

bool TGIFImage::CheckTime(uint32_t NowMs) {
  if (!FAnimate || FNumFrames == 0) return false;
  // Unsigned: the clock may wrap around.
  if (NowMs - LastTime < uint32_t(CurrentInterval)) return false;
  LastTime = NowMs;
  if (FCurrentFrame == FNumFrames) {
    if (FNumIterations > 0 && CurrentIteration >= FNumIterations) {
      // The last frame stays.
      SetAnimate(false, NowMs);
      return false;
    }
    if (CurrentIteration < INT_MAX) ++CurrentIteration;
  }
  const int Old = FCurrentFrame;
  FCurrentFrame = FCurrentFrame >= FNumFrames ? 1 : FCurrentFrame + 1;
  CurrentInterval = std::max(1, FFrames[size_t(FCurrentFrame - 1)].frDelay);
  return FCurrentFrame != Old;
}

}  // namespace quillon
