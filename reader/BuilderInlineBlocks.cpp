// The document builder: elements laid out as inline-blocks, whatever their tag.

#include "layout/InlineBlock.h"
#include "layout/Section.h"
#include "reader/BuilderInternal.h"
#include "reader/HtmlBuilder.h"

namespace quillon {

using namespace builder_internal;

bool THtmlBuilder::MakesInlineBlock(const TProperties& P) const {
  // Only display inline-block qualifies, and only while nesting, the budget and a section list
  // allow it. A left or right float, or absolute or fixed placement, makes a block box instead.
  if (P.GetDisplay() != pdInlineBlock || FBlockDepth >= MaxBlockDepth || FInlineBlockDepth >= MaxInlineBlockDepth ||
      OverBudget() || !SectionList)
    return false;
  // A floated or absolutely placed element is a block.
  ThtAlignmentStyle F;
  if (P.GetFloat(F) && (F == aLeft || F == aRight)) return false;
  const ThtBoxPositionStyle Pos = P.GetPosition();
  return Pos != posAbsolute && Pos != posFixed;
}

THtmlBuilder::TInlineBlockReading::~TInlineBlockReading() {
  // On any exit from its scope, a reading still inside an inline-block restores the outer list and
  // section. A null OuterList marks one already left.
  if (OuterList) Builder->LeaveInlineBlock(*this);
}

void THtmlBuilder::EnterInlineBlock(const TProperties& P, TInlineBlockReading& R) {
  ++FInlineBlockDepth;
  R.Builder = this;
  if (!Section) OpenSection();
  Spend(int64_t(sizeof(TInlineBlockObj) + sizeof(TInlineBlock)) + BlockOverhead);
  auto Obj = std::make_unique<TInlineBlockObj>(SectionList, int(Section->BuffS.size()), &Attributes, &P);
  TInlineBlock& Block = Obj->Block();
  if (THoverLook Look; HoverColors(&P, Look)) Block.SetHoverLook(Look);
  Section->AddImage(std::move(Obj), TagIndex);
  R.OuterList = SectionList;
  // The outer section is moved out, so the builder has none until OpenSection starts the first one
  // inside the block's cell.
  R.Outer = std::move(Section);
  SectionList = Block.MyCell.get();
  OpenSection();
}

void THtmlBuilder::LeaveInlineBlock(TInlineBlockReading& R) {
  --FInlineBlockDepth;
  CloseSection();
  SectionList = R.OuterList;
  Section = std::move(R.Outer);
  // Clearing OuterList keeps the destructor from leaving a second time.
  R.OuterList = nullptr;
}

void THtmlBuilder::ReadBoxContent(TElemSymb EndSym, TElemSymbSet Ends) {
  // A link begun inside ends with the box; one the box is in goes on after it.
  const bool LinkOpen = InHref;
  const int Depth = PropStack().Count();
  const TElemSymb Sym = EndSymbToSymb(EndSym);
  Next();
  for (;;) {
    // The box's own end tag is added to the terminators, so the body stops on it.
    DoBody(Ends | Set({EndSym}));
    // An element of the same kind opened inside (a span in the span) ends at the first end tag.
    bool InnerOpen = false;
    for (int I = PropStack().Count() - 1; I >= Depth && !InnerOpen; --I)
      InnerOpen = PropStack().GetProp(I).PropSym == Sym;
    // For example, in <span style="display:inline-block"><span>x</span>y</span>, the first end tag
    // closes the inner span and reading goes on. Only an end tag with no inner element of its kind
    // open ends the box.
    if (Sy != EndSym || !InnerOpen) break;
    if (Sym == ASy) {
      DoAEnd();
      Next();
    } else {
      DoInlineEnd();
    }
  }
  // A link begun inside the box ends with it.
  if (InHref && !LinkOpen) DoAEnd();
}

void THtmlBuilder::ReadInlineBlock(TElemSymb EndSym, TElemSymbSet Ends) {
  TDepthGuard Guard(FBlockDepth);
  TInlineBlockReading R;
  EnterInlineBlock(TopProp(), R);
  CheckForAlign();
  ReadBoxContent(EndSym, Ends);
  LeaveInlineBlock(R);
}

bool THtmlBuilder::MakesBlockBox(const TProperties& P) const {
  if (FBlockDepth >= MaxBlockDepth || OverBudget() || !SectionList) return false;
  const ThtDisplayStyle D = P.GetDisplay();
  // display none never makes a box.
  if (D == pdNone) return false;
  if (D == pdBlock || D == pdListItem) return true;
  ThtAlignmentStyle F;
  if (P.GetFloat(F) && (F == aLeft || F == aRight)) return true;
  const ThtBoxPositionStyle Pos = P.GetPosition();
  return Pos == posAbsolute || Pos == posFixed;
}

void THtmlBuilder::ReadBlockBox(TElemSymb EndSym, TElemSymbSet Ends) {
  TDepthGuard Guard(FBlockDepth);
  CloseSection();
  TBlock* Block = EnterBlock(std::make_unique<TBlock>(SectionList, &Attributes, &TopProp()));
  CheckForAlign();
  OpenSection();
  ReadBoxContent(EndSym, Ends);
  CloseSection();
  FinishBlockMargins(Block);
  LeaveBlock(Block);
}

}  // namespace quillon
