/*
 * Turns names into absolute paths and opens local documents and linked style sheets. Each opener
 * checks that the file exists, is a regular file and is within its size limit before reading, and
 * reports failure by returning null; OpenLocalFile also sets a message.
 */
#include "viewer/LocalFiles.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "viewer/ViewerTypes.h"

namespace quillon {

ThtString ExpandFileName(const ThtString& Name) {
  std::error_code Ec;
  const std::filesystem::path P = std::filesystem::absolute(std::filesystem::path(ToUtf8(Name)), Ec);
  // If the path cannot be made absolute, the name is returned as given.
  if (Ec) return Name;
  // lexically_normal works on the text alone, so "a/./b/../c" becomes "a/c" without consulting the
  // disk or following links.
  return FromUtf8(P.lexically_normal().string());
}

std::unique_ptr<std::istream> OpenLocalFile(const std::string& Path, std::string& Error) {
  std::error_code Ec;
  const auto Status = std::filesystem::status(Path, Ec);
  if (Ec || !std::filesystem::exists(Status)) {
    Error = CantLocateMessage(FromUtf8(Path));
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(Status)) {
    Error = "'" + Path + "' is not a file that can be read.";
    return nullptr;
  }
  // If the size cannot be read, file_size returns the largest uintmax_t, so such a file is refused
  // as too large.
  if (std::filesystem::file_size(Path, Ec) > MaxDocumentBytes) {
    Error = "'" + Path + "' is too large to be shown.";
    return nullptr;
  }
  auto Stream = std::make_unique<std::ifstream>(Path, std::ios::binary);
  if (!*Stream) {
    Error = "Can't read '" + Path + "': " + std::strerror(errno);
    return nullptr;
  }
  return Stream;
}

std::unique_ptr<TBuffer> ReadLinkedSheet(const ThtString& File, ThtString& Path) {
  const std::string Utf8 = ToUtf8(File);
  std::error_code Ec;
  // This also returns false when the status query fails, so a missing file yields null here.
  if (!std::filesystem::is_regular_file(Utf8, Ec)) return nullptr;
  const uintmax_t Size = std::filesystem::file_size(Utf8, Ec);
  if (Ec || Size > MaxSheetBytes) return nullptr;
  std::ifstream In(Utf8, std::ios::binary);
  if (!In) return nullptr;
  std::vector<uint8_t> Bytes(static_cast<size_t>(Size));
  In.read(reinterpret_cast<char*>(Bytes.data()), std::streamsize(Size));
  // gcount trims the buffer when fewer bytes arrive than the size reported, for example when the
  // file shrank after it was measured.
  Bytes.resize(size_t(In.gcount()));
  const size_t Slash = File.find_last_of(u'/');
  // For "/a/b/s.css" Path becomes "/a/b"; a name with no '/' gives an empty Path.
  Path = Slash == ThtString::npos ? ThtString() : File.substr(0, Slash);
  return std::make_unique<TBuffer>(std::move(Bytes), File);
}

}  // namespace quillon
