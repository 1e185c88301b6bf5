/*
 * Decodes single bytes of the 8-bit code pages into UTF-16 units, with U+FFFD where a page leaves
 * a byte undefined. MultiByteToWideCharDecodeChar resolves the page number, then tries byte
 * tables, identity pages and finally a page's own function from OwnDecoder. The converter classes
 * turn these into a precomputed byte map on Assign, so the map follows the code page copied from
 * the source.
 */
#include "input/BuffConverters.h"
#include "input/tables/CodePageTables.h"

namespace quillon {

// Only 0x00-0x7F are defined; every byte from 0x80 up gives U+FFFD.
ThtChar TBuffBaseConverter::ASCIIDecodeChar(uint32_t B, int) { return B >= 0x80 ? 0xFFFD : ThtChar(B); }

ThtChar TBuffBaseConverter::JIS_X0201DecodeChar(uint32_t B, int) {
  // The two ASCII-range exceptions are tested before the pass-through below 0x80, or 0x5C and 0x7E
  // would read as backslash and tilde.
  if (B == 0x5C) return 0x00A5;
  if (B == 0x7E) return 0x203E;
  // Half-width katakana by a fixed offset: 0xA1 + 0xFEC0 = U+FF61, and 0xDF gives U+FF9F.
  if (B >= 0xA1 && B <= 0xDF) return ThtChar(B + 0xFEC0);
  if (B < 0x80) return ThtChar(B);
  return 0xFFFD;
}

ThtChar TBuffBaseConverter::Latin1EuroDecodeChar(uint32_t B, int) {
  if (B < 0x80) return ThtChar(B);
  // Only 0xD5 differs from page 850; ASCII is answered without the table lookup.
  if (B == 0xD5) return 0x20AC;
  return MultiByteToWideCharDecodeChar(B, 850);
}

ThtChar TBuffBaseConverter::ISO8859_5DecodeChar(uint32_t B, int) {
  // Controls, NBSP and soft hyphen keep their Latin-1 values; the Cyrillic rest shifts by 0x360,
  // so 0xB0 gives U+0410.
  if (B <= 0xA0 || B == 0xAD) return ThtChar(B);
  if (B == 0xF0) return 0x2116;
  if (B == 0xFD) return 0x00A7;
  return ThtChar(B + 0x360);
}

ThtChar TBuffBaseConverter::ISO8859_6DecodeChar(uint32_t B, int) {
  if (B <= 0xA0 || B == 0xA4 || B == 0xAD) return ThtChar(B);
  // Only these Arabic positions are defined, shifted by 0x560: 0xC7 gives U+0627.
  if (B == 0xAC || B == 0xBB || B == 0xBF || (B >= 0xC1 && B <= 0xDA) || (B >= 0xE0 && B <= 0xF2))
    return ThtChar(B + 0x560);
  return 0xFFFD;
}

// 0xA4 and 0xA5 follow the 2003 edition (euro and drachma signs); 0xAE, undefined in every
// edition, gives U+FFFD.
ThtChar TBuffBaseConverter::ISO8859_7DecodeChar(uint32_t B, int) {
  switch (B) {
    case 0xA1: return 0x2018;
    case 0xA2: return 0x2019;
    case 0xAF: return 0x2015;
    case 0xD2:
    case 0xFF: return 0xFFFF;
    case 0xA4: return 0x20AC;
    case 0xA5: return 0x20AF;
    case 0xAE: return 0xFFFD;
    case 0xA3:
    case 0xAB:
    case 0xAC:
    case 0xAD:
    case 0xB7:
    case 0xBB:
    case 0xBD: return ThtChar(B);
    default: break;
  }
  // Positions shared with Latin-1 pass through; the Greek letters shift by 0x2D0, so 0xC1 gives
  // U+0391.
  if (B <= 0xA0 || (B >= 0xA6 && B <= 0xA9) || (B >= 0xB0 && B <= 0xB3)) return ThtChar(B);
  return ThtChar(B + 0x2D0);
}

ThtChar TBuffBaseConverter::ISO8859_8DecodeChar(uint32_t B, int) {
  // Undefined positions are caught first, so the ranges below never see them.
  if (B == 0xA1 || (B >= 0xBF && B <= 0xDE) || (B >= 0xFB && B <= 0xFF)) return 0xFFFD;
  if (B == 0xAA) return 0x00D7;
  if (B == 0xAF) return 0x203E;
  if (B == 0xBA) return 0x00F7;
  if (B == 0xDF) return 0x2017;
  // Hebrew letters: 0xE0 + 0x4F0 = U+05D0.
  if (B >= 0xE0 && B <= 0xFA) return ThtChar(B + 0x4F0);
  return ThtChar(B);
}

ThtChar TBuffBaseConverter::ISO8859_9DecodeChar(uint32_t B, int) {
  // Latin-1 except six Turkish letters; every other byte is its own code point.
  switch (B) {
    case 0xD0: return 0x011E;
    case 0xDD: return 0x0130;
    case 0xDE: return 0x015E;
    case 0xF0: return 0x011F;
    case 0xFD: return 0x0131;
    case 0xFE: return 0x015F;
    default: return ThtChar(B);
  }
}

ThtChar TBuffBaseConverter::ISO8859_11DecodeChar(uint32_t B, int) {
  if (B <= 0xA0) return ThtChar(B);
  // Thai by offset: 0xA1 + 0xD60 = U+0E01; 0xDB-0xDE and 0xFC-0xFF are undefined.
  if ((B >= 0xA1 && B <= 0xDA) || (B >= 0xDF && B <= 0xFB)) return ThtChar(B + 0xD60);
  return 0xFFFD;
}

ThtChar TBuffBaseConverter::ISO8859_15DecodeChar(uint32_t B, int) {
  switch (B) {
    case 0xA4: return 0x20AC;
    case 0xA6: return 0x0160;
    case 0xA8: return 0x0161;
    case 0xB4: return 0x017D;
    case 0xB8: return 0x017E;
    case 0xBC: return 0x0152;
    case 0xBD: return 0x0153;
    case 0xBE: return 0x0178;
    default: return ThtChar(B);
  }
}

ThtChar TBuffBaseConverter::CP922EstonianDecodeChar(uint32_t B, int) {
  // Each 16-entry table covers one row where the page differs from Latin-1, indexed from the row's
  // first byte.
  if (B >= 0xA0 && B <= 0xAF) return CP922_1Map[B - 0xA0];
  if (B >= 0xD0 && B <= 0xDF) return CP922_2Map[B - 0xD0];
  if (B >= 0xF0 && B <= 0xFF) return CP922_3Map[B - 0xF0];
  return ThtChar(B);
}

int ResolveSystemCodePage(int CodePage) {
  switch (CodePage) {
    case 0: return 1252;
    case 1: return 437;
    case 2: return 10000;
    default: return CodePage;
  }
}

// The pages with a decoding function of their own; nullptr for the rest.
static TBuffBaseConverter::TBuffSingleByteDecoder OwnDecoder(int CodePage) {
  switch (CodePage) {
    case 858: return &TBuffBaseConverter::Latin1EuroDecodeChar;
    case 922: return &TBuffBaseConverter::CP922EstonianDecodeChar;
    case 28595: return &TBuffBaseConverter::ISO8859_5DecodeChar;
    case 28596: return &TBuffBaseConverter::ISO8859_6DecodeChar;
    case 28597: return &TBuffBaseConverter::ISO8859_7DecodeChar;
    case 28598: return &TBuffBaseConverter::ISO8859_8DecodeChar;
    case 28599: return &TBuffBaseConverter::ISO8859_9DecodeChar;
    case 28601: return &TBuffBaseConverter::ISO8859_11DecodeChar;
    case 28605: return &TBuffBaseConverter::ISO8859_15DecodeChar;
    default: return nullptr;
  }
}

ThtChar TBuffBaseConverter::MultiByteToWideCharDecodeChar(uint32_t B, int CodePage) {
  // Zero is answered before the mask so the end of input still reads as 0; the mask keeps table
  // indexes within 0-255.
  if (B == 0) return 0;
  B &= 0xFF;
  int CP = ResolveSystemCodePage(CodePage);
  // The order decides which wins: a full 256-entry table, identity pages, a 128-entry table from
  // 0x80, a 96-entry table from 0xA0, then a page's own function.
  if (const char16_t* Map = FindByteMap(CP)) return Map[B];
  if (CP == 28591 || CP == 1200 || CP == 1201) return ThtChar(B);
  if (const char16_t* Map = FindHighMap(CP)) return B < 0x80 ? ThtChar(B) : Map[B - 0x80];
  if (const char16_t* Map = FindIsoMap(CP)) return B < 0xA0 ? ThtChar(B) : Map[B - 0xA0];
  if (TBuffSingleByteDecoder Decoder = OwnDecoder(CP)) return Decoder(B, CP);
  // Unknown pages and the multi-byte ones: most pages agree with ASCII below 0x80; no single byte
  // above it means anything on its own.
  return B < 0x80 ? ThtChar(B) : ThtChar(0xFFFD);
}

// All 256 entries are built once here, so a later change of FCodePage needs another call.
void TBuffConvSingleByte::UpdateDecoder() {
  TBuffSingleByteDecoder Own = OwnDecoder(FCodePage);
  FDecoder = Own ? Own : &MultiByteToWideCharDecodeChar;
  for (uint32_t B = 0; B < 256; ++B) FMap[B] = FDecoder(B, FCodePage);
}

void TBuffConvSingleByte::Assign(const TBuffConverter& Source) {
  // The base Assign copies the code page first, so the map is rebuilt for the source's page.
  TBuffBaseConverter::Assign(Source);
  UpdateDecoder();
}

void TBuffConvHighMap::UpdateMap() {
  // The 128 entries cover bytes 0x80-0xFF only.
  const char16_t* Map = FindHighMap(FCodePage);
  if (Map)
    std::copy(Map, Map + 128, FMap.begin());
  else
    FMap.fill(0xFFFD);  // not zero: a zero unit would end the document at the first high byte
}

void TBuffConvHighMap::Assign(const TBuffConverter& Source) {
  TBuffConverter::Assign(Source);
  UpdateMap();
}

void TBuffConvIsoMap::UpdateMap() {
  // The 96 entries cover bytes 0xA0-0xFF only.
  const char16_t* Map = FindIsoMap(FCodePage);
  if (Map)
    std::copy(Map, Map + 96, FMap.begin());
  else
    FMap.fill(0xFFFD);
}

void TBuffConvIsoMap::Assign(const TBuffConverter& Source) {
  TBuffConverter::Assign(Source);
  UpdateMap();
}

// FIXME: no mapping of Europa 3 (29001) is at hand; until one is, its ASCII half reads as ASCII
// and the upper half as U+FFFD rather than as zeros, which would end the document.
void TBuffConvSingleByteMap::UpdateMap() {
  if (const char16_t* Map = FindByteMap(FCodePage)) {
    std::copy(Map, Map + 256, FMap.begin());
    return;
  }
  for (uint32_t B = 0; B < 256; ++B) FMap[B] = B < 0x80 ? ThtChar(B) : ThtChar(0xFFFD);
}

void TBuffConvSingleByteMap::Assign(const TBuffConverter& Source) {
  TBuffConverter::Assign(Source);
  UpdateMap();
}

}  // namespace quillon
