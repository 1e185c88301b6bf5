#include "input/BuffConverters.h"

namespace quillon {

// Sequences of 2 to 6 bytes are read as the lead byte announces them. A broken sequence gives
// U+FFFF and the bytes after the lead are read again. Values beyond the 16-bit range give U+FFFF.
// Overlong forms and encoded surrogates give U+FFFD: read as what they spell, "E0 80 BC" would be
// a "<" that no filter of plain bytes sees, and "C0 80" a NUL.
ThtChar TBuffConvUTF8::NextChar() {
  // Most text is ASCII: one byte, one character.
  if (FPos < FEnd && uint32_t(FInitalCodePage - CP_UTF16LE) > 1u && *FPos < 0x80) return *FPos++;
  uint32_t B = GetNext();
  if (B < 0x80) return ThtChar(B);
  int More;
  uint32_t Value;
  if (B >= 0xC0 && B <= 0xDF) {
    More = 1;
    Value = B & 0x1F;
  } else if (B >= 0xE0 && B <= 0xEF) {
    More = 2;
    Value = B & 0x0F;
  } else if (B >= 0xF0 && B <= 0xF7) {
    More = 3;
    Value = B & 0x07;
  } else if (B >= 0xF8 && B <= 0xFB) {
    More = 4;
    Value = B & 0x03;
  } else if (B >= 0xFC && B <= 0xFD) {
    More = 5;
    Value = B & 0x01;
  } else {
    return 0xFFFF;  // a continuation byte as lead, FE, FF, or a unit beyond a byte
  }
  const uint8_t* AfterLead = FPos;
  for (int I = 0; I < More; ++I) {
    const uint8_t* Before = FPos;
    uint32_t C = GetNext();
    if (C == 0 && FPos == Before) {
      FPos = FEnd;  // cut off by the end of the input: the text ends
      return 0;
    }
    if (C < 0x80 || C > 0xBF) {
      FPos = AfterLead;
      return 0xFFFF;
    }
    Value = (Value << 6) | (C & 0x3F);
  }
  static constexpr uint32_t Least[] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
  if (Value < Least[More] || (Value >= 0xD800 && Value <= 0xDFFF)) return 0xFFFD;
  return Value > 0xFFFF ? 0xFFFF : ThtChar(Value);
}

}  // namespace quillon
