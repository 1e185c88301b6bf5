// Runs the input buffer and the tokenizer over arbitrary bytes. The first two bytes choose how the
// buffer is made: detected from the content, or read in one of the registry's code pages (so every
// converter is reached), and whether includes are answered.
#include <cstddef>
#include <cstdint>

#include "input/CodePages.h"
#include "reader/HtmlParser.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 2) return 0;
  uint8_t Mode = Data[0], Pick = Data[1];
  std::vector<uint8_t> Bytes(Data + 2, Data + Size);
  std::unique_ptr<TBuffer> Doc;
  if (Mode & 1) {
    TBuffConvInfoList* L = GetConvInfoList();
    int CodePage = (*L)[Pick % L->Count()].FCodePage;
    Doc = std::make_unique<TBuffer>(std::move(Bytes), CodePage, u"fuzz");
  } else {
    Doc = std::make_unique<TBuffer>(std::move(Bytes), u"fuzz");
  }
  THtmlParser P(Doc.get());
  P.ShouldUseQuirksMode();
  if (Mode & 2) P.ExtractCharsetFromXMLProlog();
  if (Mode & 4) {
    P.IncludeEvent = [](void*, const ThtString& Cmd, const std::vector<ThtString>&, std::unique_ptr<TBuffer>& Out) {
      Out = std::make_unique<TBuffer>(ThtStringView(u"<b>x</b><!--#" + Cmd + u" -->"), u"");
    };
  }
  try {
    P.GetCh();
    for (int N = 0; N < 1 << 20; ++N) {
      if (P.FPreformatted && P.LCh == CrChar) {
        P.GetCh();
        continue;
      }
      P.Next();
      if (P.Sy == EofSy) break;
      if (P.Sy == PreSy) P.FPreformatted = true;
      if (P.Sy == PreEndSy) P.FPreformatted = false;
      if ((P.Sy == StyleSy || P.Sy == ScriptSy) && P.LCh == GreaterChar) P.GetCh();
      if (P.Sy == MetaSy)
        if (TAttribute* A = P.Attributes.Find(CharSetSy)) Doc->SetCodePage(StrToCodePage(A->Name));
    }
  } catch (const EParseError&) {
  }
  Doc->SetPosition(0);
  Doc->AsString();
  Doc->GetString(1, int64_t(Size));
  return 0;
}
