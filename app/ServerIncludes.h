// The window's answers to server-side include comments in a document.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "input/HtmlBuffer.h"

namespace quillon {

// The document included for Command with Params (compared without regard to case): "Date" and
// "Time" give today's date and the current time in the locale's short format; "Include" with a
// first parameter "file=NAME" gives the content of the file NAME. Anything else, or a file that
// cannot be read, gives none. Expand turns NAME into a full file name (the viewer's
// HtmlExpandFilename, so that names are relative to the document).
std::unique_ptr<TBuffer> IncludeDocument(const ThtString& Command, const std::vector<ThtString>& Params,
                                         const std::function<ThtString(const ThtString&)>& Expand);

}  // namespace quillon
