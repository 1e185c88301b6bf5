// Character references ("&amp;", "&#38;", "&#x26;"), decoded from any source of characters.
#pragma once

#include "input/BuffConverters.h"
#include "html/HtmlSymbols.h"

namespace quillon {

// The text a reference value stands for. Numeric references 127-159 are bytes in the document's
// code page (so "&#150;" is an en dash in a Windows-1252 page); where that page has no character
// there or only the control character itself (Unicode and Latin-1 pages), they are read as
// Windows-1252, which is what pages that write them mean. Values above the 16-bit range give a
// surrogate pair.
inline ThtString ConvertReferenceValue(uint32_t N, bool Numeric, int CodePage) {
  if (N == 9) return ThtString(1, SpcChar);
  if (N < 32) return u"?";
  if (Numeric && N >= 127 && N <= 159) {
    ThtChar C = TBuffBaseConverter::MultiByteToWideCharDecodeChar(N, CodePage);
    if (C == 0xFFFD || C == 0 || C == N) C = TBuffBaseConverter::MultiByteToWideCharDecodeChar(N, 1252);
    return ThtString(1, (C == 0xFFFD || C == 0) ? ThtChar(N) : C);
  }
  if (N > 0x10FFFF) return ThtString(1, ThtChar(0xFFFD));
  if (N > 0xFFFF) {
    N -= 0x10000;
    return ThtString{ThtChar(0xD800 + (N >> 10)), ThtChar(0xDC00 + (N & 0x3FF))};
  }
  return ThtString(1, ThtChar(N));
}

inline int HexDigitValue(ThtChar C) {
  if (C >= u'0' && C <= u'9') return C - u'0';
  if (C >= u'a' && C <= u'f') return C - u'a' + 10;
  if (C >= u'A' && C <= u'F') return C - u'A' + 10;
  return -1;
}

// Src has Cur() (the current character, 0 at the end) and Advance(). Precondition: Cur() is "&".
// Afterwards Cur() is the first character after the reference. What is not recognised comes back
// as the literal text read. InAttribute: a named reference without its ";" that runs on into "=",
// a letter or a digit stays as written, so query strings in URLs ("?id=1&section=2") survive.
template <class Src>
ThtString DecodeCharReference(Src& In, int CodePage, bool InAttribute = false) {
  ThtString Literal(1, AmperChar);
  In.Advance();
  if (In.Cur() == u'#') {
    Literal += In.Cur();
    In.Advance();
    int Base = 10;
    if (In.Cur() == u'x' || In.Cur() == u'X') {
      Base = 16;
      Literal += In.Cur();
      In.Advance();
    }
    uint32_t N = 0;
    bool Any = false;
    for (;;) {
      int D = Base == 16 ? HexDigitValue(In.Cur()) : (IsDigit(In.Cur()) ? In.Cur() - u'0' : -1);
      if (D < 0) break;
      Any = true;
      // Too many digits saturate rather than wrap.
      N = N > (0x7FFFFFFFu - uint32_t(D)) / uint32_t(Base) ? 0x7FFFFFFFu : N * uint32_t(Base) + uint32_t(D);
      Literal += In.Cur();
      In.Advance();
    }
    if (!Any) return Literal;
    ThtString R = ConvertReferenceValue(N, true, CodePage);
    if (In.Cur() == u';') In.Advance();
    return R;
  }
  ThtString Name;
  while (Name.size() < 11 && (IsAsciiLetter(In.Cur()) || IsDigit(In.Cur()))) {
    Name += In.Cur();
    Literal += In.Cur();
    In.Advance();
  }
  int Value;
  if (!Name.empty() && FindEntity(Name, Value)) {
    if (In.Cur() == u';') {
      In.Advance();
      return ConvertReferenceValue(uint32_t(Value), false, CodePage);
    }
    // Without ";" only the Latin-1 names are taken ("&copy" works, "&hellip" stays as written).
    if (Value <= 255 && !(InAttribute && (In.Cur() == u'=' || IsAsciiLetter(In.Cur()) || IsDigit(In.Cur()))))
      return ConvertReferenceValue(uint32_t(Value), false, CodePage);
    return Literal;
  }
  // The longest known prefix of at least two characters: "&copyx" is a copyright sign and "x". In
  // an attribute the rest of the name follows it, so it stays as written.
  if (InAttribute) return Literal;
  for (size_t Len = Name.size() > 0 ? Name.size() - 1 : 0; Len >= 2; --Len)
    if (FindEntity(ThtStringView(Name).substr(0, Len), Value))
      return ConvertReferenceValue(uint32_t(Value), false, CodePage) + Literal.substr(1 + Len);
  return Literal;
}

}  // namespace quillon
