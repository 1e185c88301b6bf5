// Printing generated documents of 1 MB and 4 MB with the deterministic backend: the pages are
// found and recorded as a preview records them, each sheet dropped once it is done. The time
// should grow with the length and no faster: every page is painted from the top of the document,
// and must not look at everything before and after it.
#include <benchmark/benchmark.h>

#include "bench/InputGenerator.h"
#include "layout/Document.h"
#include "platform/fixed/FixedPlatform.h"
#include "print/Paginator.h"
#include "print/Printer.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

namespace {

void PrintHtml(benchmark::State& State, const std::string& Html) {
  TFixedPlatform Platform;
  SetCurrentPlatform(&Platform);
  TBuffer Buf(std::vector<uint8_t>(Html.begin(), Html.end()), u"bench.html");
  THtmlBuilder Reader(&Buf);
  ThtDocument Doc(Reader.ShouldUseQuirksMode());
  Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
               Buf.CodePage(), 0, 5, 10);
  Doc.IsCopy = true;
  Reader.ParseHtml(Doc);
  int Pages = 0;
  for (auto _ : State) {
    TMetaFilePrinter Printer;
    Printer.KeepSheets = false;
    Printer.SetPageMetrics(TPrinterMetrics{0, 0, 816, 1056, 816, 1056, 96, 96});
    THtmlPaginator P;
    Pages = P.Print(Doc, Printer, 1, 1 << 30, ppPreview);
  }
  SetCurrentPlatform(nullptr);
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Html.size()));
  State.counters["pages"] = Pages;
}

void BM_Print1MB(benchmark::State& State) { PrintHtml(State, bench::GenerateLayoutHtml(1 << 20)); }
void BM_Print4MB(benchmark::State& State) { PrintHtml(State, bench::GenerateLayoutHtml(4 << 20)); }
BENCHMARK(BM_Print1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Print4MB)->Unit(benchmark::kMillisecond);

}  // namespace
