#include "images/Gif.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>

#include "platform/Platform.h"

namespace quillon {

namespace {

const char* const ErrorTexts[] = {"no error",
                                  "Invalid GIF Signature Code",
                                  "No Local or Global Color Table for Image",
                                  "Unknown Graphics Extension Type",
                                  "Unknown Graphics Operation Code",
                                  "Invalid Extension Block Size",
                                  "[special message]",
                                  "Invalid Extension Block Terminator",
                                  "Invalid Integer Size",
                                  "No GIF Terminator Found",
                                  "Extension Block Out-Of-Order With Image Data",
                                  "Invalid Image Descriptor Index",
                                  "Invalid LZW Code Size",
                                  "Invalid LZW Data Format",
                                  "LZW Code Overflow",
                                  "Value Out Of Range",
                                  "NIL Pointer assigned",
                                  "Invalid Color Table Size",
                                  "No Image Description",
                                  "Invalid Bitmap Image",
                                  "Invalid Color Table Index",
                                  "Invalid Interlace Pass",
                                  "Invalid Bitmap",
                                  "Too Many Colors In Bitmap",
                                  "Unexpected end of file",
                                  "Animated GIF too large",
                                  "Zero width or height",
                                  "next message"};

constexpr int MaxCodeSize = 12;
constexpr int TableSize = 1 << MaxCodeSize;

// The LZW decoder of one image: variable-width codes, least significant bit first, written into
// the image's pixel store row by row or in the four interlace passes.
class TGifZip {
 public:
  TGifZip(TGifImageDescriptor& ID, std::span<const uint8_t> Data) : rID(ID), FData(Data) {}
  // Decodes until the end code, the end of the data or the last pixel; pixels not reached keep
  // index 0. Throws errors 12 and 13, leaving what was decoded so far.
  void Decode();

 private:
  void ResetTable();
  // The next code; -1 when the data holds no complete code any more.
  int ReadCode();
  // Pushes the string of Code onto the stack and gives its first character.
  int PushString(int Code);
  void AddEntry(int Prefix, int Suffix);
  void WriteStack();
  void NextRow();

  TGifImageDescriptor& rID;
  std::span<const uint8_t> FData;
  size_t FPos = 0;
  std::array<uint16_t, TableSize> rPrefix{};
  std::array<uint8_t, TableSize> rSuffix{};
  std::array<uint8_t, TableSize> rCodeStack{};
  int rSP = 0;
  int rClearCode = 0, rEndCode = 0, rHighCode = 0, rFirstSlot = 0;
  int rCurSize = 0, rCurSlot = 0, rTopSlot = 0;
  uint32_t rBitString = 0;
  int rBits = 0;
  int rCurX = 0, rCurY = 0, rCurPass = 1;
  bool FDone = false;  // every pixel of the image has been placed
};

void TGifZip::ResetTable() {
  rCurSize = rID.rLZWSize + 1;
  rCurSlot = rFirstSlot;
  rTopSlot = 1 << rCurSize;
}

int TGifZip::ReadCode() {
  // A code that would need bytes past the data is not decoded: those bits are padding.
  while (rBits < rCurSize) {
    if (FPos >= FData.size()) return -1;
    rBitString |= uint32_t(FData[FPos++]) << rBits;
    rBits += 8;
  }
  int C = int(rBitString & ((1u << rCurSize) - 1));
  rBitString >>= rCurSize;
  rBits -= rCurSize;
  return C;
}

int TGifZip::PushString(int Code) {
  // Every entry's prefix is an older entry, so the walk ends; the bound guards against a table
  // broken some other way.
  while (Code > rHighCode) {
    if (rSP >= TableSize) GIF_Error(GIF_InvalidLZWDataFormat);
    rCodeStack[rSP++] = rSuffix[Code];
    Code = rPrefix[Code];
  }
  if (rSP >= TableSize) GIF_Error(GIF_InvalidLZWDataFormat);
  rCodeStack[rSP++] = uint8_t(Code);
  return Code;
}

void TGifZip::AddEntry(int Prefix, int Suffix) {
  // A full table takes no entries until the next clear code.
  if (rCurSlot >= TableSize) return;
  rPrefix[rCurSlot] = uint16_t(Prefix);
  rSuffix[rCurSlot] = uint8_t(Suffix);
  ++rCurSlot;
  if (rCurSlot >= rTopSlot && rCurSize < MaxCodeSize) {
    ++rCurSize;
    rTopSlot <<= 1;
  }
}

void TGifZip::NextRow() {
  rCurX = 0;
  if (!rID.rInterlaced) {
    if (++rCurY >= rID.rHeight) FDone = true;
    return;
  }
  static constexpr int Step[4] = {8, 8, 4, 2}, Start[4] = {0, 4, 2, 1};
  rCurY += Step[rCurPass - 1];
  // A pass whose first row is below the image has no rows (images of fewer than 5 rows).
  while (rCurY >= rID.rHeight) {
    if (rCurPass == 4) {
      FDone = true;
      return;
    }
    ++rCurPass;
    rCurY = Start[rCurPass - 1];
  }
}

void TGifZip::WriteStack() {
  uint8_t* Pixels = rID.rPixelList.data();
  const int W = rID.rWidth, SW = rID.rStoreWidth, SH = rID.rStoreHeight;
  // Pixels outside the logical screen are decoded, so that the rest land right, but not kept.
  while (rSP > 0 && !FDone) {
    const uint8_t P = rCodeStack[--rSP];
    if (rCurX < SW && rCurY < SH) Pixels[int64_t(rCurY) * SW + rCurX] = P;
    if (++rCurX >= W) NextRow();
  }
  rSP = 0;
}

void TGifZip::Decode() {
  // Checked before the shifts below: the code size is a whole byte of the stream.
  if (rID.rLZWSize + 1 > MaxCodeSize) GIF_Error(GIF_InvalidLZWCodeSize);
  rClearCode = 1 << rID.rLZWSize;
  rEndCode = rClearCode + 1;
  rHighCode = rClearCode - 1;
  rFirstSlot = rClearCode + 2;
  ResetTable();
  // At the start and after a clear code a code only gives its pixel: there is no string before
  // it to make an entry of. Data that does not start with a clear code is read as if it did.
  bool First = true;
  int Old = 0;
  while (!FDone) {
    int C = ReadCode();
    if (C < 0 || C == rEndCode) break;
    if (C == rClearCode) {
      ResetTable();
      do C = ReadCode();
      while (C == rClearCode);
      if (C < 0) break;
      if (C == rEndCode) GIF_Error(GIF_InvalidLZWDataFormat);
      First = true;
    }
    if (First) {
      if (C >= rCurSlot) C = 0;
      PushString(C);
      First = false;
    } else if (C < rCurSlot) {
      AddEntry(Old, PushString(C));
    } else if (C == rCurSlot) {
      // The code being defined: Old's string and its own first character.
      int K = PushString(Old);
      rSP = 0;
      AddEntry(Old, K);
      PushString(C);
    } else {
      GIF_Error(GIF_InvalidLZWDataFormat);
    }
    Old = C;
    WriteStack();
  }
}

}  // namespace

const char* GifErrorText(int Index) {
  if (Index < 0 || Index >= int(std::size(ErrorTexts))) return "";
  return ErrorTexts[Index];
}

void GIF_Error(int Index) { throw EGifError(Index, std::string("TGif: ") + GifErrorText(Index)); }

void GIF_ErrorMessage(const std::string& Text) { throw EGifError(GIF_SpecialMessage, "TGif: " + Text); }

// The stream being read. Fixed-size fields past its end are error 24; block introducers and
// sub-block lengths read as 0 there, so a stream cut between blocks ends like a trailer.
class TGif::TReader {
 public:
  explicit TReader(std::span<const uint8_t> Data) : FData(Data) {}
  size_t Left() const { return FData.size() - FPos; }
  uint8_t ByteOrZero() { return Left() ? FData[FPos++] : 0; }
  uint8_t Byte() {
    if (!Left()) GIF_Error(GIF_UnexpectedEndOfFile);
    return FData[FPos++];
  }
  int Word() {
    int Lo = Byte();
    return Lo | Byte() << 8;
  }
  std::span<const uint8_t> Take(size_t N) {
    if (Left() < N) GIF_Error(GIF_UnexpectedEndOfFile);
    auto S = FData.subspan(FPos, N);
    FPos += N;
    return S;
  }

 private:
  std::span<const uint8_t> FData;
  size_t FPos = 0;
};

TGif::TGif() = default;
TGif::~TGif() = default;

void TGif::FreeAll() {
  fDataStream = {};
  fExtension.clear();
  fSignature.clear();
  fScreenDescriptor = {};
  fImageDescriptorList.clear();
  fColorTableList.clear();
  FLoopCount = -1;
  FPixelTotal = 0;
}

void TGif::LoadFromStream(std::span<const uint8_t> Source) {
  FreeAll();
  TReader R(Source);

  if (R.Left() < 6) GIF_Error(GIF_InvalidSignature);
  auto Sig = R.Take(6);
  for (uint8_t C : Sig) fSignature.push_back(char16_t(C >= 'a' && C <= 'z' ? C - 'a' + 'A' : C));
  if (fSignature != u"GIF87A" && fSignature != u"GIF89A") GIF_Error(GIF_InvalidSignature);

  auto& S = fScreenDescriptor;
  S.rWidth = R.Word();
  S.rHeight = R.Word();
  int Packed = R.Byte();
  S.rGlobalColorValid = Packed & 0x80;
  S.rColorResolution = ((Packed >> 4) & 7) + 1;
  S.rSorted = Packed & 0x08;
  S.rGlobalColorSize = 2 << (Packed & 7);
  S.rBackgroundIndex = R.Byte();
  S.rAspectRatio = R.Byte();
  if (S.rGlobalColorValid) S.rGlobalColorTable = ReadColorTable(R, S.rGlobalColorSize);
  // Nothing of the screen's size is made before this: a few bytes may claim 65535 × 65535.
  FPixelBudget = std::max(GifFloorPixels, int64_t(Source.size()) * GifPixelsPerDataByte);
  if (int64_t(S.rWidth) * S.rHeight > FPixelBudget) GIF_Error(GIF_AnimatedGifTooLarge);

  try {
    for (bool Done = false; !Done;) {
      switch (R.ByteOrZero()) {
        case 0:
        case ';': Done = true; break;
        case ',': ReadImage(R); break;
        case '!': ReadExtension(R); break;
        default: GIF_Error(GIF_UnknownOperationCode);
      }
    }
  } catch (const std::exception&) {
    // Corruption after an image ends the GIF there; the images read so far are shown.
    if (fImageDescriptorList.empty()) throw;
  }
  fDataStream = {};
  fExtension.clear();
  if (fImageDescriptorList.empty()) GIF_Error(GIF_NoImageDescription);
}

int TGif::ReadColorTable(TReader& R, int Size) {
  if (Size <= 0) return -1;
  TGifColorTable T;
  T.rSize = Size;
  auto Bytes = R.Take(size_t(Size) * 3);
  for (int I = 0; I < Size; ++I) T.rColors.push_back(RGB(Bytes[3 * I], Bytes[3 * I + 1], Bytes[3 * I + 2]));
  fColorTableList.push_back(std::move(T));
  return int(fColorTableList.size()) - 1;
}

void TGif::ReadImage(TReader& R) {
  // The image joins the list once its pixel store exists; one that fails before is dropped, and
  // the extensions before it with it.
  auto ID = std::make_unique<TGifImageDescriptor>();
  ID->rIndex = GetImageCount();
  ID->rExtensionList = std::move(fExtension);
  fExtension.clear();
  ID->rLeft = R.Word();
  ID->rTop = R.Word();
  ID->rWidth = R.Word();
  ID->rHeight = std::min(R.Word(), fScreenDescriptor.rHeight);
  // Only what lies on the logical screen is ever shown: only that is kept.
  ID->rStoreWidth = std::clamp(fScreenDescriptor.rWidth - ID->rLeft, 0, ID->rWidth);
  ID->rStoreHeight = std::clamp(fScreenDescriptor.rHeight - ID->rTop, 0, ID->rHeight);
  int Packed = R.Byte();
  ID->rLocalColorValid = Packed & 0x80;
  ID->rInterlaced = Packed & 0x40;
  ID->rSorted = Packed & 0x20;
  ID->rLocalColorSize = 2 << (Packed & 7);
  ID->rLocalColorTable =
      ID->rLocalColorValid ? ReadColorTable(R, ID->rLocalColorSize) : fScreenDescriptor.rGlobalColorTable;
  if (ID->rLocalColorTable < 0) GIF_Error(GIF_NoColorTable);
  ID->rLZWSize = R.Byte();

  fDataStream.clear();
  while (int N = R.ByteOrZero()) {
    auto Block = R.Take(size_t(N));
    fDataStream.insert(fDataStream.end(), Block.begin(), Block.end());
  }

  if (int64_t(ID->rWidth) * ID->rHeight == 0) GIF_Error(GIF_ZeroWidthOrHeight);
  ID->rPixelCount = int64_t(ID->rStoreWidth) * ID->rStoreHeight;
  // The stores of one GIF together stay within what its data could fill (and the largest bitmap).
  if (ID->rPixelCount > std::min(MaxBitmapPixels, FPixelBudget) - FPixelTotal) GIF_Error(GIF_AnimatedGifTooLarge);
  ID->rPixelList.assign(size_t(ID->rPixelCount), 0);
  FPixelTotal += ID->rPixelCount;
  fImageDescriptorList.push_back(std::move(ID));

  // A decoding error keeps the image with the pixels decoded so far.
  TGifZip(*fImageDescriptorList.back(), fDataStream).Decode();
}

void TGif::ReadDataBlockList(TReader& R, TGifDataBlockList& List) {
  while (int N = R.ByteOrZero()) {
    auto Block = R.Take(size_t(N));
    List.push_back(TGifDataBlock{N, std::vector<uint8_t>(Block.begin(), Block.end())});
  }
}

void TGif::ReadExtension(TReader& R) {
  TGifExtension E;
  E.rLabel = R.Byte();
  switch (E.rLabel) {
    case GifGraphicControlLabel: {
      auto& G = E.rGraphicControl;
      G.rBlockSize = R.Byte();
      if (G.rBlockSize != 4) GIF_Error(GIF_InvalidExtensionBlockSize);
      int Packed = R.Byte();
      G.rDisposal = (Packed >> 2) & 7;
      G.rUserInputValid = Packed & 2;
      G.rTransparentValid = Packed & 1;
      G.rDelayTime = R.Word();
      G.rTransparentIndex = R.Byte();
      if (R.Byte() != 0) GIF_Error(GIF_InvalidExtensionBlockTerminator);
      break;
    }
    case GifCommentLabel: ReadDataBlockList(R, E.rData); break;
    case GifPlainTextLabel: {
      auto& P = E.rPlainText;
      P.rBlockSize = R.Byte();
      if (P.rBlockSize != 12) GIF_Error(GIF_InvalidExtensionBlockSize);
      P.rGridLeft = R.Word();
      P.rGridTop = R.Word();
      P.rGridWidth = R.Word();
      P.rGridHeight = R.Word();
      P.rCellWidth = R.Byte();
      P.rCellHeight = R.Byte();
      P.rForegroundIndex = R.Byte();
      P.rBackgroundIndex = R.Byte();
      ReadDataBlockList(R, E.rData);
      break;
    }
    case GifApplicationLabel: {
      auto& A = E.rApplication;
      A.rBlockSize = R.Byte();
      if (A.rBlockSize == 11) {
        for (uint8_t C : R.Take(8)) A.rIdentifier.push_back(char16_t(C));
        for (uint8_t C : R.Take(3)) A.rAuthentication.push_back(char16_t(C));
        ReadDataBlockList(R, E.rData);
        if (A.rIdentifier == u"NETSCAPE" && !E.rData.empty() && E.rData[0].rSize == 3)
          FLoopCount = E.rData[0].rData[1] + 256 * E.rData[0].rData[2];
      } else {
        R.Take(size_t(A.rBlockSize));
        ReadDataBlockList(R, E.rData);
      }
      break;
    }
    default: {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "%04X", unsigned(E.rLabel));
      GIF_ErrorMessage(std::string("unknown extension: ") + Hex);
    }
  }
  fExtension.push_back(std::move(E));
}

const TGifImageDescriptor& TGif::GetImageDescriptor(int I) const {
  if (I < 0 || I >= GetImageCount()) GIF_Error(GIF_ValueOutOfRange);
  return *fImageDescriptorList[size_t(I)];
}

const TGifColorTable& TGif::GetColorTable(int I) const {
  if (I < 0 || I >= GetColorTableCount()) GIF_Error(GIF_ValueOutOfRange);
  return fColorTableList[size_t(I)];
}

int TGif::GetImageDepth(int I) const {
  const int Size = GetColorTable(GetImageDescriptor(I).rLocalColorTable).rSize;
  int Bits = 1;
  while ((1 << Bits) < Size) ++Bits;
  return Bits;
}

const TGifGraphicControl* TGif::GraphicControl(int I) const {
  for (auto& E : GetImageDescriptor(I).rExtensionList)
    if (E.rLabel == GifGraphicControlLabel) return &E.rGraphicControl;
  return nullptr;
}

int TGif::GetImageDelay(int I) const {
  auto* G = GraphicControl(I);
  return G && G->rDelayTime > 0 ? G->rDelayTime : 1;
}

int TGif::GetImageDisposal(int I) const {
  auto* G = GraphicControl(I);
  return G ? G->rDisposal & 3 : 0;
}

int TGif::GetTransparentIndex(int I) const {
  auto* G = GraphicControl(I);
  return G && G->rTransparentValid ? G->rTransparentIndex : -1;
}

bool TGif::GetTransparent() const {
  for (int I = 0; I < GetImageCount(); ++I)
    if (GetTransparentIndex(I) >= 0) return true;
  return false;
}

std::unique_ptr<ThtBitmap> TGif::GetStripBitmap() const {
  const int W = GetWidth(), H = GetHeight(), F = GetImageCount();
  const bool Masked = GetTransparent();
  // Sized as the 24-bit bottom-up bitmap the strip would be in a file, rows padded to 4 bytes.
  const int64_t RowBytes = (int64_t(W) * 3 * F + 3) / 4 * 4;
  const int64_t Total = RowBytes * H + 54;
  if (Total > (Masked ? GifMaxMaskedStripBytes : GifMaxStripBytes)) GIF_Error(GIF_AnimatedGifTooLarge);
  if (int64_t(W) * F > INT_MAX || int64_t(W) * F * H > std::min(MaxBitmapPixels, FPixelBudget))
    GIF_Error(GIF_AnimatedGifTooLarge);

  auto Strip = std::make_unique<ThtBitmap>(Masked);
  // New pixels are white, and so is a new mask: everything transparent until a frame covers it.
  Strip->SetSize(W * F, H);
  TBitmap& B = Strip->Bitmap();
  TBitmap* M = Strip->Mask();
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) B.SetPixel(X, Y, clBlack);

  for (int K = 0; K < F; ++K) {
    const int X0 = K * W;
    if (K > 0) {
      // Each frame is drawn over the one before it.
      for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
          B.SetPixel(X0 + X, Y, B.Pixel(X0 - W + X, Y));
          if (M) M->SetPixel(X0 + X, Y, M->Pixel(X0 - W + X, Y));
        }
      // Disposal only changes the mask: without transparency the old pixels stay.
      const int Disposal = GetImageDisposal(K - 1);
      if (M && (Disposal == dtToBackground || Disposal == dtToPrevious)) {
        const auto& P = GetImageDescriptor(K - 1);
        for (int Y = P.rTop; Y < std::min(P.rTop + P.rHeight, H); ++Y)
          for (int X = P.rLeft; X < std::min(P.rLeft + P.rWidth, W); ++X) M->SetPixel(X0 + X, Y, clWhite);
      }
    }
    const auto& ID = GetImageDescriptor(K);
    const auto& Colors = GetColorTable(ID.rLocalColorTable).rColors;
    const int Trans = GetTransparentIndex(K);
    const uint8_t* Pixels = ID.rPixelList.data();
    // Parts right of or below the screen are dropped. A transparent pixel changes nothing: in the
    // first frame the cell is still black and transparent there, later the frame before shows.
    const int Rows = ID.rStoreHeight, Cols = ID.rStoreWidth;
    for (int Y = 0; Y < Rows; ++Y)
      for (int X = 0; X < Cols; ++X) {
        const int P = Pixels[int64_t(Y) * Cols + X];
        if (P == Trans) continue;
        B.SetPixel(X0 + ID.rLeft + X, ID.rTop + Y, P < int(Colors.size()) ? Colors[size_t(P)] : clBlack);
        if (M) M->SetPixel(X0 + ID.rLeft + X, ID.rTop + Y, clBlack);
      }
  }
  return Strip;
}

}  // namespace quillon
