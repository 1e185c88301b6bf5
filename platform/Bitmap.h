// Off-screen pictures: bitmaps the engine draws into and copies from, and metafiles (recorded
// pages that can be played back into another canvas).
#pragma once

#include <memory>

#include "platform/Graphics.h"

namespace quillon {

class TCanvas;

// pf1bit holds black and white only: colours are stored as white when pure white, else black
// (a mask: white is transparent, black opaque). pfDevice is the screen's format.
enum TPixelFormat { pfDevice, pf1bit, pf24bit, pf32bit };

// The largest bitmap the engine asks for; larger requests raise EOutOfResources.
constexpr int64_t MaxBitmapPixels = int64_t(1) << 27;

class TBitmap {
 public:
  virtual ~TBitmap() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // New pixels are white. Negative sizes count as 0; more than MaxBitmapPixels raises EOutOfResources.
  virtual void SetSize(int W, int H) = 0;
  virtual TPixelFormat PixelFormat() const = 0;
  // Converts the pixels.
  virtual void SetPixelFormat(TPixelFormat F) = 0;
  // RGB of a pixel; clNone outside the bitmap.
  virtual TColor Pixel(int X, int Y) const = 0;
  virtual void SetPixel(int X, int Y, TColor C) = 0;
  // A canvas drawing into the bitmap; valid until the bitmap is resized or destroyed.
  virtual TCanvas& Canvas() = 0;
  virtual std::unique_ptr<TBitmap> Clone() const = 0;
  bool Empty() const { return Width() == 0 || Height() == 0; }
};

class TMetafile {
 public:
  virtual ~TMetafile() = default;
  // The page size the recording was made for; playback scales it to the destination.
  virtual TSize Size() const = 0;
  // The canvas that records; what is drawn on it is kept until the metafile is destroyed.
  virtual TCanvas& RecordingCanvas() = 0;
  // Ends recording; the metafile may then be played any number of times.
  virtual void EndRecording() = 0;
};

// Throws EOutOfResources for sizes the engine refuses to allocate; gives the clamped size otherwise.
void CheckBitmapSize(int& W, int& H);

}  // namespace quillon
