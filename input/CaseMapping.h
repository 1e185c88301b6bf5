// Case mapping of text: the simple Unicode mappings, one character to one, so that positions in a
// mapped string are those of the original. Locale-independent, like the mapping of names in
// HtmlGlobals.h, which stays ASCII and Latin-1 so that no other letter can spell a tag name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/HtmlGlobals.h"

namespace quillon {

// Characters of the Basic Multilingual Plane (a surrogate maps to itself).
ThtChar htTextLowerChar(ThtChar C);
ThtChar htTextUpperChar(ThtChar C);
// Whole text, characters beyond the plane (surrogate pairs) included.
ThtString htTextLowerCase(ThtStringView S);
ThtString htTextUpperCase(ThtStringView S);

namespace casetables {
struct TCaseRun {
  uint32_t First, Last;
  int32_t Delta;
};
extern const uint8_t UpperIndex[256], LowerIndex[256];
extern const uint16_t UpperBlocks[][256], LowerBlocks[][256];
extern const TCaseRun UpperRuns[], LowerRuns[];
extern const size_t UpperRunCount, LowerRunCount;
}  // namespace casetables

}  // namespace quillon
