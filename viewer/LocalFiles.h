// Reading the local files a viewer shows: documents, and the style sheets they link. Only regular
// files are read, so that a name like "/dev/zero" or a pipe cannot stall or flood the reader.
#pragma once

#include <istream>
#include <memory>
#include <string>

#include "input/HtmlBuffer.h"

namespace quillon {

// Documents larger than this are refused rather than read into memory.
constexpr uintmax_t MaxDocumentBytes = uintmax_t(1) << 30;
// Linked style sheets larger than this are not read.
constexpr uintmax_t MaxSheetBytes = uintmax_t(64) << 20;

// Name as an absolute path, relative to the current folder; "." and ".." steps resolved.
ThtString ExpandFileName(const ThtString& Name);
// A stream on the regular file Path, or none with Error set to the reason.
std::unique_ptr<std::istream> OpenLocalFile(const std::string& Path, std::string& Error);
// The style sheet in the file File (a full path) as a buffer whose code page is detected, with the
// folder its own addresses are relative to in Path; none when it cannot be read.
std::unique_ptr<TBuffer> ReadLinkedSheet(const ThtString& File, ThtString& Path);

}  // namespace quillon
