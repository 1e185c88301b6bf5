// The Chinese and Korean double-byte converters and the 94 x 94 set decoders they share.
#include "input/BuffConverters.h"
#include "input/tables/CodePageTables.h"

namespace quillon {

namespace {

inline ThtChar Lookup94(const char16_t* Map, uint32_t Row, uint32_t Col) {
  if (Row < 0x21 || Row > 0x7E || Col < 0x21 || Col > 0x7E) return 0xFFFD;
  return Map[(Row - 0x21) * 94 + (Col - 0x21)];
}

// Position of a GBK trail among the 190 (0x40-0x7E, 0x80-0xFE), or -1.
inline int GBKTrailIndex(uint32_t Trail) {
  if (Trail >= 0x40 && Trail <= 0x7E) return int(Trail - 0x40);
  if (Trail >= 0x80 && Trail <= 0xFE) return int(Trail - 0x41);
  return -1;
}

// Position of a Unified Hangul Code trail among 0x41-0x5A, 0x61-0x7A, 0x81-0xFE, or -1.
inline int UHCTrailIndex(uint32_t Trail) {
  if (Trail >= 0x41 && Trail <= 0x5A) return int(Trail - 0x41);
  if (Trail >= 0x61 && Trail <= 0x7A) return int(Trail - 0x61 + 26);
  if (Trail >= 0x81 && Trail <= 0xFE) return int(Trail - 0x81 + 52);
  return -1;
}

inline bool IsDigitByte(uint32_t B) { return B >= 0x30 && B <= 0x39; }

}  // namespace

ThtChar TBuffBaseConverter::GB2312DecodeChar(uint32_t Row, uint32_t Col) { return Lookup94(GB2312Map, Row, Col); }
ThtChar TBuffBaseConverter::KSC5601DecodeChar(uint32_t Row, uint32_t Col) { return Lookup94(KSC5601Map, Row, Col); }
ThtChar TBuffBaseConverter::JIS_X0208DecodeChar(uint32_t Row, uint32_t Col) { return Lookup94(JIS_X0208Map, Row, Col); }
ThtChar TBuffBaseConverter::JIS_X0212DecodeChar(uint32_t Row, uint32_t Col) { return Lookup94(JIS_X0212Map, Row, Col); }
ThtChar TBuffBaseConverter::CNS11643_1DecodeChar(uint32_t Row, uint32_t Col) {
  return Lookup94(CNS11643_1Map, Row, Col);
}
ThtChar TBuffBaseConverter::CNS11643_2DecodeChar(uint32_t Row, uint32_t Col) {
  return Lookup94(CNS11643_2Map, Row, Col);
}

// The table already holds GB 2312, the GBK extensions, the two GBK readings of 0xA1A4 and 0xA1AA,
// the small Roman numerals and the user-defined areas in the Private Use Area.
ThtChar TBuffBaseConverter::GBKDecodeChar(uint32_t Lead, uint32_t Trail) {
  int T = GBKTrailIndex(Trail);
  if (Lead < 0x81 || Lead > 0xFE || T < 0) return 0xFFFD;
  return GBKMap[(Lead - 0x81) * 190 + uint32_t(T)];
}

void TBuffConvDoubleByte::UpdateDecoder() {
  FDecoder = FCodePage == 51949 ? &KSC5601DecodeChar : &GB2312DecodeChar;
  FMap = FCodePage == 51949 ? KSC5601Map : GB2312Map;
}

void TBuffConvDoubleByte::Assign(const TBuffConverter& Source) {
  TBuffBaseConverter::Assign(Source);
  UpdateDecoder();
}

ThtChar TBuffConvDoubleByte::NextChar() {
  uint32_t B = GetNext();
  if (B <= 0x80) return ThtChar(B);
  if (B < 0xA1 || B > 0xFE) return 0xFFFD;
  uint32_t T = NextTrail(0x80);
  if (T == 0) return 0xFFFD;
  return FDecoder(B - 0x80, T - 0x80);
}

ThtChar TBuffConvIBM936::NextChar() {
  uint32_t B = GetNext();
  if (B < 0x80) return ThtChar(B);
  if (B == 0x80) return 0x20AC;
  uint32_t T = NextTrail();
  if (T == 0) return 0xFFFD;
  return PairOrGiveBack(GBKDecodeChar(B, T), T);
}

ThtChar TBuffConvGB18030::FourByteChar(uint32_t B1, uint32_t B2, uint32_t B3, uint32_t B4) const {
  uint32_t Index = (((B1 - 0x81) * 10 + (B2 - 0x30)) * 126 + (B3 - 0x81)) * 10 + (B4 - 0x30);
  // The last run whose first index is not above Index.
  int Lo = 0, Hi = GB18030RangeCount - 1, Found = -1;
  while (Lo <= Hi) {
    int Mid = (Lo + Hi) / 2;
    if (GB18030Uni_charset2uni_ranges[Mid].First <= Index) {
      Found = Mid;
      Lo = Mid + 1;
    } else {
      Hi = Mid - 1;
    }
  }
  if (Found < 0) return 0xFFFD;
  const TGB18030Range& R = GB18030Uni_charset2uni_ranges[Found];
  return Index <= R.Last ? ThtChar(R.Base + (Index - R.First)) : ThtChar(0xFFFD);
}

ThtChar TBuffConvGB18030::NextChar() {
  uint32_t B = GetNext();
  if (B < 0x80) return ThtChar(B);
  if (B >= 0x81 && B <= 0xFE) {
    const uint8_t* AfterLead = FPos;
    uint32_t B2 = GetNext();
    if (IsDigitByte(B2)) {
      uint32_t B3 = GetNext(), B4 = GetNext();
      if (B3 >= 0x81 && B3 <= 0xFE && IsDigitByte(B4)) {
        // Four-byte codes from lead 0x85 on lie outside the Basic Multilingual Plane (or are
        // unassigned): one replacement for the whole code rather than one per byte pair.
        return B <= 0x84 ? FourByteChar(B, B2, B3, B4) : ThtChar(0xFFFD);
      }
    }
    FPos = AfterLead;
  }
  uint32_t T = NextTrail();
  if (T == 0) return 0xFFFD;
  if (B == 0xA2 || B == 0xA8 || B == 0xA9 || B == 0xFE) {
    int TI = GBKTrailIndex(T);
    if (TI >= 0) {
      int Row = B == 0xA2 ? 0 : B == 0xA8 ? 1 : B == 0xA9 ? 2 : 3;
      if (ThtChar Add = GB18030AddMap[Row * 190 + TI]) return Add;
    }
  }
  return PairOrGiveBack(GBKDecodeChar(B, T), T);
}

ThtChar TBuffConvHangeul949::NextChar() {
  uint32_t B = GetNext();
  if (B < 0x80) return ThtChar(B);
  if (B >= 0x81 && B <= 0xA0) {
    uint32_t T = NextTrail();
    if (T == 0) return 0xFFFD;
    int TI = UHCTrailIndex(T);
    return PairOrGiveBack(TI < 0 ? ThtChar(0xFFFD) : UHC_1Map[(B - 0x81) * 178 + uint32_t(TI)], T);
  }
  if (B >= 0xA1 && B <= 0xFD) {
    uint32_t T = NextTrail();
    if (T == 0) return 0xFFFD;
    if (T >= 0xA1 && T <= 0xFE) {
      if (B == 0xA2 && T == 0xE8) return 0xFFFD;  // not in Windows-949
      return KSC5601DecodeChar(B - 0x80, T - 0x80);
    }
    // The second extension table runs through lead 0xC6: its trails 0x41-0x52 are the last
    // Hangul syllables of the code.
    int TI = UHCTrailIndex(T);
    if (B <= 0xC6 && TI >= 0 && TI < 84) return PairOrGiveBack(UHC_2Map[(B - 0xA1) * 84 + uint32_t(TI)], T);
    return PairOrGiveBack(0xFFFD, T);
  }
  if (B == 0xFE) {
    uint32_t T = NextTrail(0x80);
    // User-defined characters; other trails would land among the surrogates.
    return (T >= 0xA1 && T <= 0xFE) ? ThtChar(0xE000 + (T - 0xA1)) : ThtChar(0xFFFD);
  }
  return 0xFFFD;
}

ThtChar TBuffConvBig5CP950::NextChar() {
  uint32_t B = GetNext();
  if (B < 0x80) return ThtChar(B);
  if (B < 0xA1 || B > 0xF9) return 0xFFFD;
  uint32_t T = NextTrail();
  if (T == 0) return 0xFFFD;
  uint32_t TI;
  if (T >= 0x40 && T <= 0x7E)
    TI = T - 0x40;
  else if (T >= 0xA1 && T <= 0xFE)
    TI = T - 0xA1 + 63;
  else
    return PairOrGiveBack(0xFFFD, T);
  return PairOrGiveBack(CP950Map[(B - 0xA1) * 157 + TI], T);
}

}  // namespace quillon
