// What the files of the style parser share.
#pragma once

#include "input/HtmlGlobals.h"

namespace quillon::style_parser_internal {

inline bool IsQuote(ThtChar C) { return C == u'"' || C == u'\''; }

}  // namespace quillon::style_parser_internal
