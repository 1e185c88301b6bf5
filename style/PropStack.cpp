#include "style/PropStack.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "style/StyleList.h"

namespace quillon {

void TPropStack::InitDefault(TStyleList& AStyles, bool AUseQuirksMode) {
  Styles = &AStyles;
  UseQuirksMode = AUseQuirksMode;
  FItems.clear();
  FOpen.clear();
  MatchSteps = 0;
  FAlikeSets = 0;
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

TProperties& TPropStack::Own(int Index) {
  std::shared_ptr<TProperties>& P = FItems[size_t(Index)];
  if (P.use_count() == 1) return *P;
  // The set is shared with the alike set the element came from, and with nothing else: sets at
  // other depths are other alike sets, and nodes keep copies (Share). The alike set takes a copy
  // and the element keeps this one, so that what readers hold of the element's set stays good.
  TAlikeSet* A = FOpen[size_t(Index)].Alike.get();
  assert(A && A->Set == P && "a set on the stack is shared with something other than its alike set");
  std::shared_ptr<TProperties> Copy = TProperties::CreateElementCopy(*P);
  if (A && A->Set == P)
    A->Set = std::move(Copy);
  else
    P = std::move(Copy);
  return *P;
}

std::shared_ptr<TPropStack::TAlikeSet> TPropStack::NewAlikeSet(const TProperties& From) {
  ++FAlikeSets;
  auto A = std::make_shared<TAlikeSet>();
  A->Set = TProperties::CreateElementCopy(From);
  // The copies made from it start with the shared set found and the font made.
  Share(*A->Set);
  A->Set->SharedFont();
  return A;
}

bool TPropStack::TakeChanged(const ThtString& Key) {
  TOpen& O = FOpen.back();
  FChangeFrom = nullptr;
  // Only a set as the cascade gave it, which its alike set holds too.
  if (!O.Alike || !O.Alike->Set || O.AlikeVersion != Last().Version()) return false;
  for (const auto& [K, A] : O.Alike->ChangedBy)
    if (K == Key) {
      FItems.back() = A->Set;
      O.Alike = A;
      O.AlikeVersion = A->Set->Version();
      return true;
    }
  FChangeFrom = O.Alike.get();
  FChangeDepth = Count();
  return false;
}

void TPropStack::KeepChanged(const ThtString& Key) {
  TOpen& O = FOpen.back();
  TAlikeSet* From = std::exchange(FChangeFrom, nullptr);
  if (!From || FChangeDepth != Count() || O.Alike.get() != From || From->ChangedBy.size() >= MaxAlike ||
      FAlikeSets >= MaxAlikeSets)
    return;
  std::shared_ptr<TAlikeSet> A = NewAlikeSet(Last());
  From->ChangedBy.emplace_back(Key, A);
  // The element's children are remembered with the changed set, which is the element's.
  O.Alike = std::move(A);
  O.AlikeVersion = Last().Version();
}

bool TPropStack::CanReuse(const TProperties* StyleAttr, TAttributeList* Attributes) const {
  if (StyleAttr || Styles->HasSiblingRules() || Styles->HasTypeRules() || !Styles->ComplexRules().empty()) return false;
  return !Attributes || Attributes->TheID().empty();
}

namespace {

// The element's pseudo-class (a link's) and attributes. A link's address styles it only through rules
// that test attributes: links to different places look alike without them.
void AttributesKey(const TAttributeList* Attributes, const ThtString& Pseudo, bool AttributeRules, ThtString& Key) {
  Key = Pseudo;
  Key += u'\0';
  if (!Attributes) return;
  for (int K = 0; K < Attributes->Count(); ++K) {
    const TAttribute& A = (*Attributes)[K];
    if (A.Which == HrefSy && !AttributeRules) continue;
    Key += A.WhichName;
    Key += u'=';
    Key += A.Name;
    Key += u'\0';
  }
}

}  // namespace

const TProperties& TPropStack::OpenElement(TElemSymb Sym, std::shared_ptr<const TProperties> StyleAttr,
                                           TAttributeList* Attributes, const ThtString& APseudo) {
  const ThtString& Tag = SymbToStr(Sym);
  const uint8_t Structure = NextStructure;
  NextStructure = 0;
  // A child alike opened before in a parent alike, with the rules unchanged.
  const bool Reuse = CanReuse(StyleAttr.get(), Attributes);
  std::shared_ptr<TAlikeSet> Alike;
  ThtString Key;
  if (Reuse) {
    AttributesKey(Attributes, APseudo, Styles->HasAttributeRules(), Key);
    const uint64_t Generation = Styles->Generation();
    for (const TAlikeChild& C : ChildrenAlike().Children)
      if (C.Sym == Sym && C.Structure == Structure && C.Generation == Generation && C.Attrs == Key) {
        Alike = C.Set;
        break;
      }
  }
#ifdef NDEBUG
  if (Alike) {
    Add(Alike->Set);
    SetRecord(Tag, APseudo, Structure, Attributes);
    FOpen.back().Alike = std::move(Alike);
    FOpen.back().AlikeVersion = Last().Version();
    return Last();
  }
#endif
  auto P = std::make_unique<TProperties>(this, UseQuirksMode);
  P->PropSym = Sym;
  P->Inherit(Tag, Last());
  TProperties& Ref = *P;
  Add(std::move(P));
  SetRecord(Tag, APseudo, Structure, Attributes);
  Ref.Combine(*Styles, Sym, Tag, APseudo, std::move(StyleAttr), Attributes, Count() - 1);
  if (Alike) {
    // Where assertions are on, a child alike goes through the cascade all the same, to check that
    // the set it shares is what the cascade gives.
    assert(Alike->Set->SameAsCopy(Ref) && Alike->Set->Important == Ref.Important &&
           Alike->Set->PropStyle == Ref.PropStyle && "an element alike got other values from the cascade");
    Exchange(Count() - 1, Alike->Set);
  } else if (Reuse && FAlikeSets < MaxAlikeSets) {
    Alike = NewAlikeSet(Ref);
    TAlikeSet& Parent = *FOpen[size_t(Count() - 2)].Alike;  // ChildrenAlike made it
    TAlikeChild C{Sym, Structure, Styles->Generation(), std::move(Key), Alike};
    if (Parent.Children.size() < MaxAlike) {
      Parent.Children.push_back(std::move(C));
    } else {
      Parent.Children[Parent.Next] = std::move(C);
      Parent.Next = uint8_t((Parent.Next + 1) % MaxAlike);
    }
  }
  FOpen.back().Alike = std::move(Alike);
  FOpen.back().AlikeVersion = Last().Version();
  return Last();
}

TPropStack::TAlikeSet& TPropStack::ChildrenAlike() {
  TOpen& Parent = FOpen.back();
  const uint64_t Version = Last().Version();
  if (Parent.Alike && Parent.AlikeVersion == Version) return *Parent.Alike;
  std::shared_ptr<TAlikeSet> Changed;
  if (Parent.Alike && FAlikeSets < MaxAlikeSets) {
    // Changed after the cascade: elements alike changed alike share their children.
    std::shared_ptr<const TProperties> Shared = Share(Last());
    auto& List = Parent.Alike->Changed;
    for (const auto& [Set, Alike] : List)
      if (Set == Shared) Changed = Alike;
    if (!Changed && List.size() < MaxAlike) {
      ++FAlikeSets;
      Changed = std::make_shared<TAlikeSet>();
      List.emplace_back(std::move(Shared), Changed);
    }
  }
  Parent.Alike = Changed ? std::move(Changed) : std::make_shared<TAlikeSet>();
  Parent.AlikeVersion = Version;
  return *Parent.Alike;
}

void TPropStack::SetRecord(const ThtString& Tag, const ThtString& APseudo, uint8_t Structure,
                           TAttributeList* Attributes) {
  TElementRecord& R = FOpen.back().Self;
  R.Tag = Tag;
  R.Pseudo = APseudo;
  R.Structure = Structure;
  if (Attributes) {
    R.Class = htTrim(Attributes->TheClass());
    R.ID = Attributes->TheID();
    if (Styles->HasAttributeRules())
      for (int K = 0; K < Attributes->Count(); ++K) {
        const TAttribute& A = (*Attributes)[K];
        R.Attrs.emplace_back(htLowerCase(A.WhichName), A.Name);
      }
  }
}

const TProperties& TPropStack::PushNewProp(TElemSymb Sym, std::shared_ptr<const TProperties> StyleAttr,
                                           TAttributeList* Attributes, const ThtString& APseudo) {
  const TProperties& Ref = OpenElement(Sym, std::move(StyleAttr), Attributes, APseudo);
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
  // Entry 0 is a parent like any other: "<b><i></b>" without a body tag re-inherits too. The
  // elements above have other ancestors now: what was remembered for their children no longer holds.
  for (int I = K; I < Count(); ++I) {
    Own(I).Update(GetProp(I - 1), *Styles, I);
    FOpen[size_t(I)].Alike.reset();
  }
}

}  // namespace quillon
