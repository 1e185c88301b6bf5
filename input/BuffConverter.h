// The decoder base: turns the bytes between FPos and FEnd into UTF-16 units, one per NextChar, or
// a run of them at a time (DecodeRun).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "input/HtmlGlobals.h"

namespace quillon {

class TBuffConverter;

// The class reference of a converter: creates one reading from CurrPtr up to EndPtr.
using TBuffConverterClass = std::unique_ptr<TBuffConverter> (*)(const uint8_t* CurrPtr, const uint8_t* EndPtr,
                                                                int CodePage, int InitalCodePage);

class TBuffConverter {
 public:
  TBuffConverter(const uint8_t* CurrPtr, const uint8_t* EndPtr, int CodePage, int InitalCodePage);
  virtual ~TBuffConverter() = default;
  TBuffConverter(const TBuffConverter&) = delete;
  TBuffConverter& operator=(const TBuffConverter&) = delete;

  static std::unique_ptr<TBuffConverter> Create(const uint8_t* CurrPtr, const uint8_t* EndPtr, int CodePage,
                                                int InitalCodePage);
  // The factory of this object's own class, so that a copy of the same class can be made.
  virtual TBuffConverterClass ClassType() const { return &TBuffConverter::Create; }

  // Descendants choose their decoder or map here, once the code page is known.
  virtual void AfterConstruction() {}
  // Takes position, end and both code pages; descendants also take their state when Source is of
  // their own class.
  virtual void Assign(const TBuffConverter& Source);
  virtual ThtChar NextChar() { return GetNext(); }
  // Up to Max units into Out, each as TBuffer::Decode would give it from one NextChar (a NUL inside
  // the text reads as U+FFFD), stopping before the end. Off[I] is the byte offset at which unit I
  // starts, counted from the position at the call, and Off[N] is where the unit after the last
  // starts, the position the converter is left at. When the end comes first, N is 0 and the
  // position is where reading the end left it (past a sequence the end cut off), Off[0] its
  // offset. Stateless converters only: a shift state would be read through without being noted.
  virtual size_t DecodeRun(ThtChar* Out, uint32_t* Off, size_t Max) { return DecodeRunOf(*this, Out, Off, Max); }
  // All remaining text; the position is left where it was.
  virtual ThtString AsString();

  // A converter of class Cls continuing where this one stands.
  std::unique_ptr<TBuffConverter> CreateCopy(TBuffConverterClass Cls) const;
  std::unique_ptr<TBuffConverter> CreateCopy() const { return CreateCopy(ClassType()); }

  // The shift state of a stateful decoder, packed into one word, so that look-ahead can return to
  // it. Stateless decoders have none.
  virtual uint32_t ShiftState() const { return 0; }
  virtual void SetShiftState(uint32_t) {}

  const uint8_t* FPos;
  const uint8_t* FEnd;
  int FCodePage;
  int FInitalCodePage;

  // For DecodeRun, with bytes for storage: whether bytes 0x01-0x7F read as themselves, so that runs
  // of them are copied without NextChar, and FastUnit, which may decode one unit at P (P < E, not
  // ASCII when AsciiIdentity) of the kinds that need no rule of NextChar's for broken input,
  // advancing P; false leaves the unit to NextChar. Each class may hide both with its own.
  static constexpr bool AsciiIdentity = false;
  bool FastUnit(const uint8_t*& /*P*/, const uint8_t* /*E*/, ThtChar& /*C*/) const { return false; }

 protected:
  // The next storage unit: a 16-bit unit for UTF-16 storage, otherwise a byte; 0 at the end.
  uint32_t GetNext() {
    if (FPos >= FEnd) return 0;
    uint32_t R;
    if (FInitalCodePage == CP_UTF16LE) {
      R = uint32_t(FPos[0]) | (uint32_t(FPos[1]) << 8);
      FPos += 2;
    } else if (FInitalCodePage == CP_UTF16BE) {
      R = (uint32_t(FPos[0]) << 8) | uint32_t(FPos[1]);
      FPos += 2;
    } else {
      R = *FPos++;
    }
    return R;
  }
  // The trail of a double-byte code, or 0 where the byte there cannot be one: an ASCII byte (markup
  // such as "<" or plain text) after a lead that does not pair with it is left to be read on its
  // own, so a stray lead costs one character and never the markup behind it.
  uint32_t NextTrail(uint32_t Least = 0x40) {
    const uint8_t* At = FPos;
    const uint32_t T = GetNext();
    if (T < Least && T < 0x80) {
      FPos = At;
      return 0;
    }
    return T;
  }
  // Gives the trail just taken back when the pair decoded to nothing and the trail is ASCII.
  ThtChar PairOrGiveBack(ThtChar C, uint32_t Trail) {
    if (C == 0xFFFD && Trail < 0x80) FPos -= UnitSize();
    return C;
  }
  // How far one storage unit reaches, for decoders that give bytes back.
  int UnitSize() const { return (FInitalCodePage == CP_UTF16LE || FInitalCodePage == CP_UTF16BE) ? 2 : 1; }

  // Copies the bytes 0x01-0x7F from P on, while below E, as units into Out, at most Room of them;
  // Off gets their offsets from Base on. The count copied.
  static size_t CopyAscii(const uint8_t* P, const uint8_t* E, ThtChar* Out, uint32_t* Off, uint32_t Base, size_t Room) {
    size_t N = 0;
    while (Room - N >= 16 && E - P >= 16) {
      const size_t K = CopyAscii16(P, Out + N, Off + N, Base + uint32_t(N));
      N += K;
      if (K < 16) return N;
      P += 16;
    }
    while (N < Room && P < E && uint32_t(*P) - 1u < 0x7Fu) {
      Out[N] = ThtChar(*P++);
      Off[N] = Base + uint32_t(N);
      ++N;
    }
    return N;
  }
  // The same for the sixteen bytes at P, all of which must be there, with room for sixteen units;
  // all sixteen places of Out and Off may be written.
  static size_t CopyAscii16(const uint8_t* P, ThtChar* Out, uint32_t* Off, uint32_t Base) {
#if defined(__SSE2__)
    const __m128i Zero = _mm_setzero_si128();
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    // The bytes that end the run: those with the top bit set, and NUL.
    const unsigned Stop = unsigned(_mm_movemask_epi8(V)) | unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(V, Zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm_unpacklo_epi8(V, Zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 8), _mm_unpackhi_epi8(V, Zero));
    const __m128i Step = _mm_set1_epi32(4);
    __m128i O = _mm_add_epi32(_mm_set1_epi32(int(Base)), _mm_setr_epi32(0, 1, 2, 3));
    for (int K = 0; K < 4; ++K) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Off + 4 * K), O);
      O = _mm_add_epi32(O, Step);
    }
    return Stop ? size_t(__builtin_ctz(Stop)) : 16;
#else
    size_t N = 0;
    while (N < 16 && uint32_t(P[N]) - 1u < 0x7Fu) {
      Out[N] = ThtChar(P[N]);
      Off[N] = Base + uint32_t(N);
      ++N;
    }
    return N;
#endif
  }

  // DecodeRun for class T, whose NextChar, AsciiIdentity and FastUnit are called directly.
  template <class T>
  static size_t DecodeRunOf(T& Self, ThtChar* Out, uint32_t* Off, size_t Max) {
    return ContinueRun(Self, Self.FPos, Out, Off, 0, Max);
  }

  // Continues a run of DecodeRun begun at Start, N units decoded, from FPos on, up to Max units.
  template <class T>
  static size_t ContinueRun(T& Self, const uint8_t* Start, ThtChar* Out, uint32_t* Off, size_t N, size_t Max) {
    const uint8_t* const E = Self.FEnd;
    const bool Bytes = Self.UnitSize() == 1;
    const uint8_t* P = Self.FPos;
    while (N < Max) {
      if (Bytes && P < E) {
        if (T::AsciiIdentity && uint32_t(*P) - 1u < 0x7Fu) {
          const size_t K = CopyAscii(P, E, Out + N, Off + N, uint32_t(P - Start), Max - N);
          N += K;
          P += K;
          continue;
        }
        const uint8_t* Q = P;
        ThtChar C;
        if (Self.FastUnit(Q, E, C)) {
          Out[N] = C;
          Off[N++] = uint32_t(P - Start);
          P = Q;
          continue;
        }
      }
      Self.FPos = P;
      ThtChar C = Self.T::NextChar();
      if (C == 0) {
        if (Self.FPos == P || Self.FPos >= E) {
          // The end: left unread unless it is all there is.
          if (N == 0) {
            Off[0] = uint32_t(Self.FPos - Start);
            return 0;
          }
          break;
        }
        C = 0xFFFD;
      }
      Out[N] = C;
      Off[N++] = uint32_t(P - Start);
      P = Self.FPos;
    }
    Self.FPos = P;
    Off[N] = uint32_t(P - Start);
    return N;
  }
};

// Makes a converter of class T; each class's Create is this, instantiated.
template <class T>
std::unique_ptr<TBuffConverter> CreateConverter(const uint8_t* CurrPtr, const uint8_t* EndPtr, int CodePage,
                                                int InitalCodePage) {
  auto C = std::make_unique<T>(CurrPtr, EndPtr, CodePage, InitalCodePage);
  C->AfterConstruction();
  return C;
}

}  // namespace quillon
