#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__GNUC__)
#include <tmmintrin.h>
#endif
#endif

#include "input/BuffConverters.h"

namespace quillon {

namespace {

#if defined(__SSE2__)
// Writes Value[I] and Base + I, for each I whose bit is set in Keep, to Out and Off one after the
// other; the count. All sixteen places of Out and Off may be written.
using TPick = size_t (*)(const uint16_t* Value, uint32_t Keep, ThtChar* Out, uint32_t* Off, uint32_t Base);

size_t PickOneByOne(const uint16_t* Value, uint32_t Keep, ThtChar* Out, uint32_t* Off, uint32_t Base) {
  size_t N = 0;
  for (uint32_t I = 0; I < 16; ++I) {
    Out[N] = Value[I];
    Off[N] = Base + I;
    N += (Keep >> I) & 1;
  }
  return N;
}

#if defined(__GNUC__)
// With SSSE3, eight lanes at a time by a byte shuffle chosen by their eight bits of Keep.
struct TPickTable {
  alignas(16) uint8_t Shuffle[256][16];
  uint8_t Count[256];
};

constexpr TPickTable MakePickTable() {
  TPickTable T{};
  for (unsigned M = 0; M < 256; ++M) {
    unsigned K = 0;
    for (unsigned Lane = 0; Lane < 8; ++Lane)
      if (M & (1u << Lane)) {
        T.Shuffle[M][2 * K] = uint8_t(2 * Lane);
        T.Shuffle[M][2 * K + 1] = uint8_t(2 * Lane + 1);
        ++K;
      }
    for (unsigned B = 2 * K; B < 16; ++B) T.Shuffle[M][B] = 0x80;
    T.Count[M] = uint8_t(K);
  }
  return T;
}

constexpr TPickTable PickTable = MakePickTable();

__attribute__((target("ssse3"))) size_t PickShuffled(const uint16_t* Value, uint32_t Keep, ThtChar* Out, uint32_t* Off,
                                                     uint32_t Base) {
  size_t N = 0;
  const __m128i Zero = _mm_setzero_si128();
  const __m128i BaseV = _mm_set1_epi32(int(Base));
  for (int Half = 0; Half < 2; ++Half) {
    const unsigned M = (Keep >> (8 * Half)) & 0xFF;
    const __m128i Shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(PickTable.Shuffle[M]));
    const __m128i V = _mm_load_si128(reinterpret_cast<const __m128i*>(Value + 8 * Half));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + N), _mm_shuffle_epi8(V, Shuffle));
    const __m128i Lanes = _mm_add_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi16(short(8 * Half)));
    const __m128i Lane = _mm_shuffle_epi8(Lanes, Shuffle);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Off + N), _mm_add_epi32(_mm_unpacklo_epi16(Lane, Zero), BaseV));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Off + N + 4), _mm_add_epi32(_mm_unpackhi_epi16(Lane, Zero), BaseV));
    N += PickTable.Count[M];
  }
  return N;
}
#endif

// The way of picking units that the processor has.
TPick ChoosePick() {
#if defined(__GNUC__)
  if (__builtin_cpu_supports("ssse3")) return &PickShuffled;
#endif
  return &PickOneByOne;
}
#endif

}  // namespace

// Sequences of 2 to 6 bytes are read as the lead byte announces them. A broken sequence gives
// U+FFFF and the bytes after the lead are read again. Values beyond the 16-bit range give U+FFFF.
// Overlong forms and encoded surrogates give U+FFFD: read as what they spell, "E0 80 BC" would be
// a "<" that no filter of plain bytes sees, and "C0 80" a NUL.
ThtChar TBuffConvUTF8::NextChar() {
  // Most text is ASCII: one byte, one character.
  if (FPos < FEnd && uint32_t(FInitalCodePage - CP_UTF16LE) > 1u && *FPos < 0x80) return *FPos++;
  uint32_t B = GetNext();
  if (B < 0x80) return ThtChar(B);
  int More;
  uint32_t Value;
  if (B >= 0xC0 && B <= 0xDF) {
    More = 1;
    Value = B & 0x1F;
  } else if (B >= 0xE0 && B <= 0xEF) {
    More = 2;
    Value = B & 0x0F;
  } else if (B >= 0xF0 && B <= 0xF7) {
    More = 3;
    Value = B & 0x07;
  } else if (B >= 0xF8 && B <= 0xFB) {
    More = 4;
    Value = B & 0x03;
  } else if (B >= 0xFC && B <= 0xFD) {
    More = 5;
    Value = B & 0x01;
  } else {
    return 0xFFFF;  // a continuation byte as lead, FE, FF, or a unit beyond a byte
  }
  const uint8_t* AfterLead = FPos;
  for (int I = 0; I < More; ++I) {
    const uint8_t* Before = FPos;
    uint32_t C = GetNext();
    if (C == 0 && FPos == Before) {
      FPos = FEnd;  // cut off by the end of the input: the text ends
      return 0;
    }
    if (C < 0x80 || C > 0xBF) {
      FPos = AfterLead;
      return 0xFFFF;
    }
    Value = (Value << 6) | (C & 0x3F);
  }
  static constexpr uint32_t Least[] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
  if (Value < Least[More] || (Value >= 0xD800 && Value <= 0xDFFF)) return 0xFFFD;
  return Value > 0xFFFF ? 0xFFFF : ThtChar(Value);
}

// Mixed text gives a branch on the length of the next sequence no pattern to learn, so the
// sixteen bytes from P are taken together: their classes, whether all of them belong to
// well-formed sequences of one to three bytes, and the value a sequence would have at each of
// them, all at once, and the units picked out at the bytes that start one. Sixteen bytes that are
// not all well-formed are read by ContinueRun.
size_t TBuffConvUTF8::DecodeRun(ThtChar* Out, uint32_t* Off, size_t Max) {
#if defined(__SSE2__)
  if (UnitSize() == 1) {
    const uint8_t* const Start = FPos;
    const uint8_t* const E = FEnd;
    const uint8_t* P = Start;
    size_t N = 0;
    const __m128i Zero = _mm_setzero_si128();
    static const TPick Pick = ChoosePick();
    // While there are eighteen bytes (a sequence that starts in the sixteen may end two past them)
    // and room for seventeen units.
    while (Max - N > 16 && E - P >= 18) {
      const __m128i V0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
      const uint32_t Base = uint32_t(P - Start);
      const uint32_t Ascii = uint32_t(_mm_movemask_epi8(_mm_cmpgt_epi8(V0, Zero)));  // 0x01-0x7F
      if (Ascii == 0xFFFF) {
        CopyAscii16(P, Out + N, Off + N, Base);
        N += 16;
        P += 16;
        continue;
      }
      const __m128i V1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 1));
      const __m128i V2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 2));
      // As signed bytes: continuation bytes 0x80-0xBF are -128..-65, leads 0xC2-0xDF -62..-33 and
      // 0xE0-0xEF -32..-17.
      const __m128i Lead2V =
          _mm_and_si128(_mm_cmpgt_epi8(V0, _mm_set1_epi8(-63)), _mm_cmplt_epi8(V0, _mm_set1_epi8(-32)));
      const __m128i Lead3V =
          _mm_and_si128(_mm_cmpgt_epi8(V0, _mm_set1_epi8(-33)), _mm_cmplt_epi8(V0, _mm_set1_epi8(-16)));
      const __m128i ContBelow = _mm_set1_epi8(-64);
      const uint32_t Cont = uint32_t(_mm_movemask_epi8(_mm_cmplt_epi8(V0, ContBelow))) |
                            (uint32_t(_mm_movemask_epi8(_mm_cmplt_epi8(V2, ContBelow))) << 2);  // bits 0-17
      const uint32_t Lead2 = uint32_t(_mm_movemask_epi8(Lead2V)), Lead3 = uint32_t(_mm_movemask_epi8(Lead3V));
      // Where continuation bytes must be, and are.
      const uint32_t Need = ((Lead2 | Lead3) << 1) | (Lead3 << 2);
      // E0 needs a second byte from 0xA0 on (else overlong), ED one below 0xA0 (else a surrogate).
      const __m128i Low2 = _mm_cmplt_epi8(V1, _mm_set1_epi8(-96));
      const uint32_t Bad3 = uint32_t(
          _mm_movemask_epi8(_mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(V0, _mm_set1_epi8(char(0xE0))), Low2),
                                         _mm_andnot_si128(Low2, _mm_cmpeq_epi8(V0, _mm_set1_epi8(char(0xED)))))));
      const uint32_t Bad =
          ((Cont ^ Need) & 0xFFFF) | (Need & ~Cont) | (~(Cont | Ascii | Lead2 | Lead3) & 0xFFFF) | Bad3;
      if (Bad != 0) {
        // Up to sixteen units by the rules of NextChar.
        FPos = P;
        const size_t Before = N;
        N = ContinueRun(*this, Start, Out, Off, N, N + 16);
        if (N == Before) return N;  // the end
        P = FPos;
        continue;
      }
      // The value of a sequence at each byte, in sixteen-bit lanes, eight at a time.
      alignas(16) uint16_t Value[16];
      const __m128i Low5 = _mm_set1_epi16(0x1F), Low6 = _mm_set1_epi16(0x3F);
      for (int Half = 0; Half < 2; ++Half) {
        const __m128i B0 = Half ? _mm_unpackhi_epi8(V0, Zero) : _mm_unpacklo_epi8(V0, Zero);
        const __m128i B1 = Half ? _mm_unpackhi_epi8(V1, Zero) : _mm_unpacklo_epi8(V1, Zero);
        const __m128i B2 = Half ? _mm_unpackhi_epi8(V2, Zero) : _mm_unpacklo_epi8(V2, Zero);
        const __m128i M2 = Half ? _mm_unpackhi_epi8(Lead2V, Lead2V) : _mm_unpacklo_epi8(Lead2V, Lead2V);
        const __m128i M3 = Half ? _mm_unpackhi_epi8(Lead3V, Lead3V) : _mm_unpacklo_epi8(Lead3V, Lead3V);
        const __m128i Mid = _mm_slli_epi16(_mm_and_si128(B1, Low6), 6);
        const __m128i Two = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(B0, Low5), 6), _mm_and_si128(B1, Low6));
        const __m128i Three = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(B0, 12), Mid), _mm_and_si128(B2, Low6));
        const __m128i One = _mm_andnot_si128(_mm_or_si128(M2, M3), B0);
        _mm_store_si128(reinterpret_cast<__m128i*>(Value + 8 * Half),
                        _mm_or_si128(One, _mm_or_si128(_mm_and_si128(Two, M2), _mm_and_si128(Three, M3))));
      }
      // The units at the bytes that start a sequence.
      N += Pick(Value, ~Cont & 0xFFFF, Out + N, Off + N, Base);
      // A sequence that starts near the end takes up to two bytes after the sixteen.
      P += 16 + ((Need >> 16) & 1) + ((Need >> 17) & 1);
    }
    FPos = P;
    return ContinueRun(*this, Start, Out, Off, N, Max);
  }
#endif
  return DecodeRunOf(*this, Out, Off, Max);
}

}  // namespace quillon
