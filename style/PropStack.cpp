#include "style/PropStack.h"

#include <algorithm>
#include <cassert>

#include "style/StyleList.h"

namespace quillon {

void TPropStack::InitDefault(TStyleList& AStyles, bool AUseQuirksMode) {
  Styles = &AStyles;
  UseQuirksMode = AUseQuirksMode;
  FItems.clear();
  FOpen.clear();
  MatchSteps = 0;
  auto P = std::make_unique<TProperties>(this, UseQuirksMode);
  if (Styles->FDefProp) P->CopyDefault(*Styles->FDefProp);
  P->FDefPointSize = Styles->FDefPointSize;
  Add(std::move(P));
}

std::shared_ptr<const TProperties> TPropStack::Share(const TProperties& P) {
  if (P.FSharedCopy) {
    assert(P.FSharedCopy->SameAsCopy(P) && "a set changed without dropping its shared copy");
    return P.FSharedCopy;
  }
  const size_t H = P.CopyHash();
  auto [First, Last] = FShared.equal_range(H);
  std::shared_ptr<const TProperties> Found;
  for (auto It = First; It != Last && !Found; ++It)
    if (It->second->SameAsCopy(P)) Found = It->second;
  if (!Found) {
    std::shared_ptr<TProperties> Copy = TProperties::CreateCopy(P);
    Copy->Freeze();
    FShared.emplace(H, Copy);
    Found = std::move(Copy);
  }
  // A shared copy asked for itself keeps no pointer to itself, which would keep it alive forever.
  if (Found.get() != &P) P.FSharedCopy = Found;
  return Found;
}

TProperties& TPropStack::OpenElement(TElemSymb Sym, std::shared_ptr<const TProperties> StyleAttr,
                                     TAttributeList* Attributes, const ThtString& APseudo) {
  const ThtString& Tag = SymbToStr(Sym);
  auto P = std::make_unique<TProperties>(this, UseQuirksMode);
  P->PropSym = Sym;
  P->Inherit(Tag, Last());
  TProperties& Ref = *P;
  Add(std::move(P));
  TElementRecord& R = FOpen.back().Self;
  R.Tag = Tag;
  R.Pseudo = APseudo;
  R.Structure = NextStructure;
  NextStructure = 0;
  if (Attributes) {
    R.Class = htTrim(Attributes->TheClass());
    R.ID = Attributes->TheID();
    if (Styles->HasAttributeRules())
      for (int K = 0; K < Attributes->Count(); ++K) {
        const TAttribute& A = (*Attributes)[K];
        R.Attrs.emplace_back(htLowerCase(A.WhichName), A.Name);
      }
  }
  Ref.Combine(*Styles, Sym, Tag, APseudo, std::move(StyleAttr), Attributes, Count() - 1);
  return Ref;
}

TProperties& TPropStack::PushNewProp(TElemSymb Sym, std::shared_ptr<const TProperties> StyleAttr,
                                     TAttributeList* Attributes, const ThtString& APseudo) {
  TProperties& Ref = OpenElement(Sym, std::move(StyleAttr), Attributes, APseudo);
  if (OnPushed) OnPushed(Ref, GetProp(Count() - 2), Count() - 1);
  return Ref;
}

void TPropStack::Closed(int Index) {
  if (Index < 1) return;
  TOpen& Parent = FOpen[size_t(Index - 1)];
  ++Parent.ChildCount;
  if (Styles && Styles->HasTypeRules()) {
    const ThtString& Tag = FOpen[size_t(Index)].Self.Tag;
    auto It =
        std::find_if(Parent.TypeCounts.begin(), Parent.TypeCounts.end(), [&](const auto& E) { return E.first == Tag; });
    if (It == Parent.TypeCounts.end())
      Parent.TypeCounts.emplace_back(Tag, 1);
    else
      ++It->second;
  }
  if (Styles && Styles->HasSiblingRules()) Parent.Children.push_back(std::move(FOpen[size_t(Index)].Self));
}

int TPropStack::TypeCount(int Index, ThtStringView Tag) const {
  for (const auto& [Name, N] : FOpen[size_t(Index)].TypeCounts)
    if (Name == Tag) return N;
  return 0;
}

void TPropStack::PopProp() {
  if (OnClosed && Count() > 1) OnClosed(Last(), SIndex);
  Pop();
}

void TPropStack::PopAProp(TElemSymb Sym) {
  int K = Count() - 1;
  while (K >= 1 && GetProp(K).PropSym != Sym) --K;
  if (K < 1) return;
  if (OnBorderedClose && GetProp(K).HasBorderStyle()) OnBorderedClose(GetProp(K), SIndex);
  if (OnClosed) OnClosed(GetProp(K), SIndex);
  Closed(K);
  Delete(K);
  // Entry 0 is a parent like any other: "<b><i></b>" without a body tag re-inherits too.
  for (int I = K; I < Count(); ++I) GetProp(I).Update(GetProp(I - 1), *Styles, I);
}

}  // namespace quillon
