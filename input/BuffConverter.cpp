#include "input/BuffConverter.h"

namespace quillon {

TBuffConverter::TBuffConverter(const uint8_t* CurrPtr, const uint8_t* EndPtr, int CodePage, int InitalCodePage)
    : FPos(CurrPtr), FEnd(EndPtr), FCodePage(CodePage), FInitalCodePage(InitalCodePage) {}

std::unique_ptr<TBuffConverter> TBuffConverter::Create(const uint8_t* CurrPtr, const uint8_t* EndPtr, int CodePage,
                                                       int InitalCodePage) {
  return CreateConverter<TBuffConverter>(CurrPtr, EndPtr, CodePage, InitalCodePage);
}

void TBuffConverter::Assign(const TBuffConverter& Source) {
  FPos = Source.FPos;
  FEnd = Source.FEnd;
  FCodePage = Source.FCodePage;
  FInitalCodePage = Source.FInitalCodePage;
}

std::unique_ptr<TBuffConverter> TBuffConverter::CreateCopy(TBuffConverterClass Cls) const {
  auto Copy = Cls(FPos, FEnd, FCodePage, FInitalCodePage);
  Copy->Assign(*this);
  return Copy;
}

ThtString TBuffConverter::AsString() {
  const uint8_t* Saved = FPos;
  ThtString R;
  if (FPos >= FEnd) return R;
  size_t K = size_t(FEnd - FPos);
  if (FCodePage == CP_UTF16LE && FInitalCodePage == CP_UTF16LE) {
    R.resize(K / 2);
    for (size_t I = 0; I < K / 2; ++I) {
      const char16_t U = char16_t(FPos[2 * I] | (FPos[2 * I + 1] << 8));
      R[I] = U == 0 ? char16_t(0xFFFD) : U;
    }
    return R;
  }
  R.reserve(K);
  // The position is restored also when a decoder throws (none should, but the caller's reading
  // position must survive).
  struct Restore {
    TBuffConverter* C;
    const uint8_t* P;
    uint32_t State;
    ~Restore() {
      C->FPos = P;
      C->SetShiftState(State);
    }
  } Guard{this, Saved, ShiftState()};
  while (FPos < FEnd) {
    const uint8_t* Before = FPos;
    ThtChar C = NextChar();
    // A NUL inside the text is no end: it reads as U+FFFD, as TBuffer reads it.
    if (C == 0 && (FPos == Before || FPos >= FEnd)) break;
    R.push_back(C == 0 ? ThtChar(0xFFFD) : C);
  }
  return R;
}

}  // namespace quillon
