// Decodes arbitrary bytes in a code page: the one the first byte picks from the registry, or the
// one detected from the bytes themselves, switching to another part-way where the second byte
// says, as a META declaration would.
#include <cstddef>
#include <cstdint>

#include "input/CodePages.h"
#include "input/HtmlBuffer.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 2) return 0;
  TBuffConvInfoList* List = GetConvInfoList();
  const int Count = List ? List->Count() : 0;
  std::vector<uint8_t> Bytes(Data + 2, Data + Size);
  std::unique_ptr<TBuffer> B;
  if (Data[0] == 0xFF || Count == 0)
    B = std::make_unique<TBuffer>(std::move(Bytes), u"fuzz");
  else
    B = std::make_unique<TBuffer>(std::move(Bytes), (*List)[Data[0] % Count].FCodePage, u"fuzz");
  const size_t SwitchAt = Data[1];
  size_t N = 0;
  while (B->NextChar() != 0) {
    if (++N == SwitchAt && Count > 0) B->SetCodePage((*List)[(Data[0] + 7) % Count].FCodePage);
  }
  B->SetPosition(0);
  B->AsString();
  TBuffer Copy(*B);
  Copy.NextChar();
  return 0;
}
