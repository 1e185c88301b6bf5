// The rounding rules layout depends on, in one place: every "Round", "Trunc" and "MulDiv" of the
// engine goes through these, so a result never depends on which helper a caller happened to use.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace quillon {

// A × B ÷ C with a 64-bit product, rounded half away from zero; -1 when C is 0 or the result does
// not fit in 32 bits (callers rely on that -1).
inline int32_t MulDiv(int32_t A, int32_t B, int32_t C) {
  if (C == 0) return -1;
  int64_t P = int64_t(A) * int64_t(B);
  int64_t Q = P / C;
  int64_t R = P % C;
  int64_t AbsR = R < 0 ? -R : R;
  int64_t AbsC = C < 0 ? -int64_t(C) : int64_t(C);
  if (2 * AbsR >= AbsC) Q += ((P < 0) != (C < 0)) ? -1 : 1;
  if (Q > std::numeric_limits<int32_t>::max() || Q < std::numeric_limits<int32_t>::min()) return -1;
  return int32_t(Q);
}

// Out-of-range values saturate instead of invoking undefined behaviour; NaN gives 0.
inline int32_t ClampToInt(long double V) {
  if (std::isnan(V)) return 0;
  if (V >= 2147483647.0L) return std::numeric_limits<int32_t>::max();
  if (V <= -2147483648.0L) return std::numeric_limits<int32_t>::min();
  return int32_t(V);
}

// Towards zero.
inline int32_t Trunc(long double V) { return ClampToInt(std::trunc(V)); }

// Half to even ("banker's rounding"): 2.5 gives 2, 3.5 gives 4.
inline int32_t Round(long double V) {
  if (std::isnan(V)) return 0;
  long double F = std::floor(V);
  long double D = V - F;
  if (D > 0.5L || (D == 0.5L && std::fmod(F, 2.0L) != 0)) F += 1;
  return ClampToInt(F);
}

// Lengths in layout stay within 2^24 pixels either way, so that the sums and differences of the
// handful of lengths that make up a box cannot overflow 32 bits. The special markers of box values
// (auto, unset) lie inside this range.
constexpr int MaxLayoutLength = 1 << 24;
inline int ClampLength(int64_t V) {
  return V > MaxLayoutLength ? MaxLayoutLength : (V < -MaxLayoutLength ? -MaxLayoutLength : int(V));
}

// Positions that accumulate (line after line, section after section) saturate at 2^30, so that a
// document of absurd heights stays finite and adding a few box lengths to a position cannot overflow.
constexpr int MaxLayoutPosition = 1 << 30;
inline int SatAdd(int A, int B) {
  const int64_t R = int64_t(A) + B;
  return R > MaxLayoutPosition ? MaxLayoutPosition : (R < -MaxLayoutPosition ? -MaxLayoutPosition : int(R));
}
// A real number of pixels held to the length range and rounded.
inline int RoundLength(double V) {
  if (!(V == V)) return 0;  // not a number
  if (V > MaxLayoutLength) return MaxLayoutLength;
  if (V < -MaxLayoutLength) return -MaxLayoutLength;
  return int(std::lround(V));
}

}  // namespace quillon
