// Character references ("&amp;", "&#38;", "&#x26;"), decoded from any source of characters.
#pragma once

#include "input/BuffConverters.h"
#include "html/HtmlSymbols.h"

namespace quillon {

// The text a reference value stands for. Numeric references 127-159 are bytes in the document's
// code page (so "&#150;" is an en dash in a Windows-1252 page); where that page has no character
// there or only the control character itself (Unicode and Latin-1 pages), they are read as
// Windows-1252, which is what pages that write them mean. Values above the 16-bit range give a
// surrogate pair. The units go to Out; the result is their count, one or two.
inline size_t ConvertReferenceValue(uint32_t N, bool Numeric, int CodePage, ThtChar (&Out)[2]) {
  if (N == 9) {
    Out[0] = SpcChar;
  } else if (N < 32) {
    Out[0] = u'?';
  } else if (Numeric && N >= 127 && N <= 159) {
    ThtChar C = TBuffBaseConverter::MultiByteToWideCharDecodeChar(N, CodePage);
    if (C == 0xFFFD || C == 0 || C == N) C = TBuffBaseConverter::MultiByteToWideCharDecodeChar(N, 1252);
    Out[0] = (C == 0xFFFD || C == 0) ? ThtChar(N) : C;
  } else if (N > 0x10FFFF) {
    Out[0] = ThtChar(0xFFFD);
  } else if (N > 0xFFFF) {
    N -= 0x10000;
    Out[0] = ThtChar(0xD800 + (N >> 10));
    Out[1] = ThtChar(0xDC00 + (N & 0x3FF));
    return 2;
  } else {
    Out[0] = ThtChar(N);
  }
  return 1;
}
inline ThtString ConvertReferenceValue(uint32_t N, bool Numeric, int CodePage) {
  ThtChar Units[2];
  return ThtString(Units, ConvertReferenceValue(N, Numeric, CodePage, Units));
}

inline int HexDigitValue(ThtChar C) {
  if (C >= u'0' && C <= u'9') return C - u'0';
  if (C >= u'a' && C <= u'f') return C - u'a' + 10;
  if (C >= u'A' && C <= u'F') return C - u'A' + 10;
  return -1;
}

// The value of C as a digit of a numeric reference in Base (10 or 16), -1 for none.
inline int ReferenceDigitValue(ThtChar C, uint32_t Base) {
  return Base == 16 ? HexDigitValue(C) : (IsDigit(C) ? C - u'0' : -1);
}

// N with the digit D after it. Too many digits saturate rather than wrap.
inline uint32_t AppendReferenceDigit(uint32_t N, int D, uint32_t Base) {
  return N > (0x7FFFFFFFu - uint32_t(D)) / Base ? 0x7FFFFFFFu : N * Base + uint32_t(D);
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
    uint32_t Base = 10;
    if (In.Cur() == u'x' || In.Cur() == u'X') {
      Base = 16;
      Literal += In.Cur();
      In.Advance();
    }
    uint32_t N = 0;
    bool Any = false;
    for (;;) {
      int D = ReferenceDigitValue(In.Cur(), Base);
      if (D < 0) break;
      Any = true;
      N = AppendReferenceDigit(N, D, Base);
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

// The reference whose "&" comes just before A, when it is all in A and in one of its common
// complete forms: "&#digits;", "&#xdigits;", or "&name;" of a known entity (EntityValue gives the
// value of a name, -1 for an unknown one, and is told whether eight units may be read from the
// name's start). Its text goes to Units, Count of them, as DecodeCharReference would give it; the
// result is the number of units of A it takes, its ";" included. 0 for anything else, which is
// left to DecodeCharReference.
template <class F>
size_t ScanCharReference(ThtStringView A, int CodePage, F EntityValue, ThtChar (&Units)[2], size_t& Count) {
  if (!A.empty() && A[0] == u'#') {
    size_t I = 1;
    uint32_t Base = 10;
    if (I < A.size() && (A[I] == u'x' || A[I] == u'X')) {
      Base = 16;
      ++I;
    }
    const size_t First = I;
    uint32_t N = 0;
    for (int D; I < A.size() && (D = ReferenceDigitValue(A[I], Base)) >= 0; ++I) N = AppendReferenceDigit(N, D, Base);
    if (I == First || I >= A.size() || A[I] != u';') return 0;
    Count = ConvertReferenceValue(N, true, CodePage, Units);
    return I + 1;
  }
  // A name as long as DecodeCharReference reads one.
  size_t L = 0;
  while (L < 11 && L < A.size() && (IsAsciiLetter(A[L]) || IsDigit(A[L]))) ++L;
  if (L == 0 || L >= A.size() || A[L] != u';') return 0;
  const int V = EntityValue(A.substr(0, L), A.size() >= 8);
  if (V < 0) return 0;
  Count = ConvertReferenceValue(uint32_t(V), false, CodePage, Units);
  return L + 1;
}

}  // namespace quillon
