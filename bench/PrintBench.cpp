// Printing generated documents of 1 MB and 4 MB with the deterministic backend, as HTML and as plain
// text (a line to a section): the pages are found and recorded as a preview records them, each
// sheet dropped once it is done. The time should grow with the length and no faster: every page
// is painted from the top of the document, and must not look at everything before and after it.
#include <benchmark/benchmark.h>

#include "bench/InputGenerator.h"
#include "layout/Document.h"
#include "platform/fixed/FixedPlatform.h"
#include "print/Paginator.h"
#include "print/Printer.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

namespace {

void Print(benchmark::State& State, const std::string& Html, bool Text) {
  TFixedPlatform Platform;
  SetCurrentPlatform(&Platform);
  TBuffer Buf(std::vector<uint8_t>(Html.begin(), Html.end()), u"bench.html");
  THtmlBuilder Reader(&Buf);
  ThtDocument Doc(Reader.ShouldUseQuirksMode());
  Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
               Buf.CodePage(), 0, 5, 10);
  Doc.IsCopy = true;
  if (Text)
    Reader.ParseText(Doc);
  else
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

// Lines of words, as a log or a text file has them.
std::string PlainText(size_t Bytes) {
  static const char* const Words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
  std::string S;
  uint32_t Seed = 7;
  while (S.size() < Bytes) {
    Seed = Seed * 1103515245u + 12345u;
    for (uint32_t I = 0, N = 3 + (Seed >> 16) % 10; I < N; ++I) {
      Seed = Seed * 1103515245u + 12345u;
      S += Words[(Seed >> 16) % 8];
      S += I + 1 < N ? ' ' : '\n';
    }
  }
  return S;
}

void BM_Print1MB(benchmark::State& State) { Print(State, bench::GenerateLayoutHtml(1 << 20), false); }
void BM_Print4MB(benchmark::State& State) { Print(State, bench::GenerateLayoutHtml(4 << 20), false); }
void BM_PrintText1MB(benchmark::State& State) { Print(State, PlainText(1 << 20), true); }
void BM_PrintText4MB(benchmark::State& State) { Print(State, PlainText(4 << 20), true); }
BENCHMARK(BM_Print1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Print4MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintText1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintText4MB)->Unit(benchmark::kMillisecond);

}  // namespace
