// UTF-7 (RFC 2152).
#include "input/BuffConverters.h"

namespace quillon {

namespace {

constexpr uint8_t InRun = 0x80, DropLow = 0x40;

// The directly encoded characters: set D, set O, space, tab, CR and LF.
constexpr bool IsDirect(uint32_t B) {
  if ((B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z') || (B >= '0' && B <= '9')) return true;
  switch (B) {
    case '\'':
    case '(':
    case ')':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case '?':
    case '!':
    case '"':
    case '#':
    case '$':
    case '%':
    case '&':
    case '*':
    case ';':
    case '<':
    case '=':
    case '>':
    case '@':
    case '[':
    case ']':
    case '^':
    case '_':
    case '`':
    case '{':
    case '|':
    case '}':
    case ' ':
    case '\t':
    case '\r':
    case '\n': return true;
    default: return false;
  }
}

int Base64Value(uint32_t B) {
  if (B >= 'A' && B <= 'Z') return int(B - 'A');
  if (B >= 'a' && B <= 'z') return int(B - 'a' + 26);
  if (B >= '0' && B <= '9') return int(B - '0' + 52);
  if (B == '+') return 62;
  if (B == '/') return 63;
  return -1;
}

}  // namespace

void TBuffConvUTF7::Assign(const TBuffConverter& Source) {
  TBuffConverter::Assign(Source);
  auto* Same = dynamic_cast<const TBuffConvUTF7*>(&Source);
  State = Same ? Same->State : 0;
}

ThtChar TBuffConvUTF7::NextChar() {
  for (;;) {
    if (!(State & InRun)) {
      uint32_t B = GetNext();
      if (B == '+') {
        const uint8_t* AfterPlus = FPos;
        if (GetNext() == '-') return u'+';
        FPos = AfterPlus;
        State = InRun;
        continue;
      }
      if (B == 0) return 0;
      return IsDirect(B) ? ThtChar(B) : ThtChar(0xFFFD);
    }
    // In a base64 run: gather 6-bit groups until a 16-bit unit is complete.
    uint32_t NBits = ((State >> 4) & 3) * 2;
    uint32_t Bits = State & 0x0F;
    bool Drop = State & DropLow;
    for (;;) {
      const uint8_t* Before = FPos;
      uint32_t B = GetNext();
      int V = Base64Value(B);
      if (V < 0) {
        // The run ends; "-" belongs to it, anything else is read again as itself. Left-over bits
        // are padding only when there are fewer than six and all are zero.
        if (B != '-') FPos = Before;
        State = 0;
        if (NBits >= 6 || Bits != 0) return 0xFFFD;
        break;
      }
      Bits = (Bits << 6) | uint32_t(V);
      NBits += 6;
      if (NBits < 16) continue;
      NBits -= 16;
      uint32_t Unit = Bits >> NBits;
      Bits &= (1u << NBits) - 1;
      State = uint8_t(InRun | ((NBits / 2) << 4) | Bits);
      if (Unit >= 0xDC00 && Unit <= 0xDFFF && Drop) {
        Drop = false;  // the second half of a character already replaced
        continue;
      }
      if (Unit >= 0xD800 && Unit <= 0xDBFF) {
        // Characters beyond the 16-bit range are not represented: one replacement for the pair.
        State |= DropLow;
        return 0xFFFD;
      }
      if (Unit >= 0xDC00 && Unit <= 0xDFFF) return 0xFFFD;
      return ThtChar(Unit);
    }
  }
}

}  // namespace quillon
