/*
 * Opens and closes the property sets of elements. PushNewProp links the new set to its parent and
 * adds it before the cascade runs, so Combine and OnPushed see its final depth. PopAProp can
 * remove a set from the middle, after which each set above it is computed again against the set
 * now below it.
 */
#include "reader/HtmlPropStack.h"

#include "layout/Document.h"

namespace quillon {

TProperties& THtmlPropStack::PushNewProp(TElemSymb Sym, std::shared_ptr<const TProperties> StyleAttr,
                                         TAttributeList* Attributes, const ThtString& APseudo) {
  const ThtString& Tag = SymbToStr(Sym);
  auto P = std::make_unique<TProperties>(this, UseQuirksMode);
  P->PropSym = Sym;
  P->Inherit(Tag, Last());
  TProperties& Ref = *P;
  Add(std::move(P));
  Ref.Combine(*Styles, Sym, Tag, APseudo, std::move(StyleAttr), Attributes, Count() - 1);
  if (OnPushed) OnPushed(Ref, GetProp(Count() - 2), Count() - 1);
  return Ref;
}

void THtmlPropStack::PopProp() {
  if (OnClosed && Count() > 1) OnClosed(Last(), SIndex);
  Pop();
}

void THtmlPropStack::PopAProp(TElemSymb Sym) {
  int K = Count() - 1;
  while (K >= 1 && GetProp(K).PropSym != Sym) --K;
  // Entry 0 is never removed; a Sym that is not open closes nothing and no hook is told.
  if (K < 1) return;
  if (Document && GetProp(K).HasBorderStyle()) Document->ProcessInlines(SIndex, GetProp(K), false);
  if (OnClosed) OnClosed(GetProp(K), SIndex);
  Delete(K);
  // Entry 0 is a parent like any other: "<b><i></b>" without a body tag re-inherits too.
  for (int I = K; I < Count(); ++I) GetProp(I).Update(GetProp(I - 1), *Styles, I);
}

}  // namespace quillon
