// The document builder: elements laid out as inline-blocks, whatever their tag.

#include "layout/InlineBlock.h"
#include "layout/Section.h"
#include "reader/BuilderInternal.h"
#include "reader/HtmlBuilder.h"

namespace quillon {

using namespace builder_internal;

bool THtmlBuilder::MakesInlineBlock(const TProperties& P) const {
  if (P.GetDisplay() != pdInlineBlock || FBlockDepth >= MaxBlockDepth || OverBudget() || !SectionList) return false;
  // A floated or absolutely placed element is a block.
  ThtAlignmentStyle F;
  if (P.GetFloat(F) && (F == aLeft || F == aRight)) return false;
  const ThtBoxPositionStyle Pos = P.GetPosition();
  return Pos != posAbsolute && Pos != posFixed;
}

void THtmlBuilder::EnterInlineBlock(TProperties& P, TInlineBlockReading& R) {
  if (!Section) OpenSection();
  Spend(int64_t(sizeof(TInlineBlockObj) + sizeof(TInlineBlock)) + BlockOverhead);
  auto Obj = std::make_unique<TInlineBlockObj>(SectionList, int(Section->BuffS.size()), &Attributes, &P);
  TInlineBlock& Block = Obj->Block();
  Section->AddImage(std::move(Obj), TagIndex);
  R.OuterList = SectionList;
  R.Outer = std::move(Section);
  SectionList = Block.MyCell.get();
  OpenSection();
}

void THtmlBuilder::LeaveInlineBlock(TInlineBlockReading& R) {
  CloseSection();
  SectionList = R.OuterList;
  Section = std::move(R.Outer);
}

void THtmlBuilder::ReadInlineBlock(TElemSymbSet Ends) {
  TDepthGuard Guard(FBlockDepth);
  TInlineBlockReading R;
  EnterInlineBlock(TopProp(), R);
  CheckForAlign();
  // A link begun inside ends with the box; one the box is in goes on after it.
  const bool LinkOpen = InHref;
  Next();
  DoBody(Ends);
  if (InHref && !LinkOpen) DoAEnd();
  LeaveInlineBlock(R);
}

}  // namespace quillon
