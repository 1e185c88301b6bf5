/*
 * Locale-independent case mapping, trimming and comparison of 16-bit strings, plus conversions
 * between UTF-16 and UTF-8 or Latin-1. Malformed UTF-8 input becomes U+FFFD rather than an error.
 * The last two functions raise EOutOfResources.
 */
#include "input/HtmlGlobals.h"

namespace quillon {

// Latin-1 letters map by the same offset as ASCII ones, except the multiplication and division
// signs and the letters whose other case lies outside Latin-1 (sharp s, y with diaeresis).
ThtChar htLowerChar(ThtChar C) {
  if (C >= u'A' && C <= u'Z') return C + 32;
  // 0xC9 (capital E acute) becomes 0xE9, using the same offset of 32 as ASCII.
  if (C >= 0xC0 && C <= 0xDE && C != 0xD7) return C + 32;
  return C;
}

ThtChar htUpperChar(ThtChar C) {
  if (C >= u'a' && C <= u'z') return C - 32;
  if (C >= 0xE0 && C <= 0xFE && C != 0xF7) return C - 32;
  return C;
}

ThtString htLowerCase(ThtStringView Str) {
  ThtString R(Str);
  for (auto& C : R) C = htLowerChar(C);
  return R;
}

ThtString htUpperCase(ThtStringView Str) {
  ThtString R(Str);
  for (auto& C : R) C = htUpperChar(C);
  return R;
}

ThtString htTrim(ThtStringView Str) {
  // Characters at or below the space include tabs, line ends and other control codes. A string
  // made only of those gives an empty result, because the second loop stops at B.
  size_t B = 0, E = Str.size();
  while (B < E && Str[B] <= SpcChar) ++B;
  while (E > B && Str[E - 1] <= SpcChar) --E;
  return ThtString(Str.substr(B, E - B));
}

int htCompareString(ThtStringView S1, ThtStringView S2) {
  // Compares by 16-bit code unit, not by locale, and reduces the library's result to -1, 0 or 1:
  // "a" against "b" gives -1.
  int R = S1.compare(S2);
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

bool TextStartsWith(ThtStringView SubStr, ThtStringView S) {
  return S.size() >= SubStr.size() && S.substr(0, SubStr.size()) == SubStr;
}

bool TextEndsWith(ThtStringView SubStr, ThtStringView S) {
  return S.size() >= SubStr.size() && S.substr(S.size() - SubStr.size()) == SubStr;
}

std::string ToUtf8(ThtStringView S) {
  std::string R;
  R.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    uint32_t C = S[I];
    // A high surrogate followed by a low one forms one code point, and both units are consumed:
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] <= 0xDFFF) {
      C = 0x10000 + ((C - 0xD800) << 10) + (S[I + 1] - 0xDC00);
      ++I;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      C = 0xFFFD;  // a lone surrogate cannot be written in UTF-8
    }
    // Code points below 0x80 take 1 byte, below 0x800 take 2, the rest of the Basic Multilingual
    // Plane takes 3 and anything above takes 4; 0x1F600 gives F0 9F 98 80.
    if (C < 0x80) {
      R += char(C);
    } else if (C < 0x800) {
      R += char(0xC0 | (C >> 6));
      R += char(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
      R += char(0xE0 | (C >> 12));
      R += char(0x80 | ((C >> 6) & 0x3F));
      R += char(0x80 | (C & 0x3F));
    } else {
      R += char(0xF0 | (C >> 18));
      R += char(0x80 | ((C >> 12) & 0x3F));
      R += char(0x80 | ((C >> 6) & 0x3F));
      R += char(0x80 | (C & 0x3F));
    }
  }
  return R;
}

ThtString FromUtf8(std::string_view S) {
  ThtString R;
  R.reserve(S.size());
  size_t I = 0;
  while (I < S.size()) {
    uint8_t B = uint8_t(S[I]);
    uint32_t C;
    int N;
    if (B < 0x80) { C = B; N = 0; }
    else if ((B & 0xE0) == 0xC0) { C = B & 0x1F; N = 1; }
    else if ((B & 0xF0) == 0xE0) { C = B & 0x0F; N = 2; }
    else if ((B & 0xF8) == 0xF0) { C = B & 0x07; N = 3; }
    else { R += char16_t(0xFFFD); ++I; continue; }
    bool Ok = true;
    for (int K = 1; K <= N; ++K) {
      // A missing or malformed continuation byte turns the lead alone into U+FFFD. Only the lead
      // is skipped, so the following bytes are read again as leads of their own.
      if (I + K >= S.size() || (uint8_t(S[I + K]) & 0xC0) != 0x80) { Ok = false; break; }
      C = (C << 6) | (uint8_t(S[I + K]) & 0x3F);
    }
    if (!Ok) { R += char16_t(0xFFFD); ++I; continue; }
    I += N + 1;
    if (C >= 0x10000) {
      C -= 0x10000;
      R += char16_t(0xD800 + (C >> 10));
      R += char16_t(0xDC00 + (C & 0x3FF));
    } else {
      R += char16_t(C);
    }
  }
  return R;
}

ThtString FromLatin1(std::string_view S) {
  ThtString R;
  R.reserve(S.size());
  // Going through uint8_t keeps bytes 0x80-0xFF from sign-extending.
  for (char C : S) R += char16_t(uint8_t(C));
  return R;
}

}  // namespace quillon

namespace quillon {

void OutOfResources() { throw EOutOfResources(); }

void GDIError(const std::string& Message) {
  // OutOfResources never returns, so the throw below runs only when a message was given.
  if (Message.empty()) OutOfResources();
  throw EOutOfResources(Message);
}

}  // namespace quillon
