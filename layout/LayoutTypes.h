// Small types shared by the layout of sections, blocks and tables.
#pragma once

#include <cstdint>
#include <vector>

#include "input/HtmlGlobals.h"

namespace quillon {

enum ThtJustify { NoJustify, Left, Centered, Right, FullJustify };

// What lies under a point: a link, a form control, a title; a set of these bits.
enum ThtguResult : uint8_t { guUrl = 1, guControl = 2, guTitle = 4 };
using ThtguResultType = uint8_t;

// Where a link goes.
struct TUrlTarget {
  ThtString Url;
  ThtString Target;
  int ID = 0;  // the link's number; all font runs of one link share it
  int TabIndex = 0;
  int Start = -1, Last = -1;    // the link's first and last source positions
  std::vector<ThtString> Attr;  // the link element's attributes, one "NAME=value" each
  bool IsUrl() const { return !Url.empty(); }
  void Clear() { *this = TUrlTarget(); }
};

// Raised while laying out a section that cannot be laid out; the section is dropped and the rest
// of the document laid out.
class EProcessError : public EhtException {
 public:
  using EhtException::EhtException;
};

}  // namespace quillon
