#include "tools/cli/CliCommon.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace quillon::cli {

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& Path, std::string& Error) {
  std::FILE* F = std::fopen(Path.c_str(), "rb");
  if (!F) {
    Error = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<uint8_t> Bytes;
  uint8_t Chunk[65536];
  for (;;) {
    size_t N = std::fread(Chunk, 1, sizeof Chunk, F);
    Bytes.insert(Bytes.end(), Chunk, Chunk + N);
    if (N < sizeof Chunk) break;
  }
  bool Failed = std::ferror(F);
  int Err = errno;
  std::fclose(F);
  if (Failed) {
    Error = std::strerror(Err);  // a folder, for one, opens but cannot be read
    return std::nullopt;
  }
  return Bytes;
}

void ReportError(const std::string& Message) { std::cerr << "quillon-cli: " << Message << '\n'; }

std::string Escape(const std::string& Utf8) {
  std::string R;
  R.reserve(Utf8.size());
  for (unsigned char C : Utf8) {
    switch (C) {
      case '"': R += "\\\""; break;
      case '\\': R += "\\\\"; break;
      case '\r': R += "\\r"; break;
      case '\n': R += "\\n"; break;
      case '\t': R += "\\t"; break;
      default:
        if (C < 0x20 || C == 0x7F) {
          char Buf[8];
          std::snprintf(Buf, sizeof Buf, "\\x%02X", C);
          R += Buf;
        } else {
          R += char(C);
        }
    }
  }
  return R;
}

}  // namespace quillon::cli
