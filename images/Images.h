// Pictures as the engine keeps and draws them: plain bitmaps with an optional transparency mask and
// GIF pictures; recognising a picture's format from its first bytes, loading it with the right
// decoder, the two shared substitute pictures, and tiling pictures for backgrounds.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "images/GifImage.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "style/Properties.h"

namespace quillon {

enum TImageFormat { itNone, itBmp, itIco, itCur, itGif, itPng, itJpg, itTiff, itMeta };
// The format from the first bytes; the name a picture was found under plays no part.
TImageFormat KindOfImage(std::span<const uint8_t> Data);

// itrIntrinsic: the picture or its mask says what is transparent; itrLLCorner: the colour of the
// lower-left pixel is transparent.
enum ThtImageTransparency { itrNone, itrIntrinsic, itrLLCorner };

class EInvalidImage : public EhtException {
 public:
  using EhtException::EhtException;
};

// What the image cache holds: AccessCount counts the document loads since the last use,
// UsageCount the current users.
class ThtCachable {
 public:
  virtual ~ThtCachable() = default;
  void BeginUse() { ++UsageCount; }
  void EndUse() { --UsageCount; }
  int AccessCount = 0;
  int UsageCount = 0;
};

class ThtBitmapImage;

class ThtImage : public ThtCachable {
 public:
  explicit ThtImage(ThtImageTransparency Tr) : Transp(Tr) {}
  virtual int GetImageWidth() const = 0;
  virtual int GetImageHeight() const = 0;
  // The pixels of the picture (its first frame for an animation).
  virtual const TBitmap* GetBitmap() const = 0;
  // The monochrome mask (white: transparent), or null.
  virtual const TBitmap* GetMask() const { return nullptr; }
  virtual bool IsAnimated() const { return false; }
  virtual bool GetAnimate() const { return false; }
  virtual void SetAnimate(bool /*Value*/, uint32_t /*NowMs*/) {}
  // An independent copy for pictures that change as they are shown (animations); null for
  // others, which are shared as they are.
  virtual std::unique_ptr<ThtImage> Clone() const { return nullptr; }
  // The picture stretched into (X, Y, W, H); transparent pixels show what is there.
  virtual void Draw(TCanvas& Canvas, int X, int Y, int W, int H);
  // Draw repeated at W × H steps from (XStart, YStart) while below (XEnd, YEnd).
  void DrawTiled(TCanvas& Canvas, int XStart, int YStart, int XEnd, int YEnd, int W, int H);
  // A copy in which a dimension of exactly one pixel is stretched to min(W, 100) or min(H, 100).
  std::unique_ptr<ThtBitmapImage> EnlargeImage(int W, int H) const;

  ThtImageTransparency Transp;
};

class ThtBitmapImage : public ThtImage {
 public:
  // A picture with the mask given (or none); throws EInvalidImage without a bitmap.
  ThtBitmapImage(std::unique_ptr<TBitmap> ABitmap, std::unique_ptr<TBitmap> AMask, ThtImageTransparency Tr);
  // A picture that makes its mask itself: itrIntrinsic with Color transparent (clNone: none),
  // itrLLCorner from the lower-left pixel.
  ThtBitmapImage(std::unique_ptr<TBitmap> ABitmap, ThtImageTransparency Tr, TColor Color);
  // Over a bitmap the application keeps: it must outlive the picture.
  ThtBitmapImage(const TBitmap* ABitmap, ThtImageTransparency Tr, TColor Color);

  int GetImageWidth() const override { return FBitmap->Width(); }
  int GetImageHeight() const override { return FBitmap->Height(); }
  const TBitmap* GetBitmap() const override { return FBitmap; }
  const TBitmap* GetMask() const override { return FMask.get(); }

 private:
  void MakeMask(ThtImageTransparency Tr, TColor Color);
  std::unique_ptr<TBitmap> FOwnedBitmap;
  const TBitmap* FBitmap;
  std::unique_ptr<TBitmap> FMask;
};

// An animated GIF picture.
class ThtGifImage : public ThtImage {
 public:
  explicit ThtGifImage(std::unique_ptr<TGIFImage> AGif) : ThtImage(itrIntrinsic), FGif(std::move(AGif)) {}
  int GetImageWidth() const override { return FGif->ImageWidth(); }
  int GetImageHeight() const override { return FGif->ImageHeight(); }
  const TBitmap* GetBitmap() const override { return &FGif->Bitmap(); }
  const TBitmap* GetMask() const override { return FGif->Mask(); }
  bool IsAnimated() const override { return FGif->IsAnimated(); }
  bool GetAnimate() const override { return FGif->Animate(); }
  void SetAnimate(bool Value, uint32_t NowMs) override { FGif->SetAnimate(Value, NowMs); }
  std::unique_ptr<ThtImage> Clone() const override;
  // Marks the GIF as shown, so that the animation timer moves it on.
  void Draw(TCanvas& Canvas, int X, int Y, int W, int H) override;
  TGIFImage& Gif() const { return *FGif; }

 private:
  std::unique_ptr<TGIFImage> FGif;
};

// A picture from its bytes with the decoder its format needs, or null for an unknown format or
// damaged data (nothing is thrown). Transparent is what the user of the picture asks for and what
// the picture turned out to have.
std::unique_ptr<ThtImage> LoadImageFromStream(std::span<const uint8_t> Data, ThtImageTransparency& Transparent);

// A monochrome mask (white: transparent) of the pixels of Color, or of the lower-left pixel's colour
// when ColorValid is false.
std::unique_ptr<TBitmap> GetImageMask(const TBitmap& Bitmap, bool ColorValid, TColor Color);

// A filter for file dialogs: AllKinds first (when given) with every extension, then each kind.
ThtString GetImageFilter(const ThtString& AllKinds);

// The bytes of a Base64 text; characters outside the alphabet are passed over.
std::vector<uint8_t> DecodeBase64(std::string_view Text);

// The shared substitutes: DefImage stands for a picture still to come or not shown, ErrorImage for
// one that could not be had. They are never freed.
ThtImage& DefImage();
ThtImage& ErrorImage();

// Paints pictures as the backgrounds of boxes: placed and repeated as a position record says, and
// drawn tile by tile over the part of the box being painted only, never into a bitmap the size of
// the box. Small pictures are first repeated into a pattern of some 64 pixels, kept for the next
// paint, so that a box is covered with few drawing calls.
class TBackgroundPainter {
 public:
  // Image over Box (window coordinates), where Box meets Visible.
  void Paint(TCanvas& Canvas, ThtImage& Image, const PtPositionRec& PRec, const TRect& Box, const TRect& Visible);

 private:
  const ThtImage* FFor = nullptr;
  bool FRepeatX = false, FRepeatY = false;
  std::unique_ptr<ThtBitmapImage> FPattern;
};

// Fills ARect with BGColor and tiles Image (when given) over XStart..XLast × YStart..YLast in steps of
// BW × BH.
void DrawBackground(TCanvas& Canvas, const TRect& ARect, int XStart, int YStart, int XLast, int YLast, ThtImage* Image,
                    int BW, int BH, TColor BGColor);

}  // namespace quillon
