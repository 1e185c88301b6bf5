// The HTML that a copied selection takes along: its own piece of the source, inside the elements
// it sits in, so that a program it is pasted into keeps bold, links, lists and tables.
#pragma once

#include "input/HtmlGlobals.h"

namespace quillon {

struct THtmlFragment {
  ThtString Before;  // start tags of the formatting, block, list and table elements open at the start
  ThtString Body;    // the selected source itself
  ThtString After;   // end tags closing what is still open at the end, innermost first
};

// The fragment of Source (a document's markup) from position Start to End.
THtmlFragment MakeHtmlFragment(ThtStringView Source, size_t Start, size_t End);

}  // namespace quillon
