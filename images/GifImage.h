// GIF pictures: the reader of GIF87a/GIF89a streams with its LZW decoder (TGif), and the picture
// that shows one frame at a time from a strip of pre-composed frames (TGIFImage).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "input/HtmlGlobals.h"
#include "platform/HtBitmap.h"

namespace quillon {

// A GIF that cannot be read; the message is "TGif: " and the text of the error.
class EGifError : public EhtException {
 public:
  EGifError(int Index, const std::string& Message) : EhtException(Message), ErrorIndex(Index) {}
  int ErrorIndex;
};

enum TDisposalType { dtUndefined, dtDoNothing, dtToBackground, dtToPrevious };

// One frame of an animation: its place on the logical screen, how long it shows and what becomes
// of it before the next frame.
struct TgfFrame {
  int frLeft = 0, frTop = 0, frWidth = 0, frHeight = 0;
  int frDelay = 0;  // milliseconds
  TDisposalType frDisposalMethod = dtUndefined;
};

// A GIF picture. As a plain bitmap it is its first frame; Strip holds every frame side by side,
// each composed over the ones before it, with a mask when the GIF has transparency.
class TGIFImage : public ThtBitmap {
 public:
  TGIFImage();
  ~TGIFImage() override;
  // A copy that animates on its own: every image object animates its own copy.
  static std::unique_ptr<TGIFImage> CreateCopy(const TGIFImage& Item);

  // Reads the whole GIF; throws EGifError when it cannot be read.
  void LoadFromStream(std::span<const uint8_t> Data);
  // The current frame stretched to Rect; nothing when invisible.
  void Draw(TCanvas& Canvas, const TRect& Rect) override;

  bool IsAnimated() const { return FAnimated; }
  int NumFrames() const { return FNumFrames; }
  int NumIterations() const { return FNumIterations; }  // 0: endless
  bool Transparent() const { return FTransparent; }
  int ImageWidth() const { return FImageWidth; }
  int ImageHeight() const { return FImageHeight; }
  int CurrentFrame() const { return FCurrentFrame; }  // 1-based
  // Above the frame count gives 1, 0 or below gives the last frame.
  void SetCurrentFrame(int Value);
  bool Animate() const { return FAnimate; }
  // NowMs: the millisecond clock, which starts the current frame's time when animation starts.
  void SetAnimate(bool Value, uint32_t NowMs);
  // Moves to the next frame when the current one has shown for its delay; true when the frame
  // changed, and StretchedRect() is then the area to paint again.
  bool CheckTime(uint32_t NowMs);
  const TRect& StretchedRect() const { return FStretchedRect; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  const ThtBitmap& Strip() const { return *FStrip; }
  const std::vector<TgfFrame>& Frames() const { return FFrames; }

  bool ShowIt = false;  // drawn since the last layout
  bool IsCopy = false;

 private:
  bool FAnimated = false;
  int FImageWidth = 0, FImageHeight = 0;
  int FCurrentFrame = 1, FNumFrames = 0, FNumIterations = 1;
  bool FTransparent = false, FVisible = true, FAnimate = false;
  TRect FStretchedRect;
  std::unique_ptr<ThtBitmap> FStrip;
  std::vector<TgfFrame> FFrames;
  int CurrentIteration = 1;
  uint32_t LastTime = 0;
  int CurrentInterval = 0;
};

}  // namespace quillon
