// Reads arbitrary bytes as an HTML document and prints it with the paginator on a small recorded
// page chosen by the first byte (size, scale, several sheets per page), counting the pages first
// and then recording them: neither may crash or run away, and both must agree.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "layout/Document.h"
#include "print/Paginator.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

namespace {

// A box of 2^31 pixels makes hundreds of thousands of sheets, each laid out in turn: minutes under
// the sanitizers for one input. The first sheets are enough to find what goes wrong in paginating;
// memory over very many sheets is the hostile memory test's to check.
constexpr int MaxSheets = 300;

std::unique_ptr<ThtDocument> Read(const uint8_t* Data, size_t Size) {
  TBuffer Buf(std::vector<uint8_t>(Data, Data + Size), u"fuzz.html");
  THtmlBuilder Reader(&Buf);
  auto Doc = std::make_unique<ThtDocument>(Reader.ShouldUseQuirksMode());
  Doc->SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                Buf.CodePage(), 1, 5, 10);
  Doc->IsCopy = true;
  Reader.ParseHtml(*Doc);
  return Doc;
}

int Run(const uint8_t* Data, size_t Size, uint8_t Choice, ThtPrintPreviewMode Mode) {
  auto Doc = Read(Data, Size);
  TMetaFilePrinter Printer;
  // Pages from 1 × 1 inch to about 8 × 8 inches at 96 pixels per inch.
  const int Side = 96 * (1 + (Choice & 7));
  Printer.SetPageMetrics(TPrinterMetrics{0, 0, Side, Side, Side, Side, 96, 96});
  THtmlPaginator P;
  P.Settings.MarginLeft = P.Settings.MarginRight = P.Settings.MarginTop = P.Settings.MarginBottom = 0.5;
  P.Settings.Scale = (Choice & 8) ? 2.0 : 1.0;
  P.Settings.MaxHPages = 1 + ((Choice >> 4) & 3);
  P.Settings.PrintBackground = Choice & 64;
  P.Print(*Doc, Printer, 1, MaxSheets, Mode);
  return Printer.LastAvailablePage();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1 || Size > 20000) return 0;
  const int Counted = Run(Data + 1, Size - 1, Data[0], ppNoOutput);
  const int Recorded = Run(Data + 1, Size - 1, Data[0], ppPreview);
  if (Counted != Recorded) {
    fprintf(stderr, "counted %d recorded %d\n", Counted, Recorded);
    std::abort();
  }
  return 0;
}
