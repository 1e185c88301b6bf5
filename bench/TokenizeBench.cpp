// How fast the tokenizer reads a document: bytes per second over a generated 10 MB UTF-8 file.
#include <benchmark/benchmark.h>

#include "bench/InputGenerator.h"
#include "reader/HtmlParser.h"

using namespace quillon;

namespace {

const std::string& Document() {
  static const std::string Doc = bench::GenerateHtml(10 * 1024 * 1024);
  return Doc;
}

void BM_Tokenize10MBUtf8(benchmark::State& State) {
  const std::string& Html = Document();
  size_t Tokens = 0;
  for (auto _ : State) {
    TBuffer Doc(std::vector<uint8_t>(Html.begin(), Html.end()), 65001, u"bench");
    THtmlParser P(&Doc);
    P.GetCh();
    for (;;) {
      P.Next();
      if (P.Sy == EofSy) break;
      if ((P.Sy == StyleSy || P.Sy == ScriptSy) && P.LCh == GreaterChar) P.GetCh();
      ++Tokens;
    }
    benchmark::DoNotOptimize(Tokens);
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Html.size()));
  State.counters["tokens"] = double(Tokens) / double(State.iterations());
}
BENCHMARK(BM_Tokenize10MBUtf8)->Unit(benchmark::kMillisecond);

}  // namespace
