/*
 * Decodes a BMP byte buffer into a 24-bit platform bitmap. It checks the file and info headers,
 * reads the palette when pixels are 8 bits or fewer, and copies each pixel through SetPixel one
 * row at a time. Every offset that is read is checked against the buffer's size first.
 */
#include "platform/BmpReader.h"

#include <vector>

#include "platform/Platform.h"

namespace quillon {

namespace {

// Little-endian reads with no bounds check; the 54-byte minimum covers every fixed header offset
// used below (the highest read ends at byte 49).
uint32_t U16(std::span<const uint8_t> D, size_t At) { return uint32_t(D[At]) | uint32_t(D[At + 1]) << 8; }
uint32_t U32(std::span<const uint8_t> D, size_t At) { return U16(D, At) | U16(D, At + 2) << 16; }

}  // namespace

std::unique_ptr<TBitmap> ReadBmp(TPlatform& Platform, std::span<const uint8_t> D) {
  if (D.size() < 54 || D[0] != 'B' || D[1] != 'M') return nullptr;
  const uint32_t PixelOffset = U32(D, 10);
  const uint32_t HeaderSize = U32(D, 14);
  if (HeaderSize < 40 || 14 + uint64_t(HeaderSize) > D.size()) return nullptr;
  const int32_t W = int32_t(U32(D, 18));
  const int32_t RawH = int32_t(U32(D, 22));
  const uint32_t Bits = U16(D, 28);
  const uint32_t Compression = U32(D, 30);
  uint32_t Colours = U32(D, 46);
  // Only uncompressed pixels, and bit fields that are the usual masks of 32-bit pixels.
  if (!(Compression == 0 || (Compression == 3 && Bits == 32))) return nullptr;
  // INT32_MIN is refused because negating it for a top-down height would overflow.
  if (W <= 0 || RawH == 0 || RawH == INT32_MIN) return nullptr;
  const bool TopDown = RawH < 0;
  const int32_t H = TopDown ? -RawH : RawH;
  if (int64_t(W) * H > MaxBitmapPixels) return nullptr;
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 24 && Bits != 32) return nullptr;
  std::vector<TColor> Palette;
  if (Bits <= 8) {
    // A count of zero, or one too large for the bit depth, means a full palette: 4 bits gives 16
    // entries. Each entry is stored as blue, green, red and one unused byte.
    if (Colours == 0 || Colours > (1u << Bits)) Colours = 1u << Bits;
    const size_t At = 14 + HeaderSize;
    if (At + size_t(Colours) * 4 > D.size()) return nullptr;
    for (uint32_t I = 0; I < Colours; ++I) Palette.push_back(RGB(D[At + I * 4 + 2], D[At + I * 4 + 1], D[At + I * 4]));
  }
  // Rows are padded to whole 4-byte words. At W = 3 and 24 bits that is 72 bits, and (72 + 31) /
  // 32 = 3 words, so 12 bytes.
  const uint64_t RowSize = ((uint64_t(W) * Bits + 31) / 32) * 4;
  if (PixelOffset > D.size() || RowSize * uint64_t(H) > D.size() - PixelOffset) return nullptr;
  auto B = Platform.CreateBitmap(W, H, pf24bit);
  for (int32_t Y = 0; Y < H; ++Y) {
    // Bottom-up files store the picture's last row first, so picture row Y comes from stored row H
    // - 1 - Y.
    const size_t Row = PixelOffset + size_t(RowSize) * size_t(TopDown ? Y : H - 1 - Y);
    for (int32_t X = 0; X < W; ++X) {
      TColor C;
      switch (Bits) {
        case 24:
        case 32: {
          const size_t P = Row + size_t(X) * (Bits / 8);
          C = RGB(D[P + 2], D[P + 1], D[P]);
          break;
        }
        default: {
          const uint64_t Bit = uint64_t(X) * Bits;
          const uint8_t Byte = D[Row + size_t(Bit / 8)];
          // Pixels are packed from the high bit down. At 4 bits and X = 1, Bit = 4 and the shift
          // is 8 - 4 - 4 = 0, which selects the low nibble.
          const uint32_t Index = (Byte >> (8 - Bits - Bit % 8)) & ((1u << Bits) - 1);
          // A palette shorter than 1 << Bits can leave an index without an entry, and such pixels
          // become black.
          C = Index < Palette.size() ? Palette[Index] : clBlack;
          break;
        }
      }
      B->SetPixel(X, Y, C);
    }
  }
  return B;
}

}  // namespace quillon
