// Shift_JIS (Windows-932) and EUC-JP.
#include <array>

#include "input/BuffConverters.h"
#include "input/tables/CodePageTables.h"

namespace quillon {

ThtChar TBuffConvShiftJis932::NextChar() {
  uint32_t B = GetNext();
  if (B <= 0x80 || B == 0xA0 || B == 0xEB || B == 0xEC || B == 0xEF || B >= 0xFD) return ThtChar(B);
  if (B >= 0xA1 && B <= 0xDF) return ThtChar(B + 0xFEC0);  // half-width katakana
  // A lead byte: 0x81-0x9F, 0xE0-0xEA, 0xED, 0xEE, 0xF0-0xFC. The table holds JIS X 0208 by the
  // Shift_JIS rule, the NEC and IBM extensions and the user-defined characters from U+E000.
  uint32_t T = NextTrail();
  if (T == 0) return 0xFFFD;
  if (T >= 0x40 && T <= 0xFC && T != 0x7F) {
    uint32_t Row = B < 0xA0 ? B - 0x81 : B - 0xC1;
    uint32_t Col = T < 0x7F ? T - 0x40 : T - 0x41;
    ThtChar C = CP932Map[Row * 188 + Col];
    if (C != 0xFFFD) return C;
  }
  if (T < 0x80) return PairOrGiveBack(0xFFFD, T);
  return ThtChar(B);  // a trail beyond ASCII stays consumed
}

namespace {

// PairChar for every lead row (row 0: a byte that leads nothing) and every trail byte, laid out once:
// a pair is then one look-up, without the tests of its trail.
struct TSjisPairs {
  std::array<ThtChar, 61 * 256> Char{};
};

const ThtChar* SjisPairTable() {
  static const TSjisPairs Pairs = [] {
    TSjisPairs R;
    for (uint32_t Lead = 1; Lead <= 60; ++Lead)
      for (uint32_t Trail = 0; Trail < 256; ++Trail)
        R.Char[Lead * 256 + Trail] = TBuffConvShiftJis932::PairChar(Lead, Trail);
    return R;
  }();
  return Pairs.Char.data();
}

}  // namespace

// Byte by byte, as DecodeRunOf does, but with the tests in the order of how often text has them:
// ASCII, a pair (one look-up; where it gives nothing, the rules of NextChar), half-width katakana.
size_t TBuffConvShiftJis932::DecodeRun(ThtChar* Out, uint32_t* Off, size_t Max) {
  if (UnitSize() != 1) return DecodeRunOf(*this, Out, Off, Max);
  const ThtChar* const Pairs = SjisPairTable();
  const uint8_t* const Start = FPos;
  const uint8_t* const E = FEnd;
  const uint8_t* P = Start;
  size_t N = 0;
  while (N < Max && P < E) {
    const uint32_t B = *P;
    if (B - 1 < 0x7F) {
      const size_t K = CopyAscii(P, E, Out + N, Off + N, uint32_t(P - Start), Max - N);
      N += K;
      P += K;
      continue;
    }
    if (E - P >= 2) {
      if (const ThtChar D = Pairs[SjisLeadRow[B] * 256u + P[1]]) {
        Out[N] = D;
        Off[N++] = uint32_t(P - Start);
        P += 2;
        continue;
      }
    }
    if (B - 0xA1 < 0x3F) {
      Out[N] = ThtChar(B + 0xFEC0);
      Off[N++] = uint32_t(P - Start);
      ++P;
      continue;
    }
    // Anything else by the rules of NextChar.
    FPos = P;
    const size_t Before = N;
    N = ContinueRun(*this, Start, Out, Off, N, N + 1);
    if (N == Before) return N;  // the end
    P = FPos;
  }
  FPos = P;
  return ContinueRun(*this, Start, Out, Off, N, Max);
}

ThtChar TBuffConvEUC_JP::NextChar() {
  uint32_t B = GetNext();
  if (B < 0x80) return ThtChar(B);
  if (B == 0x8E) {
    uint32_t T = NextTrail(0x80);
    return T == 0 ? ThtChar(0xFFFD) : JIS_X0201DecodeChar(T, FCodePage);
  }
  if (B == 0x8F) {
    uint32_t B1 = NextTrail(0x80);
    if (B1 == 0) return 0xFFFD;
    uint32_t B2 = NextTrail(0x80);
    if (B2 < 0xA1 || B2 > 0xFE) return 0xFFFD;
    if (B1 >= 0xA1 && B1 <= 0xF4) return JIS_X0212DecodeChar(B1 - 0x80, B2 - 0x80);
    if (B1 >= 0xF5 && B1 <= 0xFE) return ThtChar(0xE3AC + (B1 - 0xF5) * 94 + (B2 - 0xA1));
    return 0xFFFD;
  }
  if (B >= 0xA1 && B <= 0xF4) {
    uint32_t T = NextTrail(0x80);
    return T == 0 ? ThtChar(0xFFFD) : JIS_X0208DecodeChar(B - 0x80, T - 0x80);
  }
  if (B >= 0xF5 && B <= 0xFE) {
    uint32_t T = NextTrail(0x80);
    return (T >= 0xA1 && T <= 0xFE) ? ThtChar(0xE000 + (B - 0xF5) * 94 + (T - 0xA1)) : ThtChar(0xFFFD);
  }
  return 0xFFFD;
}

}  // namespace quillon
