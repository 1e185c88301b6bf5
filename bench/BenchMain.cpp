#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "bench/InputGenerator.h"

// "quillon-bench --generate-layout BYTES" (or --generate-tables) writes the layout benchmark's
// document (or its document of tables) to standard output, so that `quillon-cli bench` can time the
// same document.
int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--generate-layout") == 0) {
    std::cout << quillon::bench::GenerateLayoutHtml(size_t(std::strtoull(argv[2], nullptr, 10)));
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--generate-tables") == 0) {
    std::cout << quillon::bench::GenerateTableHtml(size_t(std::strtoull(argv[2], nullptr, 10)));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
