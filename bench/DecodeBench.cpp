// Decoding speed of the input buffer: 10 MB of generated Shift_JIS and UTF-8 text read through
// TBuffer::NextChar.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "input/HtmlBuffer.h"

namespace quillon {
namespace {

constexpr size_t TextSize = 10 * 1024 * 1024;

// Japanese prose in markup: runs of hiragana and kanji, some ASCII markup and spaces, and now and
// then a half-width katakana byte.
std::vector<uint8_t> ShiftJisText() {
  std::vector<uint8_t> Bytes;
  Bytes.reserve(TextSize + 64);
  uint32_t Seed = 12345;
  while (Bytes.size() < TextSize) {
    Seed = Seed * 1103515245 + 12345;
    switch ((Seed >> 16) % 8) {
      case 0:
        for (char C : std::string_view("<p class=\"x\">")) Bytes.push_back(uint8_t(C));
        break;
      case 1: Bytes.push_back(uint8_t(0xA1 + (Seed >> 8) % 63)); break;
      case 2:
      case 3: Bytes.push_back(0x82), Bytes.push_back(uint8_t(0x9F + (Seed >> 8) % 83)); break;
      default: Bytes.push_back(uint8_t(0x88 + (Seed >> 8) % 8)), Bytes.push_back(uint8_t(0x9F + (Seed >> 4) % 93));
    }
  }
  return Bytes;
}

void AppendUtf8(std::vector<uint8_t>& Bytes, uint32_t C) {
  if (C < 0x80) {
    Bytes.push_back(uint8_t(C));
  } else if (C < 0x800) {
    Bytes.push_back(uint8_t(0xC0 | (C >> 6)));
    Bytes.push_back(uint8_t(0x80 | (C & 0x3F)));
  } else {
    Bytes.push_back(uint8_t(0xE0 | (C >> 12)));
    Bytes.push_back(uint8_t(0x80 | ((C >> 6) & 0x3F)));
    Bytes.push_back(uint8_t(0x80 | (C & 0x3F)));
  }
}

// Mostly ASCII markup and Latin text with accented letters, Cyrillic and CJK mixed in.
std::vector<uint8_t> Utf8Text() {
  std::vector<uint8_t> Bytes;
  Bytes.reserve(TextSize + 64);
  uint32_t Seed = 54321;
  while (Bytes.size() < TextSize) {
    Seed = Seed * 1103515245 + 12345;
    uint32_t R = Seed >> 8;
    switch ((Seed >> 16) % 10) {
      case 0: AppendUtf8(Bytes, 0xC0 + R % 0x40); break;
      case 1: AppendUtf8(Bytes, 0x410 + R % 0x40); break;
      case 2: AppendUtf8(Bytes, 0x4E00 + R % 0x5000); break;
      case 3: AppendUtf8(Bytes, ' '); break;
      default: AppendUtf8(Bytes, 'a' + R % 26);
    }
  }
  return Bytes;
}

void DecodeAll(benchmark::State& State, const std::vector<uint8_t>& Bytes, int CodePage) {
  TBuffer Buffer(Bytes.data(), Bytes.size(), CodePage, u"bench");
  for (auto _ : State) {
    Buffer.SetPosition(0);
    uint32_t Sum = 0;
    for (ThtChar C; (C = Buffer.NextChar()) != 0;) Sum += C;
    benchmark::DoNotOptimize(Sum);
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Bytes.size()));
}

void BM_DecodeShiftJis(benchmark::State& State) {
  static const std::vector<uint8_t> Bytes = ShiftJisText();
  DecodeAll(State, Bytes, 932);
}
BENCHMARK(BM_DecodeShiftJis)->Unit(benchmark::kMillisecond);

void BM_DecodeUtf8(benchmark::State& State) {
  static const std::vector<uint8_t> Bytes = Utf8Text();
  DecodeAll(State, Bytes, 65001);
}
BENCHMARK(BM_DecodeUtf8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon
