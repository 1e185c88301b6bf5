// The reader of GIF87a/GIF89a streams (TGif): screen and image descriptors, colour tables,
// extensions, the LZW decoder that turns each image into one byte per pixel, and the strip bitmap
// that holds every frame side by side, each composed over the ones before it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "images/GifImage.h"
#include "platform/HtBitmap.h"

namespace quillon {

// Error numbers; GifErrorText gives their texts.
enum : int {
  GIF_NoError = 0,
  GIF_InvalidSignature = 1,
  GIF_NoColorTable = 2,
  GIF_UnknownExtensionType = 3,
  GIF_UnknownOperationCode = 4,
  GIF_InvalidExtensionBlockSize = 5,
  GIF_SpecialMessage = 6,
  GIF_InvalidExtensionBlockTerminator = 7,
  GIF_InvalidIntegerSize = 8,
  GIF_NoTerminator = 9,
  GIF_ExtensionOutOfOrder = 10,
  GIF_InvalidImageDescriptorIndex = 11,
  GIF_InvalidLZWCodeSize = 12,
  GIF_InvalidLZWDataFormat = 13,
  GIF_LZWCodeOverflow = 14,
  GIF_ValueOutOfRange = 15,
  GIF_NilPointer = 16,
  GIF_InvalidColorTableSize = 17,
  GIF_NoImageDescription = 18,
  GIF_InvalidBitmapImage = 19,
  GIF_InvalidColorTableIndex = 20,
  GIF_InvalidInterlacePass = 21,
  GIF_InvalidBitmap = 22,
  GIF_TooManyColors = 23,
  GIF_UnexpectedEndOfFile = 24,
  GIF_AnimatedGifTooLarge = 25,
  GIF_ZeroWidthOrHeight = 26,
  GIF_NextMessage = 27
};

// The text of error Index; "" outside 0 … 27.
const char* GifErrorText(int Index);
// Throws EGifError with "TGif: " and the text of Index.
[[noreturn]] void GIF_Error(int Index);
// Throws EGifError number 6 with "TGif: " and Text.
[[noreturn]] void GIF_ErrorMessage(const std::string& Text);

// The largest strip, in bytes of a 24-bit bottom-up bitmap with its headers; half of it when the
// strip needs a mask as well.
constexpr int64_t GifMaxStripBytes = 200'000'000;
constexpr int64_t GifMaxMaskedStripBytes = 100'000'000;
// A GIF's pixels, its screen times its frames, may be many where its data could fill them: LZW
// gives at most 4096 pixels a code, and a byte holds at most four codes. Beyond this floor a GIF
// may not claim more pixels than its data could give.
constexpr int64_t GifFloorPixels = int64_t(1) << 22;
constexpr int64_t GifPixelsPerDataByte = 4096 * 4;

struct TGifScreenDescriptor {
  int rWidth = 0, rHeight = 0;
  bool rGlobalColorValid = false;
  int rColorResolution = 0;
  bool rSorted = false;
  int rGlobalColorSize = 0;
  int rBackgroundIndex = 0;
  int rAspectRatio = 0;
  int rGlobalColorTable = -1;  // index into the colour tables; -1: none
};

struct TGifColorTable {
  int rSize = 0;
  // rSize colours, each red + green × 256 + blue × 65536, which is a TColor. A pixel whose index
  // is beyond the table is black.
  std::vector<TColor> rColors;
};

struct TGifDataBlock {
  int rSize = 0;  // 1 … 255
  std::vector<uint8_t> rData;
};
using TGifDataBlockList = std::vector<TGifDataBlock>;

enum : uint8_t {
  GifGraphicControlLabel = 0xF9,
  GifCommentLabel = 0xFE,
  GifPlainTextLabel = 0x01,
  GifApplicationLabel = 0xFF
};

struct TGifGraphicControl {
  int rBlockSize = 0;
  int rDisposal = 0;  // 0 … 7
  bool rUserInputValid = false, rTransparentValid = false;
  int rDelayTime = 0;  // hundredths of a second
  int rTransparentIndex = 0;
};

struct TGifPlainText {
  int rBlockSize = 0;
  int rGridLeft = 0, rGridTop = 0, rGridWidth = 0, rGridHeight = 0;
  int rCellWidth = 0, rCellHeight = 0;
  int rForegroundIndex = 0, rBackgroundIndex = 0;
};

struct TGifApplication {
  int rBlockSize = 0;
  ThtString rIdentifier;      // 8 characters
  ThtString rAuthentication;  // 3 characters
};

// One extension; only the part of its label is filled. Comments, plain text and applications keep
// their data sub-blocks in rData.
struct TGifExtension {
  uint8_t rLabel = 0;
  TGifGraphicControl rGraphicControl;
  TGifPlainText rPlainText;
  TGifApplication rApplication;
  TGifDataBlockList rData;
};

struct TGifImageDescriptor {
  int rIndex = 0;
  int rLeft = 0, rTop = 0, rWidth = 0, rHeight = 0;
  bool rLocalColorValid = false, rInterlaced = false, rSorted = false;
  int rLocalColorSize = 0;
  int rLocalColorTable = -1;  // the colour table in use: the local one, else the global one
  int rLZWSize = 0;
  std::vector<TGifExtension> rExtensionList;  // the extensions that preceded the image
  // One colour index per pixel, row by row, of the part of the image inside the logical screen:
  // rStoreWidth × rStoreHeight pixels from the image's top left corner.
  std::vector<uint8_t> rPixelList;
  int rStoreWidth = 0, rStoreHeight = 0;
  int64_t rPixelCount = 0;  // rStoreWidth × rStoreHeight
};

class TGif {
 public:
  TGif();
  ~TGif();
  TGif(const TGif&) = delete;
  TGif& operator=(const TGif&) = delete;

  // Reads a whole GIF. Corruption after the first image keeps the images read before it; a GIF
  // without any image throws.
  void LoadFromStream(std::span<const uint8_t> Source);

  // The logical screen.
  int GetWidth() const { return fScreenDescriptor.rWidth; }
  int GetHeight() const { return fScreenDescriptor.rHeight; }
  int GetImageCount() const { return int(fImageDescriptorList.size()); }
  // Image indexes are 0-based; out of range throws error 15.
  int GetImageLeft(int I) const { return GetImageDescriptor(I).rLeft; }
  int GetImageTop(int I) const { return GetImageDescriptor(I).rTop; }
  int GetImageWidth(int I) const { return GetImageDescriptor(I).rWidth; }
  int GetImageHeight(int I) const { return GetImageDescriptor(I).rHeight; }
  // Hundredths of a second, at least 1.
  int GetImageDelay(int I) const;
  // 0 … 3 (TDisposalType).
  int GetImageDisposal(int I) const;
  // -1 when the image has no transparent colour.
  int GetTransparentIndex(int I) const;
  // Some image has a transparent colour.
  bool GetTransparent() const;
  // Every image composed side by side on cells of the screen's size; with a mask (white:
  // transparent) when GetTransparent(). Throws error 25 when the strip would be too large.
  std::unique_ptr<ThtBitmap> GetStripBitmap() const;
  const TGifImageDescriptor& GetImageDescriptor(int I) const;
  const TGifColorTable& GetColorTable(int I) const;
  int GetColorTableCount() const { return int(fColorTableList.size()); }
  // Bits per pixel of the image's colour table (1 … 8).
  int GetImageDepth(int I) const;
  const ThtString& GetSignature() const { return fSignature; }
  const TGifScreenDescriptor& GetScreenDescriptor() const { return fScreenDescriptor; }
  // The loop count of the NETSCAPE application extension; -1 without one.
  int GetLoopCount() const { return FLoopCount; }

 private:
  class TReader;
  friend class TReader;

  void FreeAll();
  int ReadColorTable(TReader& R, int Size);
  void ReadImage(TReader& R);
  void ReadExtension(TReader& R);
  void ReadDataBlockList(TReader& R, TGifDataBlockList& List);
  const TGifGraphicControl* GraphicControl(int I) const;

  std::vector<uint8_t> fDataStream;       // one image's LZW data while it is read
  std::vector<TGifExtension> fExtension;  // read since the last image; goes to the next one
  ThtString fSignature;
  TGifScreenDescriptor fScreenDescriptor;
  std::vector<std::unique_ptr<TGifImageDescriptor>> fImageDescriptorList;
  std::vector<TGifColorTable> fColorTableList;
  int FLoopCount = -1;
  int64_t FPixelTotal = 0;   // pixel stores allocated by this load
  int64_t FPixelBudget = 0;  // the most pixels the data of this load could fill
};

}  // namespace quillon
