// How fast the tokenizer reads a document: bytes per second over a generated 10 MB UTF-8 file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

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

// Hostile input: one tag of 10 MB of attributes, and 50 MB of "<" that start no tag. The counter
// peak_rss_mb is the process's peak so far: run one case alone (--benchmark_filter) to read it as
// that case's own.
const std::string& Hostile(int Kind) {
  static const std::string Attributes = [] {
    std::string S = "<p";
    for (int I = 0; S.size() < 10 * 1024 * 1024; ++I) S += " a" + std::to_string(I) + "=\"v\"";
    return S + ">after</p>";
  }();
  static const std::string LessThan(50 * 1024 * 1024, '<');
  return Kind == 0 ? Attributes : LessThan;
}

void BM_TokenizeHostile(benchmark::State& State) {
  const std::string& Html = Hostile(int(State.range(0)));
  for (auto _ : State) {
    TBuffer Doc(std::vector<uint8_t>(Html.begin(), Html.end()), 65001, u"bench");
    THtmlParser P(&Doc);
    P.GetCh();
    size_t Tokens = 0;
    for (P.Next(); P.Sy != EofSy; P.Next()) ++Tokens;
    benchmark::DoNotOptimize(Tokens);
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Html.size()));
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  State.counters["peak_rss_mb"] = double(Usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_TokenizeHostile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
