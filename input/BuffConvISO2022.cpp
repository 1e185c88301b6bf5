// The ISO-2022 converters: escape sequences designate the sets, the shift state lives between
// calls (and is handed on to a copy of the same class).
#include "input/BuffConverters.h"

namespace quillon {

namespace {

constexpr uint32_t ESC = 0x1B, SO = 0x0E, SI = 0x0F;

}  // namespace

bool TBuffBaseConverter::ReadSequence(const uint8_t* Seq, int Length) {
  const uint8_t* Saved = FPos;
  for (int I = 0; I < Length; ++I)
    if (GetNext() != Seq[I]) {
      FPos = Saved;
      return false;
    }
  return true;
}

bool HasShiftState(const TBuffConverter& Converter) {
  return dynamic_cast<const TBuffConvISO2022JP*>(&Converter) || dynamic_cast<const TBuffConvISO2022KR*>(&Converter) ||
         dynamic_cast<const TBuffConvISO2022CN*>(&Converter) || dynamic_cast<const TBuffConvUTF7*>(&Converter);
}

// ---- ISO-2022-JP

void TBuffConvISO2022JP::Assign(const TBuffConverter& Source) {
  TBuffBaseConverter::Assign(Source);
  auto* Same = dynamic_cast<const TBuffConvISO2022JP*>(&Source);
  JPState = Same ? Same->JPState : JPS_ASCII;
}

// After an ESC: a known sequence is consumed and sets the state.
bool TBuffConvISO2022JP::ReadEscape() {
  static const struct {
    uint8_t Seq[3];
    int Length;
    TJPState State;
  } Sequences[] = {
      {{0x24, 0x40}, 2, JPS_JISX0208},      {{0x24, 0x42}, 2, JPS_JISX0208},       {{0x24, 0x41}, 2, JPS_GB2312},
      {{0x24, 0x28, 0x43}, 3, JPS_KSC5601}, {{0x24, 0x28, 0x44}, 3, JPS_JISX0212}, {{0x28, 0x42}, 2, JPS_ASCII},
      {{0x28, 0x4A}, 2, JPS_JISX0201ROMAN}, {{0x2E, 0x41}, 2, JPS_8859_1},         {{0x2E, 0x46}, 2, JPS_8859_7},
  };
  for (const auto& S : Sequences)
    if (ReadSequence(S.Seq, S.Length)) {
      JPState = S.State;
      return true;
    }
  return false;
}

ThtChar TBuffConvISO2022JP::NextChar() {
  for (;;) {
    uint32_t B = GetNext();
    if (B == ESC) {
      if (ReadEscape()) continue;
      return ThtChar(B);  // unknown or cut short: the bytes after it are read again
    }
    switch (JPState) {
      case JPS_ASCII: return ASCIIDecodeChar(B, FCodePage);
      case JPS_JISX0201ROMAN: return JIS_X0201DecodeChar(B, FCodePage);
      case JPS_8859_1: return ThtChar(B);
      case JPS_8859_7: return ISO8859_7DecodeChar(B, FCodePage);
      default: break;
    }
    // A control byte or space cannot start a 94 x 94 character; taking it as one would swallow the
    // byte after it too (a line end, often, in text that forgets to shift back).
    if (B <= 0x20) return ThtChar(B);
    uint32_t Col = GetNext();
    switch (JPState) {
      case JPS_JISX0208: return JIS_X0208DecodeChar(B, Col);
      case JPS_JISX0212: return JIS_X0212DecodeChar(B, Col);
      case JPS_GB2312: return GB2312DecodeChar(B, Col);
      default: return KSC5601DecodeChar(B, Col);
    }
  }
}

// ---- ISO-2022-KR

void TBuffConvISO2022KR::Assign(const TBuffConverter& Source) {
  TBuffBaseConverter::Assign(Source);
  auto* Same = dynamic_cast<const TBuffConvISO2022KR*>(&Source);
  KRState1 = Same ? Same->KRState1 : KRSTATE_ASCII;
  KRState2 = Same ? Same->KRState2 : KRSTATE2_NONE;
}

// A line end returns to ASCII, but the designation stays: common encoders write it once, at the
// top of the text, and forgetting it at the first line end would leave every later line's Korean
// undecoded.
ThtChar TBuffConvISO2022KR::NextChar() {
  static const uint8_t DesignateKSC5601[] = {0x24, 0x29, 0x43};
  for (;;) {
    uint32_t B = GetNext();
    if (B == ESC) {
      if (ReadSequence(DesignateKSC5601, 3)) {
        KRState2 = STATE2_DESIGNATED_KSC5601;
        continue;
      }
      return ThtChar(B);
    }
    if (B == SO) {
      if (KRState2 != STATE2_DESIGNATED_KSC5601) return ThtChar(B);
      KRState1 = KRSTATE_TWOBYTE;
      continue;
    }
    if (B == SI) {
      KRState1 = KRSTATE_ASCII;
      continue;
    }
    if (B == 0x0D || B == 0x0A) {
      KRState1 = KRSTATE_ASCII;
      return ThtChar(B);
    }
    if (KRState1 == KRSTATE_ASCII) return ASCIIDecodeChar(B, FCodePage);
    if (B <= 0x20) return ThtChar(B);
    return KSC5601DecodeChar(B, GetNext());
  }
}

// ---- ISO-2022-CN

void TBuffConvISO2022CN::Assign(const TBuffConverter& Source) {
  TBuffBaseConverter::Assign(Source);
  auto* Same = dynamic_cast<const TBuffConvISO2022CN*>(&Source);
  CNState1 = Same ? Same->CNState1 : CNSTATE_ASCII;
  CNState2 = Same ? Same->CNState2 : CNSTATE2_NONE;
  CNState3 = Same ? Same->CNState3 : CNSTATE3_NONE;
}

ThtChar TBuffConvISO2022CN::NextChar() {
  static const uint8_t SoGB2312[] = {0x24, 0x29, 0x41}, SoCNS1[] = {0x24, 0x29, 0x47}, Ss2CNS2[] = {0x24, 0x2A, 0x48},
                       SingleShift2[] = {0x4E};
  for (;;) {
    uint32_t B = GetNext();
    if (B == ESC) {
      if (ReadSequence(SoGB2312, 3)) {
        CNState2 = STATE2_DESIGNATED_GB2312;
        continue;
      }
      if (ReadSequence(SoCNS1, 3)) {
        CNState2 = STATE2_DESIGNATED_CNS11643_1;
        continue;
      }
      if (ReadSequence(Ss2CNS2, 3)) {
        CNState3 = STATE3_DESIGNATED_CNS11643_2;
        continue;
      }
      if (CNState3 == STATE3_DESIGNATED_CNS11643_2 && ReadSequence(SingleShift2, 1)) {
        uint32_t Row = GetNext();
        return CNS11643_2DecodeChar(Row, GetNext());
      }
      return ThtChar(B);
    }
    if (B == SO) {
      if (CNState2 == CNSTATE2_NONE) return ThtChar(B);
      CNState1 = CNSTATE_TWOBYTE;
      continue;
    }
    if (B == SI) {
      CNState1 = CNSTATE_ASCII;
      continue;
    }
    if (B == 0x0D || B == 0x0A) {
      // Designations hold to the end of the line.
      CNState1 = CNSTATE_ASCII;
      CNState2 = CNSTATE2_NONE;
      CNState3 = CNSTATE3_NONE;
      return ThtChar(B);
    }
    if (CNState1 == CNSTATE_ASCII) return ASCIIDecodeChar(B, FCodePage);
    if (B <= 0x20) return ThtChar(B);
    uint32_t Col = GetNext();
    return CNState2 == STATE2_DESIGNATED_GB2312 ? GB2312DecodeChar(B, Col) : CNS11643_1DecodeChar(B, Col);
  }
}

}  // namespace quillon
