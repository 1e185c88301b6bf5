// Reading, styling and laying out generated documents of 1 MB and 5 MB at width 800 with the
// deterministic backend, as `quillon-cli bench --fixed` does for a file; and one paragraph of 1 MB
// and of 4 MB, whose times should grow with the length and no faster (a paragraph's lines must not
// each look at the rest of it).
#include <benchmark/benchmark.h>

#include "bench/InputGenerator.h"
#include "layout/Document.h"
#include "platform/fixed/FixedPlatform.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

namespace {

void LayoutHtml(benchmark::State& State, const std::string& Html) {
  TFixedPlatform Platform;
  SetCurrentPlatform(&Platform);
  for (auto _ : State) {
    TBuffer Buf(std::vector<uint8_t>(Html.begin(), Html.end()), u"bench.html");
    THtmlBuilder Reader(&Buf);
    ThtDocument Doc(Reader.ShouldUseQuirksMode());
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                 Buf.CodePage(), 0, 5, 10);
    Doc.FViewPort = TRect{0, 0, 800, 600};
    Reader.ParseHtml(Doc);
    int Scroll = 0, Curs = 0;
    benchmark::DoNotOptimize(Doc.DoLogic(Platform.ScreenCanvas(), 0, 800, 600, 0, Scroll, Curs));
  }
  SetCurrentPlatform(nullptr);
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Html.size()));
}

std::string OneParagraph(size_t Bytes) {
  std::string Html = "<p>";
  while (Html.size() < Bytes) Html += "abcdefghij ";
  return Html;
}

void BM_Layout1MB(benchmark::State& State) { LayoutHtml(State, bench::GenerateLayoutHtml(1 << 20)); }
void BM_Layout5MB(benchmark::State& State) { LayoutHtml(State, bench::GenerateLayoutHtml(5 << 20)); }
void BM_LayoutTables1MB(benchmark::State& State) { LayoutHtml(State, bench::GenerateTableHtml(1 << 20)); }
void BM_LayoutParagraph1MB(benchmark::State& State) { LayoutHtml(State, OneParagraph(1 << 20)); }
void BM_LayoutParagraph4MB(benchmark::State& State) { LayoutHtml(State, OneParagraph(4 << 20)); }
BENCHMARK(BM_Layout1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout5MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutTables1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutParagraph1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutParagraph4MB)->Unit(benchmark::kMillisecond);

// Hostile shapes of 1 MB, each of which once took far longer than its size warrants: a line of
// right floats (each float started the line's scan again), a page of form controls (each line
// looked at every object of the section), and sibling selectors over very many siblings. Each
// should take about as long as a normal page.
std::string Repeat(const std::string& S, size_t Bytes) {
  std::string R;
  while (R.size() < Bytes) R += S;
  return R;
}
void BM_LayoutHostile1MB(benchmark::State& State) {
  // A rule with a general sibling over a quarter of a million siblings: each one would look at all
  // before it.
  static const char* const Prefix[] = {"", "", "", "", "<style>h1 ~ p {color: red} div p ~ p {color: blue}</style>"};
  static const char* const Shapes[] = {"<img align=right width=5 height=5>", "<input>",
                                       "<div style=\"float:left;width:10px\">x</div>", "<table><tr><td>x</table>",
                                       "<p>x"};
  LayoutHtml(State, std::string(Prefix[State.range(0)]) + Repeat(Shapes[State.range(0)], 1 << 20));
}
BENCHMARK(BM_LayoutHostile1MB)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
