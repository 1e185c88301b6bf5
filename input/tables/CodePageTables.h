// The mapping tables of the single-byte and multi-byte code pages (generated sources).
#pragma once

namespace quillon {

// The 128 units for bytes 0x80-0xFF of a code page that has an upper-half table; nullptr otherwise.
const char16_t* FindHighMap(int CodePage);

}  // namespace quillon
