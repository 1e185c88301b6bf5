// Helpers the files of TProperties share: reading stored values and registering the caches that
// outlive a document.
#pragma once

#include <cstring>
#include <variant>

#include "style/HtmlFonts.h"
#include "style/StyleTypes.h"

namespace quillon::properties_internal {

// A stored value as a number, when it is one (an integer, a real, or a string of digits).
inline bool NumberOf(const TPropValue& V, double& D) {
  if (auto P = std::get_if<int32_t>(&V)) {
    D = *P;
    return true;
  }
  if (auto P = std::get_if<double>(&V)) {
    D = *P;
    return true;
  }
  return false;
}

bool IntegerOf(const TPropValue& V, int& I);
// Whether Value is the keyword Lower, in any case; no lower-case copy is made.
bool IsKeyword(ThtStringView Value, ThtStringView Lower);
bool IsBoldWeight(const TPropValue& V);

inline TColor ColorOf(const TPropValue& V, TColor Default) {
  if (auto P = std::get_if<int32_t>(&V)) return TColor(uint32_t(*P));
  return Default;
}

inline TPropValue ColorValue(TColor C) { return int32_t(uint32_t(C)); }

// Values equal as stored: a real number by its bits, so that 0 and -0 stay apart.
[[gnu::always_inline]] inline bool SameValue(const TPropValue& A, const TPropValue& B) {
  if (A.index() != B.index()) return false;
  switch (A.index()) {
    case 1: return *std::get_if<int32_t>(&A) == *std::get_if<int32_t>(&B);
    case 2: return std::memcmp(std::get_if<double>(&A), std::get_if<double>(&B), sizeof(double)) == 0;
    case 3: return *std::get_if<TPropString>(&A) == *std::get_if<TPropString>(&B);
    default: return true;
  }
}

bool SameFontInfo(const ThtFontInfo& A, const ThtFontInfo& B);

// A cache that outlives the document it was filled for registers how it is emptied
// (ReleaseStyleMemos); called once per cache, from its first use.
bool RegisterMemo(void (*Release)());

}  // namespace quillon::properties_internal
