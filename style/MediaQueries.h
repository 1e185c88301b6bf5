// Media queries: the conditions on the window that "@media" rules and MEDIA attributes give.
#pragma once

#include <climits>
#include <vector>

#include "input/HtmlGlobals.h"

namespace quillon {

// One query of a list ("screen and (min-width: 40em)"): it matches when its media type is one the
// viewer shows (all or screen) and the window is within every limit; "not" turns the answer round.
// A query this reader cannot understand (an unknown feature or word) matches nothing, "not" or no.
struct TMediaQuery {
  bool TypeMatches = true, Negated = false, Unknown = false;
  bool OnWindow = false;  // has a condition on the window's size or shape
  int MinWidth = 0, MaxWidth = INT_MAX, MinHeight = 0, MaxHeight = INT_MAX;
  enum { Any, Portrait, Landscape } Orientation = Any;
  bool Matches(int Width, int Height) const;
};

using TMediaQueryList = std::vector<TMediaQuery>;

// The queries of a comma-separated list; an empty list is one query that always matches. Lengths
// in em and rem count 16 pixels to the em, the size a window starts with.
TMediaQueryList ParseMediaQueryList(ThtStringView Text);
// Whether any query of the list matches a window of Width × Height pixels.
bool MediaMatches(const TMediaQueryList& List, int Width, int Height);
// Whether the answer of the list may change with the window.
bool DependsOnWindow(const TMediaQueryList& List);

}  // namespace quillon
