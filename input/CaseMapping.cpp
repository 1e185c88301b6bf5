/*
 * Maps letter case one UTF-16 unit at a time through a two-level delta table, and for whole
 * strings also maps decoded surrogate pairs through a list of code point runs, writing the results
 * in place so the length does not change.
 */
#include "input/CaseMapping.h"

namespace quillon {

namespace {

using namespace casetables;

// Index selects a 256-entry block by the high byte of C. The block entry for the low byte is added
// to C and the sum is cast back to ThtChar.
inline ThtChar MapBmp(ThtChar C, const uint8_t* Index, const uint16_t (*Blocks)[256]) {
  return ThtChar(C + Blocks[Index[C >> 8]][C & 0xFF]);
}

// Linear scan in which the first run holding C wins and adds its signed Delta; otherwise C comes
// back unchanged.
uint32_t MapRuns(uint32_t C, const TCaseRun* Runs, size_t Count) {
  for (size_t I = 0; I < Count; ++I)
    if (C >= Runs[I].First && C <= Runs[I].Last) return uint32_t(int32_t(C) + Runs[I].Delta);
  return C;
}

ThtString MapText(ThtStringView S, const uint8_t* Index, const uint16_t (*Blocks)[256], const TCaseRun* Runs,
                  size_t RunCount) {
  ThtString R(S);
  for (size_t I = 0; I < R.size(); ++I) {
    const ThtChar C = R[I];
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < R.size() && R[I + 1] >= 0xDC00 && R[I + 1] <= 0xDFFF) {
      // For example, D801 DC00 gives 0x10000 + (1 << 10) + 0 = 0x10400. The mapped value is then
      // split back into the same two positions.
      const uint32_t Full = 0x10000 + ((uint32_t(C) - 0xD800) << 10) + (uint32_t(R[I + 1]) - 0xDC00);
      const uint32_t M = MapRuns(Full, Runs, RunCount) - 0x10000;
      R[I] = ThtChar(0xD800 + (M >> 10));
      R[++I] = ThtChar(0xDC00 + (M & 0x3FF));
    } else {
      R[I] = MapBmp(C, Index, Blocks);
    }
  }
  return R;
}

}  // namespace

ThtChar htTextLowerChar(ThtChar C) { return MapBmp(C, LowerIndex, LowerBlocks); }
ThtChar htTextUpperChar(ThtChar C) { return MapBmp(C, UpperIndex, UpperBlocks); }

ThtString htTextLowerCase(ThtStringView S) { return MapText(S, LowerIndex, LowerBlocks, LowerRuns, LowerRunCount); }
ThtString htTextUpperCase(ThtStringView S) { return MapText(S, UpperIndex, UpperBlocks, UpperRuns, UpperRunCount); }

}  // namespace quillon
