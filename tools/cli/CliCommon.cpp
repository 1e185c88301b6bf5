/*
 * Helpers shared by the command-line subcommands: reading a file whole, a progress bar and error
 * lines on standard error, escaping text for dumps, finding the code page a meta element declares,
 * and checking integer options. ReadInputFile wraps ReadFileBytes and reports any failure through
 * ReportError, so callers only test the returned optional.
 */
#include "tools/cli/CliCommon.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "input/CodePages.h"

namespace quillon::cli {

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& Path, std::string& Error) {
  std::FILE* F = std::fopen(Path.c_str(), "rb");
  if (!F) {
    Error = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<uint8_t> Bytes;
  // Room for a regular file at once, rather than up to twice its size by doubling.
  struct stat St {};
  if (fstat(fileno(F), &St) == 0 && S_ISREG(St.st_mode) && St.st_size > 0) Bytes.reserve(size_t(St.st_size));
  uint8_t Chunk[65536];
  for (;;) {
    size_t N = std::fread(Chunk, 1, sizeof Chunk, F);
    Bytes.insert(Bytes.end(), Chunk, Chunk + N);
    // A short read means end of file or an error; ferror below tells which.
    if (N < sizeof Chunk) break;
  }
  bool Failed = std::ferror(F);
  // errno is saved before fclose, which may change it.
  int Err = errno;
  std::fclose(F);
  if (Failed) {
    Error = std::strerror(Err);  // a folder, for one, opens but cannot be read
    return std::nullopt;
  }
  return Bytes;
}

std::optional<std::vector<uint8_t>> ReadInputFile(const std::string& Path) {
  std::string Error;
  auto Bytes = ReadFileBytes(Path, Error);
  if (!Bytes) ReportError("cannot read '" + Path + "': " + Error);
  return Bytes;
}

void DrawProgress(size_t Done, size_t Total, const std::string& Label) {
  constexpr int Width = 30;
  // Hashes in proportion, e.g. 3 of 8 gives 3 × 30 / 8 = 11; with Total 0 the bar is drawn full.
  const int Filled = Total ? int(Done * Width / Total) : Width;
  std::string Bar(size_t(Filled), '#');
  Bar.resize(Width, ' ');
  // A long label keeps its last 37 characters after "...", 40 in all; the trailing escape clears
  // what a longer earlier label left on the line.
  std::string Name = Label.size() > 40 ? "..." + Label.substr(Label.size() - 37) : Label;
  std::cerr << "\r[" << Bar << "] " << Done << '/' << Total << ' ' << Name << "\033[K" << std::flush;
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
        // Other control characters become hex, e.g. byte 0x1B gives \x1B.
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

int DeclaredCodePage(const quillon::TAttributeList& Attrs) {
  using namespace quillon;
  // A charset attribute wins over an http-equiv pair on the same element.
  if (TAttribute* A = Attrs.Find(CharSetSy)) return StrToCodePage(htTrim(A->Name));
  TAttribute* Equiv = Attrs.Find(HttpEqSy);
  TAttribute* Content = Attrs.Find(ContentSy);
  if (!Equiv || !Content || htLowerCase(htTrim(Equiv->Name)) != u"content-type") return -1;
  ThtString C = htLowerCase(Content->Name);
  size_t At = C.find(u"charset=");
  if (At == ThtString::npos) return -1;
  // 8 is the length of "charset="; the name runs to the first semicolon, space or quote, e.g.
  // "text/html; charset=utf-8" gives "utf-8".
  ThtString Name = C.substr(At + 8);
  size_t End = Name.find_first_of(u"; \"'");
  return StrToCodePage(htTrim(Name.substr(0, End)));
}

bool ParseIntOption(const std::string& S, int Min, int Max, int& Value) {
  char* End = nullptr;
  long V = std::strtol(S.c_str(), &End, 10);
  // strtol leaves End at the terminator for an empty string too, hence the separate test; trailing
  // text such as "4x" fails on *End.
  if (S.empty() || *End != 0 || V < Min || V > Max) return false;
  Value = int(V);
  return true;
}

}  // namespace quillon::cli
