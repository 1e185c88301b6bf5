// File names and URLs as style sheets and documents refer to each other.
#pragma once

#include "input/HtmlGlobals.h"

namespace quillon {

// Percent-escapes decoded: each run of escaped bytes is read as UTF-8 when it is well formed, else
// in FallbackCodePage (the document's), or byte for byte as Latin-1 when that is CP_UNKNOWN.
ThtString PercentDecode(ThtStringView S, int FallbackCodePage = CP_UNKNOWN);
// "file:///a/b%20c.css" or "b%20c.css" as a file name: the scheme and host part dropped,
// escapes decoded as PercentDecode does.
ThtString UrlToFileName(ThtStringView Url, int FallbackCodePage = CP_UNKNOWN);
bool IsAbsoluteFileName(ThtStringView Name);
// Name relative to the folder Base ("/a/b" and "c/d.css" give "/a/b/c/d.css"; ".." steps up).
ThtString CombineFileName(ThtStringView Base, ThtStringView Name);
// A URL with a scheme ("http://", "file:", "mailto:").
bool IsFullUrl(ThtStringView Url);
// Url relative to the base URL Base.
ThtString CombineUrl(ThtStringView Base, ThtStringView Url);

}  // namespace quillon
