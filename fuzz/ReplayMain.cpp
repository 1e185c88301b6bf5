// Runs a fuzz target over files instead of under libFuzzer: every file named on the command line,
// and every file in the folders named there. The test suite replays each target's corpus and its
// saved findings this way, so that a finding, once fixed, stays fixed.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace {

int Replay(const std::filesystem::path& File) {
  std::ifstream In(File, std::ios::binary);
  if (!In) {
    std::fprintf(stderr, "cannot read %s\n", File.c_str());
    return 1;
  }
  const std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(Bytes.data(), Bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int Failed = 0, Count = 0;
  for (int I = 1; I < argc; ++I) {
    const std::filesystem::path P = argv[I];
    if (std::filesystem::is_directory(P)) {
      for (const auto& E : std::filesystem::recursive_directory_iterator(P))
        if (E.is_regular_file()) Failed += Replay(E.path()), ++Count;
    } else if (std::filesystem::exists(P)) {
      Failed += Replay(P), ++Count;
    }
  }
  std::printf("%d inputs replayed\n", Count);
  return Failed == 0 ? 0 : 1;
}
