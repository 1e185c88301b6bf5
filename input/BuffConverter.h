// The decoder base: turns the bytes between FPos and FEnd into UTF-16 units, one per NextChar.
#pragma once

#include <cstdint>
#include <memory>

#include "input/HtmlGlobals.h"

namespace quillon {

class TBuffConverter;

// The class reference of a converter: creates one reading from CurrPtr up to EndPtr.
using TBuffConverterClass = std::unique_ptr<TBuffConverter> (*)(const uint8_t* CurrPtr, const uint8_t* EndPtr,
                                                                int CodePage, int InitalCodePage);

class TBuffConverter {
 public:
  TBuffConverter(const uint8_t* CurrPtr, const uint8_t* EndPtr, int CodePage, int InitalCodePage);
  virtual ~TBuffConverter() = default;
  TBuffConverter(const TBuffConverter&) = delete;
  TBuffConverter& operator=(const TBuffConverter&) = delete;

  static std::unique_ptr<TBuffConverter> Create(const uint8_t* CurrPtr, const uint8_t* EndPtr, int CodePage,
                                                int InitalCodePage);
  // The factory of this object's own class, so that a copy of the same class can be made.
  virtual TBuffConverterClass ClassType() const { return &TBuffConverter::Create; }

  // Descendants choose their decoder or map here, once the code page is known.
  virtual void AfterConstruction() {}
  // Takes position, end and both code pages; descendants also take their state when Source is of
  // their own class.
  virtual void Assign(const TBuffConverter& Source);
  virtual ThtChar NextChar() { return GetNext(); }
  // All remaining text; the position is left where it was.
  virtual ThtString AsString();

  // A converter of class Cls continuing where this one stands.
  std::unique_ptr<TBuffConverter> CreateCopy(TBuffConverterClass Cls) const;
  std::unique_ptr<TBuffConverter> CreateCopy() const { return CreateCopy(ClassType()); }

  // The shift state of a stateful decoder, packed into one word, so that look-ahead can return to
  // it. Stateless decoders have none.
  virtual uint32_t ShiftState() const { return 0; }
  virtual void SetShiftState(uint32_t) {}

  const uint8_t* FPos;
  const uint8_t* FEnd;
  int FCodePage;
  int FInitalCodePage;

 protected:
  // The next storage unit: a 16-bit unit for UTF-16 storage, otherwise a byte; 0 at the end.
  uint32_t GetNext() {
    if (FPos >= FEnd) return 0;
    uint32_t R;
    if (FInitalCodePage == CP_UTF16LE) {
      R = uint32_t(FPos[0]) | (uint32_t(FPos[1]) << 8);
      FPos += 2;
    } else if (FInitalCodePage == CP_UTF16BE) {
      R = (uint32_t(FPos[0]) << 8) | uint32_t(FPos[1]);
      FPos += 2;
    } else {
      R = *FPos++;
    }
    return R;
  }
  // The trail of a double-byte code, or 0 where the byte there cannot be one: an ASCII byte (markup
  // such as "<" or plain text) after a lead that does not pair with it is left to be read on its
  // own, so a stray lead costs one character and never the markup behind it.
  uint32_t NextTrail(uint32_t Least = 0x40) {
    const uint8_t* At = FPos;
    const uint32_t T = GetNext();
    if (T < Least && T < 0x80) {
      FPos = At;
      return 0;
    }
    return T;
  }
  // Gives the trail just taken back when the pair decoded to nothing and the trail is ASCII.
  ThtChar PairOrGiveBack(ThtChar C, uint32_t Trail) {
    if (C == 0xFFFD && Trail < 0x80) FPos -= UnitSize();
    return C;
  }
  // How far one storage unit reaches, for decoders that give bytes back.
  int UnitSize() const { return (FInitalCodePage == CP_UTF16LE || FInitalCodePage == CP_UTF16BE) ? 2 : 1; }
};

// Makes a converter of class T; each class's Create is this, instantiated.
template <class T>
std::unique_ptr<TBuffConverter> CreateConverter(const uint8_t* CurrPtr, const uint8_t* EndPtr, int CodePage,
                                                int InitalCodePage) {
  auto C = std::make_unique<T>(CurrPtr, EndPtr, CodePage, InitalCodePage);
  C->AfterConstruction();
  return C;
}

}  // namespace quillon
