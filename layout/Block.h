// TBlock: the box of a block-level element.
#pragma once

#include "layout/SectionBase.h"

namespace quillon {

// FIXME: margins, floats, positioning and painting of blocks arrive with block layout; until then a
// block is a section that other nodes can name as their owner.
class TBlock : public TSectionBase {
 public:
  using TSectionBase::TSectionBase;
};

}  // namespace quillon
