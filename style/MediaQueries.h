// Media queries: the conditions on the window that "@media" rules and MEDIA attributes give.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "input/HtmlGlobals.h"

namespace quillon {

// One query of a list ("screen and (min-width: 40em)"): it matches when its media type is the one
// the document is read for (all, or screen in the viewer and print in a copy for printing) and
// the window is within every limit; "not" turns the answer round. A query this reader cannot
// understand (an unknown feature or word) matches nothing, "not" or no.
struct TMediaQuery {
  enum TType : uint8_t { mtAll, mtScreen, mtPrint, mtOther };
  TType Type = mtAll;
  bool Negated = false, Unknown = false;
  bool OnWindow = false;  // has a condition on the window's size or shape
  int MinWidth = 0, MaxWidth = INT_MAX, MinHeight = 0, MaxHeight = INT_MAX;
  enum { Any, Portrait, Landscape } Orientation = Any;
  bool Matches(int Width, int Height, bool Print = false) const;
};

using TMediaQueryList = std::vector<TMediaQuery>;

// The queries of a comma-separated list; an empty list is one query that always matches. Lengths
// in em and rem count 16 pixels to the em, the size a window starts with.
TMediaQueryList ParseMediaQueryList(ThtStringView Text);
// Whether any query of the list matches a window of Width × Height pixels, on the screen or
// (Print) on paper.
bool MediaMatches(const TMediaQueryList& List, int Width, int Height, bool Print = false);
// Whether the answer of the list may change with the window.
bool DependsOnWindow(const TMediaQueryList& List);

}  // namespace quillon
