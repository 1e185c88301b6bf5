// TBuffer: the bytes of one document, handed out one UTF-16 unit at a time in its code page.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "input/BuffConverter.h"

namespace quillon {

// Bytes that are well-formed UTF-8 (no overlong forms, no surrogates) and hold more than ASCII.
bool LooksLikeUtf8(const uint8_t* P, size_t N);

// The rest of a stream from its current position, read in blocks; the stream's state flags are
// left as they were.
std::vector<uint8_t> ReadRestOfStream(std::istream& Stream);

enum TBufferStateFlag : uint32_t { bsFixedCodePage = 1 };
using TBufferState = uint32_t;

class TBuffer {
 public:
  // The bytes of a file or stream; the code page is detected.
  TBuffer(std::vector<uint8_t> Bytes, ThtStringView Name);
  // The rest of a stream, from its current position; the code page is detected.
  TBuffer(std::istream& Stream, ThtStringView Name);
  // The same, read in CodePage (not fixed).
  TBuffer(std::vector<uint8_t> Bytes, int CodePage, ThtStringView Name);
  // A UTF-16 string: storage 1200, read in CodePage, fixed.
  TBuffer(ThtStringView Text, ThtStringView Name, int CodePage = CP_UTF16LE);
  TBuffer(ThtStringView Text, int CodePage, ThtStringView Name);
  // A block of bytes stored in InitialCodePage and read in CodePage (not fixed).
  TBuffer(const void* Text, size_t ByteCount, int CodePage, int InitialCodePage, ThtStringView Name);
  TBuffer(const void* Text, size_t ByteCount, int CodePage, ThtStringView Name);
  TBuffer(const TBuffer& Source);
  TBuffer& operator=(const TBuffer&) = delete;
  virtual ~TBuffer();

  // A copy reading from the beginning of the content.
  virtual void Assign(const TBuffer& Source);
  virtual void AssignTo(std::vector<uint8_t>& Destination) const;

  ThtChar NextChar() {
    if (FRunIndex < FRunCount) return FRun[FRunIndex++];
    return NextCharSlow();
  }
  // The converter's next character, where 0 means only the end: a NUL in the content reads as
  // U+FFFD, so that what follows it is not lost.
  static ThtChar Decode(TBuffConverter& Converter) {
    const uint8_t* Before = Converter.FPos;
    const ThtChar C = Converter.NextChar();
    return C == 0 && Converter.FPos > Before && Converter.FPos < Converter.FEnd ? ThtChar(0xFFFD) : C;
  }
  // What NextChar would return; neither the position nor a shift state moves.
  ThtChar PeekChar() { return FRunIndex < FRunCount ? FRun[FRunIndex] : PeekCharSlow(); }

  // Byte offset of the read position from the start of the bytes (a byte-order mark counts).
  int64_t Position() const { return FRunBase + FRunOff[FRunIndex]; }

  // The units decoded ahead of the read position, which the next NextChar calls return: Ahead()[I]
  // starts at byte AheadPosition(I), and AheadPosition(Ahead().size()) is where the unit after
  // them does. Skip(N) reads N of them. Often empty, never a promise of more to come.
  ThtStringView Ahead() const { return ThtStringView(FRun + FRunIndex, FRunCount - FRunIndex); }
  int64_t AheadPosition(size_t I) const { return FRunBase + FRunOff[FRunIndex + I]; }
  // AheadPosition(I) for I below N, into Out (as the 32-bit indices of token text).
  void AheadIndices(size_t N, int32_t* __restrict Out) const {
    const uint32_t* __restrict Off = FRunOff + FRunIndex;
    const int64_t Base = FRunBase;
    // In 32 bits: the same low half as in 64.
    const uint32_t Low = uint32_t(Base);
    size_t I = 0;
#if defined(__SSE2__)
    const __m128i LowV = _mm_set1_epi32(int(Low));
    for (; I + 4 <= N; I += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + I),
                       _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Off + I)), LowV));
#endif
    for (; I < N; ++I) Out[I] = int32_t(Low + Off[I]);
  }
  void Skip(size_t N) { FRunIndex += uint32_t(N); }
  void SetPosition(int64_t Value);
  // The text decoded from byte FromIndex while the position is below UntilIndex.
  ThtString GetString(int64_t FromIndex, int64_t UntilIndex);
  ThtString AsString();

  int CodePage() const { return FConverter ? FConverter->FCodePage : -1; }
  void SetCodePage(int Value);
  int64_t Size() const { return int64_t(FEnd); }
  // The content as stored: the bytes read, or 16-bit units for text given as such.
  std::basic_string_view<uint8_t> Stored() const {
    return std::basic_string_view<uint8_t>(FBuffer.data() + FStart, FEnd > FStart ? FEnd - FStart : 0);
  }
  const ThtString& Name() const { return FName; }
  TBufferState State() const { return FState; }
  int BomLength() const { return FBomLength; }

  static ThtString Convert(ThtStringView Text, int CodePage);
  static ThtString Convert(const void* Text, size_t ByteCount, int CodePage);
  static ThtString Convert(const void* Text, size_t ByteCount, int CodePage, int InitialCodePage);

 private:
  void AddTerminator(int StorageCodePage);
  void SetBytes(const void* Text, size_t ByteCount);
  void DetectCodePage();
  void SetCodePages(int Value, int Initial);
  // The output run: stateless converters decode up to RunUnits units at a time into FRun, FRunOff
  // holding the byte offset of each from FRunBase and, after the last, that of the converter's
  // position; FRunIndex is the next to read. The read position is FRunBase + FRunOff[FRunIndex].
  ThtChar NextCharSlow();
  ThtChar PeekCharSlow();
  void Refill();
  // Empties the run, the converter's position and the read position at Pos.
  void ResetRun(int64_t Pos);
  // Shift-state bookkeeping of stateful converters.
  void StartStateTracking();
  void NoteShiftState();
  uint32_t ShiftStateAt(size_t Offset) const;
  void MoveTo(int64_t Value);

  std::vector<uint8_t> FBuffer;  // content, for 16-bit storage plus two terminating zero bytes
  size_t FStart = 0;             // first content byte after a byte-order mark
  size_t FEnd = 0;               // end of the content
  ThtString FName;
  std::unique_ptr<TBuffConverter> FConverter;
  static constexpr uint32_t RunUnits = 512;
  // A run starts short after a jump or a change of code page, whose units ahead may go unread, and
  // doubles with each refill.
  static constexpr uint32_t FirstRunUnits = 32;
  uint32_t FRunIndex = 0;
  uint32_t FRunCount = 0;
  uint32_t FRunLength = FirstRunUnits;
  int64_t FRunBase = 0;
  ThtChar FRun[RunUnits];
  uint32_t FRunOff[RunUnits + 1] = {};
  TBufferState FState = 0;
  int FBomLength = 0;
  // For converters with a shift state: the positions where the state changed while reading, each
  // with the state from there on, ascending; before the first, FBaseState holds.
  bool FTrackState = false;
  uint32_t FLastState = 0;
  uint32_t FBaseState = 0;
  std::vector<std::pair<size_t, uint32_t>> FStateMarks;
};

// Byte-string helpers of the detector. StrNPosA finds SubStr within the first N bytes of Str,
// including a match that ends at the last of them.
int StrNCmpA(const uint8_t* Str1, const uint8_t* Str2, size_t N);
const uint8_t* StrNPosA(const uint8_t* Str, const uint8_t* SubStr, size_t N);

}  // namespace quillon
