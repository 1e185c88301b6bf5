// The converter classes that decode the code pages of the registry.
#pragma once

#include <array>

#include "input/BuffConverter.h"
#include "input/tables/CodePageTables.h"

namespace quillon {

// Carries the decoding functions that several converters share.
class TBuffBaseConverter : public TBuffConverter {
 public:
  using TBuffConverter::TBuffConverter;
  using TBuffSingleByteDecoder = ThtChar (*)(uint32_t B, int CodePage);
  using TBuffDoubleByteDecoder = ThtChar (*)(uint32_t B1, uint32_t B2);

  static ThtChar ASCIIDecodeChar(uint32_t B, int CodePage);
  static ThtChar JIS_X0201DecodeChar(uint32_t B, int CodePage);
  static ThtChar Latin1EuroDecodeChar(uint32_t B, int CodePage);
  static ThtChar ISO8859_5DecodeChar(uint32_t B, int CodePage);
  static ThtChar ISO8859_6DecodeChar(uint32_t B, int CodePage);
  static ThtChar ISO8859_7DecodeChar(uint32_t B, int CodePage);
  static ThtChar ISO8859_8DecodeChar(uint32_t B, int CodePage);
  static ThtChar ISO8859_9DecodeChar(uint32_t B, int CodePage);
  static ThtChar ISO8859_11DecodeChar(uint32_t B, int CodePage);
  static ThtChar ISO8859_15DecodeChar(uint32_t B, int CodePage);
  static ThtChar CP922EstonianDecodeChar(uint32_t B, int CodePage);
  // The platform's conversion of one byte in CodePage; U+FFFD where it has none.
  static ThtChar MultiByteToWideCharDecodeChar(uint32_t B, int CodePage);

  // The 94 x 94 sets: row and column in 0x21-0x7E; U+FFFD outside the set.
  static ThtChar GB2312DecodeChar(uint32_t Row, uint32_t Col);
  static ThtChar KSC5601DecodeChar(uint32_t Row, uint32_t Col);
  static ThtChar JIS_X0208DecodeChar(uint32_t Row, uint32_t Col);
  static ThtChar JIS_X0212DecodeChar(uint32_t Row, uint32_t Col);
  static ThtChar CNS11643_1DecodeChar(uint32_t Row, uint32_t Col);
  static ThtChar CNS11643_2DecodeChar(uint32_t Row, uint32_t Col);
  // A GBK / Windows-936 pair of lead and trail byte.
  static ThtChar GBKDecodeChar(uint32_t Lead, uint32_t Trail);

 protected:
  // Reads an escape sequence's bytes after ESC: true and consumed when they are Seq, otherwise the
  // position is left alone.
  bool ReadSequence(const uint8_t* Seq, int Length);
};

// Declares the class factory of a converter class.
#define QUILLON_CONVERTER_FACTORY(Cls)                                                                       \
  static std::unique_ptr<TBuffConverter> Create(const uint8_t* CurrPtr, const uint8_t* EndPtr, int CodePage, \
                                                int InitalCodePage) {                                        \
    return CreateConverter<Cls>(CurrPtr, EndPtr, CodePage, InitalCodePage);                                  \
  }                                                                                                          \
  TBuffConverterClass ClassType() const override { return &Cls::Create; }

// The factory, and a DecodeRun that calls the class's own NextChar without a virtual call.
#define QUILLON_CONVERTER_CLASS(Cls) \
  QUILLON_CONVERTER_FACTORY(Cls)     \
  size_t DecodeRun(ThtChar* Out, uint32_t* Off, size_t Max) override { return DecodeRunOf(*this, Out, Off, Max); }

// Single-byte code pages without a table of their own: one decoding function per code page. The
// function's results are laid out once per code page so that reading is one lookup per byte.
class TBuffConvSingleByte : public TBuffBaseConverter {
 public:
  using TBuffBaseConverter::TBuffBaseConverter;
  QUILLON_CONVERTER_CLASS(TBuffConvSingleByte)
  void AfterConstruction() override { UpdateDecoder(); }
  void Assign(const TBuffConverter& Source) override;
  // Units above a byte (16-bit storage) pass through like the map converters' do: cutting them to
  // their low byte would turn U+0100 into the end of the text.
  ThtChar NextChar() override {
    uint32_t B = GetNext();
    return B > 0xFF ? ThtChar(B) : FMap[B];
  }
  bool FastUnit(const uint8_t*& P, const uint8_t*, ThtChar& C) const {
    C = FMap[*P];
    if (C == 0) return false;
    ++P;
    return true;
  }

 private:
  void UpdateDecoder();
  TBuffSingleByteDecoder FDecoder = &MultiByteToWideCharDecodeChar;
  std::array<ThtChar, 256> FMap{};
};

// Code pages whose bytes 0x80-0xFF come from a 128-unit table.
class TBuffConvHighMap : public TBuffConverter {
 public:
  using TBuffConverter::TBuffConverter;
  QUILLON_CONVERTER_CLASS(TBuffConvHighMap)
  void AfterConstruction() override { UpdateMap(); }
  void Assign(const TBuffConverter& Source) override;
  ThtChar NextChar() override {
    uint32_t B = GetNext();
    return (B < 0x80 || B > 0xFF) ? ThtChar(B) : FMap[B - 0x80];
  }
  static constexpr bool AsciiIdentity = true;
  bool FastUnit(const uint8_t*& P, const uint8_t*, ThtChar& C) const {
    if (*P < 0x80) return false;
    C = FMap[*P - 0x80];
    if (C == 0) return false;
    ++P;
    return true;
  }

 private:
  void UpdateMap();
  std::array<ThtChar, 128> FMap{};
};

// ISO 8859 pages whose bytes 0xA0-0xFF come from a 96-unit table.
class TBuffConvIsoMap : public TBuffConverter {
 public:
  using TBuffConverter::TBuffConverter;
  QUILLON_CONVERTER_CLASS(TBuffConvIsoMap)
  void AfterConstruction() override { UpdateMap(); }
  void Assign(const TBuffConverter& Source) override;
  ThtChar NextChar() override {
    uint32_t B = GetNext();
    return (B < 0xA0 || B > 0xFF) ? ThtChar(B) : FMap[B - 0xA0];
  }
  static constexpr bool AsciiIdentity = true;
  bool FastUnit(const uint8_t*& P, const uint8_t*, ThtChar& C) const {
    C = *P < 0xA0 ? ThtChar(*P) : FMap[*P - 0xA0];
    if (C == 0) return false;
    ++P;
    return true;
  }

 private:
  void UpdateMap();
  std::array<ThtChar, 96> FMap{};
};

// Pages whose every byte comes from a 256-unit table.
class TBuffConvSingleByteMap : public TBuffConverter {
 public:
  using TBuffConverter::TBuffConverter;
  QUILLON_CONVERTER_CLASS(TBuffConvSingleByteMap)
  void AfterConstruction() override { UpdateMap(); }
  void Assign(const TBuffConverter& Source) override;
  ThtChar NextChar() override {
    uint32_t B = GetNext();
    return B > 0xFF ? ThtChar(B) : FMap[B];
  }
  bool FastUnit(const uint8_t*& P, const uint8_t*, ThtChar& C) const {
    C = FMap[*P];
    if (C == 0) return false;
    ++P;
    return true;
  }

 private:
  void UpdateMap();
  std::array<ThtChar, 256> FMap{};
};

// EUC pages of a 94 x 94 set: GB 2312 (51936) or KS C 5601 (51949).
class TBuffConvDoubleByte : public TBuffBaseConverter {
 public:
  using TBuffBaseConverter::TBuffBaseConverter;
  QUILLON_CONVERTER_CLASS(TBuffConvDoubleByte)
  void AfterConstruction() override { UpdateDecoder(); }
  void Assign(const TBuffConverter& Source) override;
  ThtChar NextChar() override;
  static constexpr bool AsciiIdentity = true;
  // A pair of bytes 0xA1-0xFE.
  bool FastUnit(const uint8_t*& P, const uint8_t* E, ThtChar& C) const {
    const uint32_t Row = uint32_t(P[0]) - 0xA1u;
    if (Row >= 94 || E - P < 2) return false;
    const uint32_t Col = uint32_t(P[1]) - 0xA1u;
    if (Col >= 94) return false;
    C = FMap[Row * 94 + Col];
    if (C == 0) return false;
    P += 2;
    return true;
  }

 private:
  void UpdateDecoder();
  TBuffDoubleByteDecoder FDecoder = &GB2312DecodeChar;
  const char16_t* FMap = GB2312Map;  // FDecoder's table
};

class TBuffConvShiftJis932 : public TBuffConverter {
 public:
  using TBuffConverter::TBuffConverter;
  QUILLON_CONVERTER_FACTORY(TBuffConvShiftJis932)
  ThtChar NextChar() override;
  size_t DecodeRun(ThtChar* Out, uint32_t* Off, size_t Max) override;
  static constexpr bool AsciiIdentity = true;
  // Half-width katakana, and a lead with a trail that the table holds a character for.
  bool FastUnit(const uint8_t*& P, const uint8_t* E, ThtChar& C) const {
    const uint32_t B = P[0];
    if (B - 0xA1 < 0x3F) {
      C = ThtChar(B + 0xFEC0);
      ++P;
      return true;
    }
    const uint32_t Lead = SjisLeadRow[B];
    if (Lead == 0 || E - P < 2) return false;
    const ThtChar D = PairChar(Lead, P[1]);
    if (D == 0) return false;
    C = D;
    P += 2;
    return true;
  }
  // The character of a lead (its row + 1, 0 for none) and a trail, or 0 where NextChar would not
  // give a character of the table for them.
  static ThtChar PairChar(uint32_t Lead, uint32_t Trail) {
    const bool Ok = (Lead != 0) & (Trail - 0x40 <= 0xBC) & (Trail != 0x7F);
    const ThtChar D = CP932Map[Ok ? (Lead - 1) * 188 + (Trail - 0x40 - uint32_t(Trail > 0x7F)) : 0];
    return (Ok & (D != 0xFFFD)) ? D : ThtChar(0);
  }

 private:
  // The table row + 1 of each lead byte: 0x81-0x9F, 0xE0-0xEA, 0xED, 0xEE, 0xF0-0xFC.
  static constexpr std::array<uint8_t, 256> SjisLeadRow = [] {
    std::array<uint8_t, 256> R{};
    for (uint32_t B = 0x81; B <= 0xFC; ++B)
      if (B <= 0x9F || (B >= 0xE0 && B != 0xEB && B != 0xEC && B != 0xEF))
        R[B] = uint8_t((B < 0xA0 ? B - 0x81 : B - 0xC1) + 1);
    return R;
  }();
};

class TBuffConvIBM936 : public TBuffBaseConverter {
 public:
  using TBuffBaseConverter::TBuffBaseConverter;
  QUILLON_CONVERTER_CLASS(TBuffConvIBM936)
  ThtChar NextChar() override;
  static constexpr bool AsciiIdentity = true;
};

class TBuffConvHangeul949 : public TBuffBaseConverter {
 public:
  using TBuffBaseConverter::TBuffBaseConverter;
  QUILLON_CONVERTER_CLASS(TBuffConvHangeul949)
  ThtChar NextChar() override;
  static constexpr bool AsciiIdentity = true;
};

class TBuffConvBig5CP950 : public TBuffConverter {
 public:
  using TBuffConverter::TBuffConverter;
  QUILLON_CONVERTER_CLASS(TBuffConvBig5CP950)
  ThtChar NextChar() override;
  static constexpr bool AsciiIdentity = true;
};

class TBuffConvEUC_JP : public TBuffBaseConverter {
 public:
  using TBuffBaseConverter::TBuffBaseConverter;
  QUILLON_CONVERTER_CLASS(TBuffConvEUC_JP)
  ThtChar NextChar() override;
  static constexpr bool AsciiIdentity = true;
};

class TBuffConvGB18030 : public TBuffBaseConverter {
 public:
  using TBuffBaseConverter::TBuffBaseConverter;
  QUILLON_CONVERTER_CLASS(TBuffConvGB18030)
  ThtChar NextChar() override;
  static constexpr bool AsciiIdentity = true;

 private:
  ThtChar FourByteChar(uint32_t B1, uint32_t B2, uint32_t B3, uint32_t B4) const;
};

enum TJPState : uint8_t {
  JPS_ASCII,
  JPS_JISX0201ROMAN,
  JPS_JISX0208,
  JPS_JISX0212,
  JPS_GB2312,
  JPS_KSC5601,
  JPS_8859_1,
  JPS_8859_7
};

class TBuffConvISO2022JP : public TBuffBaseConverter {
 public:
  using TBuffBaseConverter::TBuffBaseConverter;
  QUILLON_CONVERTER_CLASS(TBuffConvISO2022JP)
  void Assign(const TBuffConverter& Source) override;
  ThtChar NextChar() override;
  uint32_t ShiftState() const override { return JPState; }
  void SetShiftState(uint32_t Value) override { JPState = TJPState(Value & 7); }

  TJPState JPState = JPS_ASCII;

 private:
  bool ReadEscape();
};

enum TKRState1 : uint8_t { KRSTATE_ASCII, KRSTATE_TWOBYTE };
enum TKRState2 : uint8_t { KRSTATE2_NONE, STATE2_DESIGNATED_KSC5601 };

class TBuffConvISO2022KR : public TBuffBaseConverter {
 public:
  using TBuffBaseConverter::TBuffBaseConverter;
  QUILLON_CONVERTER_CLASS(TBuffConvISO2022KR)
  void Assign(const TBuffConverter& Source) override;
  ThtChar NextChar() override;
  uint32_t ShiftState() const override { return KRState1 | (KRState2 << 1); }
  void SetShiftState(uint32_t Value) override {
    KRState1 = TKRState1(Value & 1);
    KRState2 = TKRState2((Value >> 1) & 1);
  }

  TKRState1 KRState1 = KRSTATE_ASCII;
  TKRState2 KRState2 = KRSTATE2_NONE;
};

enum TCNState1 : uint8_t { CNSTATE_ASCII, CNSTATE_TWOBYTE };
enum TCNState2 : uint8_t { CNSTATE2_NONE, STATE2_DESIGNATED_GB2312, STATE2_DESIGNATED_CNS11643_1 };
enum TCNState3 : uint8_t { CNSTATE3_NONE, STATE3_DESIGNATED_CNS11643_2 };

class TBuffConvISO2022CN : public TBuffBaseConverter {
 public:
  using TBuffBaseConverter::TBuffBaseConverter;
  QUILLON_CONVERTER_CLASS(TBuffConvISO2022CN)
  void Assign(const TBuffConverter& Source) override;
  ThtChar NextChar() override;
  uint32_t ShiftState() const override { return CNState1 | (CNState2 << 1) | (CNState3 << 3); }
  void SetShiftState(uint32_t Value) override {
    CNState1 = TCNState1(Value & 1);
    CNState2 = TCNState2(((Value >> 1) & 3) > 2 ? 0 : (Value >> 1) & 3);
    CNState3 = TCNState3((Value >> 3) & 1);
  }

  TCNState1 CNState1 = CNSTATE_ASCII;
  TCNState2 CNState2 = CNSTATE2_NONE;
  TCNState3 CNState3 = CNSTATE3_NONE;
};

class TBuffConvUTF8 : public TBuffConverter {
 public:
  using TBuffConverter::TBuffConverter;
  QUILLON_CONVERTER_FACTORY(TBuffConvUTF8)
  ThtChar NextChar() override;
  size_t DecodeRun(ThtChar* Out, uint32_t* Off, size_t Max) override;
  static constexpr bool AsciiIdentity = true;
  // Well-formed sequences of two and three bytes.
  bool FastUnit(const uint8_t*& P, const uint8_t* E, ThtChar& C) const {
    const uint32_t B = P[0];
    if (B >= 0xC2 && B <= 0xDF) {
      if (E - P < 2 || (P[1] & 0xC0) != 0x80) return false;
      C = ThtChar(((B & 0x1F) << 6) | (P[1] & 0x3F));
      P += 2;
      return true;
    }
    if (B >= 0xE0 && B <= 0xEF) {
      if (E - P < 3 || (P[1] & 0xC0) != 0x80 || (P[2] & 0xC0) != 0x80) return false;
      const uint32_t V = ((B & 0x0F) << 12) | (uint32_t(P[1] & 0x3F) << 6) | (P[2] & 0x3F);
      if (V < 0x800 || (V >= 0xD800 && V <= 0xDFFF)) return false;
      C = ThtChar(V);
      P += 3;
      return true;
    }
    return false;
  }
};

// RFC 2152. State packs the base64 run: bit 7 in a run, bit 6 a high surrogate was just replaced
// (its low half is dropped), bits 4-5 the count of left-over bits / 2, bits 0-3 those bits.
class TBuffConvUTF7 : public TBuffConverter {
 public:
  using TBuffConverter::TBuffConverter;
  QUILLON_CONVERTER_CLASS(TBuffConvUTF7)
  void Assign(const TBuffConverter& Source) override;
  ThtChar NextChar() override;
  uint32_t ShiftState() const override { return State; }
  void SetShiftState(uint32_t Value) override { State = uint8_t(Value); }

  uint8_t State = 0;
};

// True for the converters whose output depends on a shift state that NextChar changes.
bool HasShiftState(const TBuffConverter& Converter);

// How code pages 0, 1 and 2 (the system's default ANSI, OEM and Macintosh pages) are resolved:
// there are no such system settings here, so they are the pages legacy documents most often
// use: Windows-1252, OEM 437 and Mac Roman.
int ResolveSystemCodePage(int CodePage);

}  // namespace quillon
