// The converter classes that decode the code pages of the registry.
#pragma once

#include <array>

#include "input/BuffConverter.h"

namespace quillon {

// Carries the decoding functions that several converters share.
class TBuffBaseConverter : public TBuffConverter {
 public:
  using TBuffConverter::TBuffConverter;
  using TBuffSingleByteDecoder = ThtChar (*)(uint32_t B, int CodePage);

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
};

// Single-byte code pages without a table of their own: one decoding function per code page.
class TBuffConvSingleByte : public TBuffBaseConverter {
 public:
  using TBuffBaseConverter::TBuffBaseConverter;
  static std::unique_ptr<TBuffConverter> Create(const uint8_t* CurrPtr, const uint8_t* EndPtr, int CodePage,
                                                int InitalCodePage) {
    return CreateConverter<TBuffConvSingleByte>(CurrPtr, EndPtr, CodePage, InitalCodePage);
  }
  TBuffConverterClass ClassType() const override { return &TBuffConvSingleByte::Create; }
  void AfterConstruction() override { UpdateDecoder(); }
  void Assign(const TBuffConverter& Source) override;
  ThtChar NextChar() override { return FDecoder(GetNext() & 0xFF, FCodePage); }

 private:
  void UpdateDecoder();
  TBuffSingleByteDecoder FDecoder = &MultiByteToWideCharDecodeChar;
};

// Code pages whose bytes 0x80-0xFF come from a 128-unit table.
class TBuffConvHighMap : public TBuffConverter {
 public:
  using TBuffConverter::TBuffConverter;
  static std::unique_ptr<TBuffConverter> Create(const uint8_t* CurrPtr, const uint8_t* EndPtr, int CodePage,
                                                int InitalCodePage) {
    return CreateConverter<TBuffConvHighMap>(CurrPtr, EndPtr, CodePage, InitalCodePage);
  }
  TBuffConverterClass ClassType() const override { return &TBuffConvHighMap::Create; }
  void AfterConstruction() override { UpdateMap(); }
  void Assign(const TBuffConverter& Source) override;
  ThtChar NextChar() override {
    uint32_t B = GetNext();
    return (B < 0x80 || B > 0xFF) ? ThtChar(B) : FMap[B - 0x80];
  }

 private:
  void UpdateMap();
  std::array<ThtChar, 128> FMap{};
};

class TBuffConvUTF8 : public TBuffConverter {
 public:
  using TBuffConverter::TBuffConverter;
  static std::unique_ptr<TBuffConverter> Create(const uint8_t* CurrPtr, const uint8_t* EndPtr, int CodePage,
                                                int InitalCodePage) {
    return CreateConverter<TBuffConvUTF8>(CurrPtr, EndPtr, CodePage, InitalCodePage);
  }
  TBuffConverterClass ClassType() const override { return &TBuffConvUTF8::Create; }
  ThtChar NextChar() override;
};

// How code pages 0, 1 and 2 (the system's default ANSI, OEM and Macintosh pages) are resolved:
// there are no such system settings here, so they are the pages legacy documents most often
// use: Windows-1252, OEM 437 and Mac Roman.
int ResolveSystemCodePage(int CodePage);

}  // namespace quillon
