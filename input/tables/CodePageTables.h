// The mapping tables of the single-byte and multi-byte code pages (generated sources).
// U+FFFD marks a position the code page leaves undefined.
#pragma once

#include <cstdint>

namespace quillon {

// The 128 units for bytes 0x80-0xFF of a code page that has an upper-half table; nullptr otherwise.
const char16_t* FindHighMap(int CodePage);
// The 96 units for bytes 0xA0-0xFF of an ISO 8859 page with a table; nullptr otherwise.
const char16_t* FindIsoMap(int CodePage);
// All 256 units of a page the per-byte conversion serves; nullptr when it has no such table.
const char16_t* FindByteMap(int CodePage);

// Estonian 922 where it differs from Latin-1: bytes 0xA0-0xAF, 0xD0-0xDF and 0xF0-0xFF.
extern const char16_t CP922_1Map[16];
extern const char16_t CP922_2Map[16];
extern const char16_t CP922_3Map[16];

// 94 x 94 sets, indexed (row - 0x21) * 94 + (column - 0x21).
extern const char16_t GB2312Map[8836];
extern const char16_t KSC5601Map[8836];
extern const char16_t JIS_X0208Map[8836];
extern const char16_t JIS_X0212Map[8836];
extern const char16_t CNS11643_1Map[8836];
extern const char16_t CNS11643_2Map[8836];

// GBK as Windows-936 reads it: leads 0x81-0xFE by 190 trails (0x40-0x7E, 0x80-0xFE).
extern const char16_t GBKMap[23940];
// GB 18030 where it differs from GBK in rows 0xA2, 0xA8, 0xA9 and 0xFE (190 trails each); 0: no
// addition.
extern const char16_t GB18030AddMap[760];
// Runs of four-byte codes in the Basic Multilingual Plane: linear indexes First..Last map to
// Base + (index - First).
struct TGB18030Range {
  uint16_t First, Last, Base;
};
extern const TGB18030Range GB18030Uni_charset2uni_ranges[];
extern const int GB18030RangeCount;

// Unified Hangul Code: leads 0x81-0xA0 by 178 trails, and leads 0xA1-0xC6 by the 84 trails below
// 0xA1 (0x41-0x5A, 0x61-0x7A, 0x81-0xA0).
extern const char16_t UHC_1Map[5696];
extern const char16_t UHC_2Map[3192];

// Windows-932 double bytes: leads 0x81-0x9F and 0xE0-0xFC by 188 trails (0x40-0x7E, 0x80-0xFC).
extern const char16_t CP932Map[11280];

// Big5 with the Windows-950 additions: leads 0xA1-0xF9 by 157 trails (0x40-0x7E, 0xA1-0xFE).
extern const char16_t CP950Map[13973];

}  // namespace quillon
