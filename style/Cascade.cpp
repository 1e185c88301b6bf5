// The cascade: an element's values from its parent, the rules that match it (simple and with
// ancestors), its attributes and its style attribute; a link's four looks.
#include <algorithm>
#include <bit>

#include "style/Colors.h"
#include "style/FontSizes.h"
#include "style/PropStack.h"
#include "style/Properties.h"
#include "style/PropertiesInternal.h"
#include "style/StyleList.h"

namespace quillon {

using namespace properties_internal;

namespace {

// How a child receives each value from its parent: Copied, Not copied (the child keeps its own
// empty value), Reset to IntNull, or copied except for tables (Word-wrap).
enum TInherit : char { C, N, R, W };
constexpr TInherit Inheritance[PropCount] = {
    C, C, C, C, C, C, C, C,     // font-family ... color
    N, N, N, N, N,              // backgrounds
    R, R, R, R, R,              // min/max sizes, box-sizing
    R, R, R, R, R, R, R, R,     // margins, paddings
    R, R, R, R, R, R, R, R,     // border widths and colours
    R, R, R, R,                 // border styles
    R, R, R, R, R, R,           // width, height, offsets
    C, C, C, C, C,              // border spacings, visibility, line-height, vertical-align
    N, C, C, C, N, N, C,        // position, z-index, list styles, float, clear, text-indent
    N, N, N, C, W, C, N, N, N,  // page breaks, text-transform, word-wrap, variant, collapse, overflow, display
    C, C, C                     // empty-cells, white-space, list-style-position
};

bool IsBoxIndex(int I) { return I >= MarginTop && I <= BorderSpacingVert; }

}  // namespace

// ---- The cascade

void TProperties::Inherit(const ThtString& Tag, const TProperties& Source) {
  ValuesChanged();
  // A span passes everything on, but for one laid out as an inline-block, whose box is its own.
  if (htIs(Source.PropTag, u"span") && Source.GetDisplay() != pdInlineBlock) {
    Props = Source.Props;
  } else if (htIs(Source.PropTag, u"thead") || htIs(Source.PropTag, u"tbody") || htIs(Source.PropTag, u"tfoot")) {
    Props = Source.Props;
    Originals = Source.Originals;
  } else {
    for (int I = 0; I < PropCount; ++I) {
      switch (Inheritance[I]) {
        case C: AssignValue(Props[size_t(I)], Source.Props[size_t(I)]); break;
        case N: break;
        case R:
          if (auto* D = std::get_if<int32_t>(&Props[size_t(I)]))
            *D = IntNull;
          else
            Props[size_t(I)].emplace<int32_t>(IntNull);
          break;
        case W:
          Props[size_t(I)] = htIs(Tag, u"table") ? TPropValue(ThtString(u"normal")) : Source.Props[size_t(I)];
          break;
      }
    }
  }
  FDefPointSize = Source.FDefPointSize;
  DefFontname = Source.DefFontname;
  FontBG = Source.FontBG;
  AssignCodePage(Source.FCodePage);
  PropTitle = Source.PropTitle;
  InLink = Source.InLink;
  if (InLink) {
    if (!FIArray) FIArray = std::make_unique<TFontInfoArray>();
    if (Source.FIArray) FIArray->Assign(*Source.FIArray);
  }
  TheFont.reset();
}

namespace {

// The class names CombineX looks rules up by, for an element's class list ("a.b.c", sorted, as the
// attribute list gives it): each class alone, then every combination of two or more of those that
// rules asking for several classes at once name (in key order, so ".a.c" is found), fewest first so
// the more specific rules win. Past eight such classes only the whole list is tried with them.
void ClassVariants(const ThtString& AClass, const TStyleList& Styles, std::vector<ThtString>& Out) {
  Out.clear();
  if (AClass.empty()) return;
  std::vector<ThtStringView> One, Combined;
  const bool Compounds = Styles.HasCompoundClassRules();
  for (size_t Start = 0;;) {
    const size_t Dot = AClass.find(DotChar, Start);
    ThtStringView Part = ThtStringView(AClass).substr(Start, Dot == ThtString::npos ? ThtString::npos : Dot - Start);
    if (!Part.empty() && std::find(One.begin(), One.end(), Part) == One.end()) {
      One.push_back(Part);
      if (Compounds && Styles.InCompoundClassRule(Part)) Combined.push_back(Part);
    }
    if (Dot == ThtString::npos) break;
    Start = Dot + 1;
  }
  for (ThtStringView Part : One) Out.emplace_back(Part);
  if (Combined.size() < 2) return;
  if (Combined.size() > 8) {
    Out.push_back(AClass);
    return;
  }
  One.swap(Combined);
  const unsigned N = unsigned(One.size());
  for (unsigned Size = 2; Size <= N; ++Size)
    for (unsigned Mask = 1; Mask < (1u << N); ++Mask) {
      if (unsigned(std::popcount(Mask)) != Size) continue;
      ThtString Joined;
      for (unsigned B = 0; B < N; ++B)
        if (Mask >> B & 1) {
          if (!Joined.empty()) Joined += DotChar;
          Joined += One[B];
        }
      Out.push_back(std::move(Joined));
    }
}

}  // namespace

void TProperties::Combine(TStyleList& Styles, TElemSymb Sym, const ThtString& Tag, const ThtString& Pseudo,
                          std::shared_ptr<const TProperties> AProp, TAttributeList* Attr, int ParentIndexInPropStack) {
  DropSharedCopy();
  ThtString AClass, AnID, ATitle;
  if (Attr) {
    AClass = Attr->TheClass();
    AnID = Attr->TheID();
    ATitle = Attr->TheTitle();
  }
  PropSym = Sym;
  AClass = htTrim(AClass);
  // One pass for all the classes: each rule is merged once, and the element's own rules (its tag,
  // its attributes, its font size) are not merged again per class, which let tag rules override
  // class rules and relative sizes compound.
  CombineX(Styles, Tag, AClass, AnID, Pseudo, AProp.get(), Attr, ParentIndexInPropStack);
  PropTag = Tag;
  PropClass = AClass;
  PropID = AnID;
  PropPseudo = Pseudo;
  PropStyle = std::move(AProp);
  if (!ATitle.empty()) PropTitle = ATitle;
  if (htIs(Pseudo, u"link")) {
    if (!FIArray) FIArray = std::make_unique<TFontInfoArray>();
    CalcLinkFontInfo(Styles, ParentIndexInPropStack);
    InLink = true;
  }
  TheFont.reset();
}

namespace {

// ---- Selectors the keys cannot express, matched on the records of the property stack

// An element as the stack knows it: the open element at Open (Child < 0), or the closed child
// number Child of the open element at Open.
struct TElementRef {
  int Open;
  int Child;
};

const TElementRecord& RecordOf(const TPropStack& S, TElementRef R) {
  return R.Child < 0 ? S.Record(R.Open) : S.Children(R.Open)[size_t(R.Child)];
}

// Its position among its parent's element children, from 1.
int PositionOf(const TPropStack& S, TElementRef R) {
  if (R.Child < 0) return R.Open >= 1 ? S.ChildCount(R.Open - 1) + 1 : 1;
  return S.ChildCount(R.Open) - int(S.Children(R.Open).size()) + R.Child + 1;
}

// Its position among its parent's element children of its type, from 1.
int PositionOfType(const TPropStack& S, TElementRef R) {
  const ThtString& Tag = RecordOf(S, R).Tag;
  if (R.Child < 0) return R.Open >= 1 ? S.TypeCount(R.Open - 1, Tag) + 1 : 1;
  // A closed sibling, reached through '+' or '~': those before it are kept with it.
  const auto& Kids = S.Children(R.Open);
  return int(std::count_if(Kids.begin(), Kids.begin() + R.Child + 1, [&](const auto& K) { return K.Tag == Tag; }));
}

bool NthFits(const std::vector<std::pair<int, int>>& Nth, int N) {
  for (const auto& [A, B] : Nth)
    if (A == 0 ? N != B : ((N - B) % A != 0 || (N - B) / A < 0)) return false;
  return true;
}

bool HasAttribute(const TElementRecord& E, ThtStringView Name) {
  return std::any_of(E.Attrs.begin(), E.Attrs.end(), [&](const auto& A) { return A.first == Name; });
}

// The states of form elements their attributes give.
bool StatesMatch(uint8_t States, const TElementRecord& E) {
  const bool Input = htSameText(E.Tag, u"input"), Option = htSameText(E.Tag, u"option");
  if ((States & TSelectorCompound::stChecked) &&
      !((Input && HasAttribute(E, u"checked")) || (Option && HasAttribute(E, u"selected"))))
    return false;
  const bool CanBeDisabled = Input || Option || htSameText(E.Tag, u"button") || htSameText(E.Tag, u"select") ||
                             htSameText(E.Tag, u"textarea") || htSameText(E.Tag, u"fieldset") ||
                             htSameText(E.Tag, u"optgroup");
  const bool Disabled = CanBeDisabled && HasAttribute(E, u"disabled");
  if ((States & TSelectorCompound::stDisabled) && !Disabled) return false;
  if ((States & TSelectorCompound::stEnabled) && !(CanBeDisabled && !Disabled)) return false;
  return true;
}

bool ParentOf(TElementRef R, TElementRef& Out) {
  const int P = R.Child < 0 ? R.Open - 1 : R.Open;
  if (P < 1) return false;  // entry 0 is the document's default set, no element
  Out = {P, -1};
  return true;
}

bool PreviousOf(const TPropStack& S, TElementRef R, TElementRef& Out) {
  if (R.Child < 0) {
    if (R.Open < 1) return false;
    const int N = int(S.Children(R.Open - 1).size());
    if (N == 0) return false;
    Out = {R.Open - 1, N - 1};
    return true;
  }
  if (R.Child == 0) return false;
  Out = {R.Open, R.Child - 1};
  return true;
}

bool HasWord(ThtStringView List, ThtChar Sep, ThtStringView Word, bool IgnoreCase) {
  for (size_t Start = 0; Start <= List.size();) {
    size_t End = List.find(Sep, Start);
    if (End == ThtStringView::npos) End = List.size();
    const ThtStringView W = List.substr(Start, End - Start);
    if (!W.empty() && (IgnoreCase ? htSameText(W, Word) : W == Word)) return true;
    Start = End + 1;
  }
  return false;
}

bool AttributeMatches(const TSelectorCompound::TAttrTest& T, const TElementRecord& E) {
  for (const auto& [Name, Value] : E.Attrs) {
    if (Name != T.Name) continue;
    const ThtStringView V = Value, W = T.Value;
    switch (T.Op) {
      case 0: return true;
      case u'=': return V == W;
      case u'~': return W.find(SpcChar) == ThtStringView::npos && HasWord(htTrim(V), SpcChar, W, false);
      case u'|': return V == W || (V.size() > W.size() && V.starts_with(W) && V[W.size()] == u'-');
      case u'^': return !W.empty() && V.starts_with(W);
      case u'$': return !W.empty() && V.ends_with(W);
      case u'*': return !W.empty() && V.find(W) != ThtStringView::npos;
      default: return false;
    }
  }
  return false;
}

bool CompoundMatches(const TSelectorCompound& C, const TPropStack& S, TElementRef R) {
  if (C.Never) return false;
  const TElementRecord& E = RecordOf(S, R);
  if (!C.Tag.empty() && !htSameText(C.Tag, E.Tag)) return false;
  if (!C.ID.empty() && !htSameText(C.ID, E.ID)) return false;
  for (const ThtString& Cl : C.Classes)
    if (!HasWord(E.Class, DotChar, Cl, true)) return false;
  if (!C.Pseudo.empty() && C.Pseudo != E.Pseudo) return false;
  for (const auto& T : C.Attrs)
    if (!AttributeMatches(T, E)) return false;
  if (!C.Nth.empty() && !NthFits(C.Nth, PositionOf(S, R))) return false;
  if (!C.NthOfType.empty() && !NthFits(C.NthOfType, PositionOfType(S, R))) return false;
  if (C.Root && !(R.Child < 0 && R.Open == 1 && htSameText(E.Tag, u"html"))) return false;
  if (C.States && !StatesMatch(C.States, E)) return false;
  if ((E.Structure & C.Structure) != C.Structure) return false;
  for (const TSelectorCompound& Not : C.Nots)
    if (CompoundMatches(Not, S, R)) return false;
  return true;
}

// How a match of compound K and those left of it ended. A failure that no other element to the
// left can mend ends the search there: a chain of descendant combinators is tried in one pass over
// the ancestors, not once per way of pairing them up.
enum TMatch { Matches, FailsHere, FailsForAllSiblings, FailsCompletely };

TMatch MatchFrom(const TComplexSelector& Sel, size_t K, const TPropStack& S, TElementRef R) {
  const TSelectorCompound& C = Sel.Compounds[K];
  if (!CompoundMatches(C, S, R)) return FailsHere;
  if (K + 1 == Sel.Compounds.size()) return Matches;
  TElementRef Next;
  switch (C.Combinator) {
    case u'>':
      if (!ParentOf(R, Next)) return FailsCompletely;
      return MatchFrom(Sel, K + 1, S, Next);
    case u'+':
      if (!PreviousOf(S, R, Next)) return FailsForAllSiblings;
      return MatchFrom(Sel, K + 1, S, Next);
    case u'~':
      for (TElementRef At = R; PreviousOf(S, At, Next); At = Next) {
        if (++S.MatchSteps > TPropStack::MaxMatchSteps) return FailsCompletely;
        const TMatch M = MatchFrom(Sel, K + 1, S, Next);
        if (M != FailsHere) return M;
      }
      return FailsForAllSiblings;
    default:
      for (TElementRef At = R; ParentOf(At, Next); At = Next) {
        if (++S.MatchSteps > TPropStack::MaxMatchSteps) return FailsCompletely;
        const TMatch M = MatchFrom(Sel, K + 1, S, Next);
        if (M == Matches || M == FailsCompletely) return M;
      }
      return FailsCompletely;
  }
}

bool SelectorMatches(const TComplexSelector& Sel, const TPropStack& S, int Idx) {
  return !Sel.Compounds.empty() && MatchFrom(Sel, 0, S, TElementRef{Idx, -1}) == Matches;
}

// Every key is built in one buffer, kept from call to call: a look-up costs no allocation. The view
// holds until the next key is built.
ThtStringView RuleKey(std::initializer_list<ThtStringView> Parts) {
  thread_local ThtString KeyBuffer;
  KeyBuffer.clear();
  for (ThtStringView Part : Parts) KeyBuffer += Part;
  return KeyBuffer;
}

}  // namespace

// What CombineX looks rules up by: the element's tag, class variants, ID and pseudo-class.
struct TProperties::TRuleKeys {
  const ThtString& Tag;
  const std::vector<ThtString>& Classes;
  const ThtString& I;
  const ThtString& P;
  bool NoHoverVisited;
};

void TProperties::CombineX(TStyleList& Styles, const ThtString& Tag, const ThtString& AClass, const ThtString& I,
                           const ThtString& P, const TProperties* AStyle, TAttributeList* Attr, int Idx) {
  double OldSize;
  if (!NumberOf(Props[FontSize], OldSize) || OldSize <= 0) OldSize = FDefPointSize;
  // Table cells do not inherit the font size in quirks mode.
  if (FUseQuirksMode && (htIs(Tag, u"td") || htIs(Tag, u"th"))) OldSize = FDefPointSize;
  // A link's hovered and visited looks start from the link's own values and take only the rules
  // for the state; an element's look in a state (FStateLook) goes through every rule again.
  const bool NoHoverVisited = FStateLook || P.empty() || (!htIs(P, u"hover") && !htIs(P, u"visited"));
  FInheritFrom = PropStack && Idx >= 1 && Idx <= PropStack->Count() ? &PropStack->GetProp(Idx - 1) : nullptr;
  // Kept from call to call (nothing below comes back here), like the key buffer.
  thread_local std::vector<ThtString> ClassBuffer;
  std::vector<ThtString> Classes;
  Classes.swap(ClassBuffer);
  ClassVariants(AClass, Styles, Classes);
  const TRuleKeys Keys{Tag, Classes, I, P, NoHoverVisited};
  thread_local std::vector<const TStyleRule*> MatchedBuffer;
  std::vector<const TStyleRule*> Matched;
  Matched.swap(MatchedBuffer);
  Matched.clear();
  FMatched = &Matched;

  // The keys find the rules that can match; they are merged in cascade order after.
  MergeSimpleRules(Styles, Keys);
  MergeIDRules(Styles, Keys);
  // The subject's class of a rule with ancestors is the one its prefix names.
  FMatchTag = &Tag;
  FMatchID = &I;
  FMatchPseudo = &P;
  MergeContextualRules(Styles, Keys, Idx);
  MergeContextualIDRules(Styles, Keys, Idx);
  FMatchTag = FMatchClass = FMatchID = FMatchPseudo = nullptr;
  // The rules the keys cannot find are tried one by one on the element as the stack records it (a
  // link's hovered and visited looks start from the link's own values, which these reached).
  if (NoHoverVisited && PropStack && Idx >= 1 && Idx < PropStack->Count() && &PropStack->GetProp(Idx) == this)
    for (const auto& [Rule, Sel] : Styles.ComplexRules())
      if (SelectorMatches(*Sel, *PropStack, Idx)) Matched.push_back(Rule);
  Classes.swap(ClassBuffer);
  FMatched = nullptr;

  // The default sheet, then the element's presentational attributes, then the document's rules,
  // each by specificity and then in the order written; the style attribute last. An important
  // value stays over ordinary ones merged after it (Merge).
  std::sort(Matched.begin(), Matched.end(), [](const TStyleRule* A, const TStyleRule* B) {
    if (A->DefaultSheetRule != B->DefaultSheetRule) return A->DefaultSheetRule;
    if (A->Specificity != B->Specificity) return A->Specificity < B->Specificity;
    return A->RuleOrder < B->RuleOrder;
  });
  Matched.erase(std::unique(Matched.begin(), Matched.end()), Matched.end());
  auto Author = std::find_if(Matched.begin(), Matched.end(), [](const TStyleRule* R) { return !R->DefaultSheetRule; });
  for (auto It = Matched.begin(); It != Author; ++It) Merge(**It);
  MergeAttrs(Attr);
  for (auto It = Author; It != Matched.end(); ++It) Merge(**It);
  Matched.swap(MatchedBuffer);
  if (AStyle) Merge(*AStyle);
  if (htIs(Tag, u"a") && !htIs(P, u"hover") && !htIs(P, u"active")) MergeItems(Styles, u"::" + P, true);
  FInheritFrom = nullptr;
  FinishCombine(OldSize);
}

void TProperties::MergeSimpleRules(TStyleList& Styles, const TRuleKeys& Keys) {
  const ThtString& Tag = Keys.Tag;
  const ThtString& P = Keys.P;
  const auto K = RuleKey;
  if (htIs(Tag, u"a") && (htIs(P, u"link") || htIs(P, u"visited"))) MergeItems(Styles, K({u"::", P}), false);
  if (Keys.NoHoverVisited) MergeItems(Styles, K({Tag}), false);
  if (!P.empty()) MergeItems(Styles, K({u":", P}), false);
  if (Keys.NoHoverVisited)
    for (const ThtString& Cl : Keys.Classes) {
      MergeItems(Styles, K({u".", Cl}), false);
      MergeItems(Styles, K({Tag, u".", Cl}), false);
    }
  if (!P.empty()) {
    MergeItems(Styles, K({Tag, u":", P}), false);
    for (const ThtString& Cl : Keys.Classes) {
      MergeItems(Styles, K({u".", Cl, u":", P}), false);
      MergeItems(Styles, K({Tag, u".", Cl, u":", P}), false);
    }
  }
}

// Selector keys list the pseudo-class before the ID (element, classes, pseudo-classes, IDs), so a
// rule such as "a#x:hover" is looked up as "a:hover#x".
void TProperties::MergeIDRules(TStyleList& Styles, const TRuleKeys& Keys) {
  const ThtString& Tag = Keys.Tag;
  const ThtString& I = Keys.I;
  const ThtString& P = Keys.P;
  const auto K = RuleKey;
  if (I.empty()) return;
  MergeItems(Styles, K({u"#", I}), false);
  MergeItems(Styles, K({Tag, u"#", I}), false);
  for (const ThtString& Cl : Keys.Classes) MergeItems(Styles, K({u".", Cl, u"#", I}), false);
  if (!P.empty()) {
    MergeItems(Styles, K({u":", P, u"#", I}), false);
    MergeItems(Styles, K({Tag, u":", P, u"#", I}), false);
  }
  for (const ThtString& Cl : Keys.Classes) {
    MergeItems(Styles, K({Tag, u".", Cl, u"#", I}), false);
    if (!P.empty()) {
      MergeItems(Styles, K({u".", Cl, u":", P, u"#", I}), false);
      MergeItems(Styles, K({Tag, u".", Cl, u":", P, u"#", I}), false);
    }
  }
}

namespace {
const ThtString NoClass;
}  // namespace

void TProperties::MergeContextualRules(TStyleList& Styles, const TRuleKeys& Keys, int Idx) {
  const ThtString& Tag = Keys.Tag;
  const ThtString& P = Keys.P;
  const auto K = RuleKey;
  FMatchClass = &NoClass;
  if (Keys.NoHoverVisited) MergeContextuals(Styles, K({Tag, u" "}), Idx);
  if (!P.empty()) MergeContextuals(Styles, K({u":", P, u" "}), Idx);
  if (Keys.NoHoverVisited)
    for (const ThtString& Cl : Keys.Classes) {
      FMatchClass = &Cl;
      MergeContextuals(Styles, K({u".", Cl, u" "}), Idx);
      MergeContextuals(Styles, K({Tag, u".", Cl, u" "}), Idx);
    }
  if (!P.empty()) {
    FMatchClass = &NoClass;
    MergeContextuals(Styles, K({Tag, u":", P, u" "}), Idx);
    for (const ThtString& Cl : Keys.Classes) {
      FMatchClass = &Cl;
      MergeContextuals(Styles, K({u".", Cl, u":", P, u" "}), Idx);
      MergeContextuals(Styles, K({Tag, u".", Cl, u":", P, u" "}), Idx);
    }
  }
}

void TProperties::MergeContextualIDRules(TStyleList& Styles, const TRuleKeys& Keys, int Idx) {
  const ThtString& Tag = Keys.Tag;
  const ThtString& I = Keys.I;
  const ThtString& P = Keys.P;
  const auto K = RuleKey;
  if (I.empty()) return;
  FMatchClass = &NoClass;
  MergeContextuals(Styles, K({u"#", I, u" "}), Idx);
  MergeContextuals(Styles, K({Tag, u"#", I, u" "}), Idx);
  for (const ThtString& Cl : Keys.Classes) {
    FMatchClass = &Cl;
    MergeContextuals(Styles, K({u".", Cl, u"#", I, u" "}), Idx);
  }
  if (!P.empty()) {
    FMatchClass = &NoClass;
    MergeContextuals(Styles, K({u":", P, u"#", I, u" "}), Idx);
    MergeContextuals(Styles, K({Tag, u":", P, u"#", I, u" "}), Idx);
  }
  for (const ThtString& Cl : Keys.Classes) {
    FMatchClass = &Cl;
    MergeContextuals(Styles, K({Tag, u".", Cl, u"#", I, u" "}), Idx);
    if (!P.empty()) {
      MergeContextuals(Styles, K({u".", Cl, u":", P, u"#", I, u" "}), Idx);
      MergeContextuals(Styles, K({Tag, u".", Cl, u":", P, u"#", I, u" "}), Idx);
    }
  }
}

void TProperties::FinishCombine(double OldSize) {
  double Size;
  FSetListValid = false;
  if (!NumberOf(Props[FontSize], Size))
    Props[FontSize] = FontSizeConv(VarStr(Props[FontSize]), OldSize, FDefPointSize, FUseQuirksMode);
  // The background is not inherited, so the element's final colour can be put in for it now.
  if (const TPropString* S = std::get_if<TPropString>(&Props[BackgroundColor]); S && S->str() == u"currentColor")
    Props[BackgroundColor] = Props[Color];
}

void TProperties::MergeAttrs(TAttributeList* Attr) {
  FSetListValid = false;
  if (!Attr) return;
  for (int K = 0; K < Attr->Count(); ++K) {
    const TAttribute& A = (*Attr)[K];
    switch (A.Which) {
      case AlignSy:
        switch (PropSym) {
          case PSy:
          case DivSy:
          case H1Sy:
          case H2Sy:
          case H3Sy:
          case H4Sy:
          case H5Sy:
          case H6Sy:
          case ColGroupSy:
          case ColSy:
          case THeadSy:
          case TBodySy:
          case TFootSy:
          case TRSy:
          case THSy:
          case TDSy: {
            ThtString V = htLowerCase(A.Name);
            Props[TextAlign] = V == u"char" ? ThtString(u"right") : V;
            break;
          }
          default: break;
        }
        break;
      case BorderSy:
        for (int I = BorderTopWidth; I <= BorderLeftWidth; ++I) Props[size_t(I)] = int32_t(A.Value);
        break;
      case BorderColorSy: {
        TColor Col;
        if (TryStrToColor(A.Name, false, Col))
          for (int I = BorderTopColor; I <= BorderLeftColor; ++I) Props[size_t(I)] = ColorValue(Col);
        break;
      }
      case CellSpacingSy:
        Props[BorderSpacingHorz] = A.Name;
        Props[BorderSpacingVert] = A.Name;
        break;
      case VAlignSy: Props[VerticalAlign] = htLowerCase(A.Name); break;
      default: break;
    }
  }
}

void TProperties::MergeItems(TStyleList& Styles, ThtStringView Key, bool Reverse) {
  auto [First, Last] = Styles.EntriesOf(Key);
  if (FMatched && !Reverse) {
    for (auto It = First; It != Last; ++It) FMatched->push_back(It->second.get());
  } else if (Reverse) {
    for (auto It = Last; It != First;) Merge(*(--It)->second, true);
  } else {
    for (auto It = First; It != Last; ++It) Merge(*It->second, false);
  }
}

void TProperties::MergeContextuals(TStyleList& Styles, ThtStringView Prefix, int Idx) {
  const TStyleList::TContextualSubject* S = Styles.ContextualSubject(Prefix);
  if (!S || !PropStack || !SubjectMatches(*S->Chains.front())) return;
  // The chains that match: a mask for the first 64, a list for any beyond (rare).
  const size_t N = S->Chains.size();
  uint64_t Mask = 0;
  std::vector<char> Beyond(N > 64 ? N - 64 : 0, 0);
  bool Any = false;
  for (size_t I = 0; I < N; ++I)
    if (AncestorsMatch(*S->Chains[I], Idx)) {
      Any = true;
      if (I < 64)
        Mask |= uint64_t(1) << I;
      else
        Beyond[I - 64] = 1;
    }
  if (!Any) return;
  for (const auto& [Rule, Chain] : S->Rules)
    if (Chain < 64 ? (Mask >> Chain & 1) != 0 : Beyond[Chain - 64] != 0) {
      if (FMatched)
        FMatched->push_back(Rule);
      else
        Merge(*Rule);
    }
}

struct TCompound {
  ThtString Tag, Class, ID, Pseudo;
  bool DirectParent = false;  // must match the element right below the one the previous compound matched
};

struct TContextualSelector {
  std::vector<TCompound> Compounds;  // the subject first, then the ancestors from the nearest
};

namespace {

// "p.a.b:link#x" (or with the parts in another order): the tag, then each part by its marker.
TCompound SplitCompound(const ThtString& S) {
  TCompound R;
  size_t I = S.find_first_of(u".#:");
  R.Tag = S.substr(0, I);
  while (I != ThtString::npos) {
    size_t Next = S.find_first_of(u".#:", I + 1);
    ThtString Part = S.substr(I + 1, Next == ThtString::npos ? ThtString::npos : Next - I - 1);
    switch (S[I]) {
      case u'.': R.Class += (R.Class.empty() ? u"" : u".") + Part; break;
      case u'#': R.ID = Part; break;
      default: R.Pseudo = Part; break;
    }
    I = Next;
  }
  return R;
}

// A key such as "li 200012ul> ol ": at most 20 compounds; the ancestor count and sequence number
// are dropped, and a ">" marks a compound that must be the direct parent of the one before it.
// Chain receives the compounds without the count and sequence number: the same for every rule
// written with the same selector.
std::shared_ptr<TContextualSelector> ParseContextualKey(const ThtString& Key, ThtString& Chain) {
  auto Sel = std::make_shared<TContextualSelector>();
  size_t Pos = 0;
  while (Pos < Key.size() && Sel->Compounds.size() < 20) {
    size_t Sp = Key.find(SpcChar, Pos);
    ThtString Part = Key.substr(Pos, Sp == ThtString::npos ? ThtString::npos : Sp - Pos);
    Pos = Sp == ThtString::npos ? Key.size() : Sp + 1;
    if (Part.empty()) continue;
    if (!Sel->Compounds.empty()) {
      size_t D = 0;
      while (D < Part.size() && IsDigit(Part[D])) ++D;
      Part.erase(0, D);
    }
    bool Direct = false;
    size_t Gt;
    while ((Gt = Part.find(u'>')) != ThtString::npos) {
      Direct = true;
      Part.erase(Gt, 1);
    }
    TCompound Comp = SplitCompound(Part);
    Comp.DirectParent = Direct && !Sel->Compounds.empty();
    Chain += Part + (Comp.DirectParent ? u"> " : u" ");
    Sel->Compounds.push_back(std::move(Comp));
  }
  return Sel;
}

// Every class of the compound ("a.b") is among the element's classes.
bool PartOf(const ThtString& Wanted, const ThtString& Have) {
  if (Wanted.empty() || htSameText(Wanted, Have)) return true;
  size_t Start = 0;
  for (;;) {
    size_t Dot = Wanted.find(u'.', Start);
    ThtStringView One = ThtStringView(Wanted).substr(Start, Dot == ThtString::npos ? ThtString::npos : Dot - Start);
    if (!One.empty()) {
      bool Found = false;
      for (size_t H = 0; H <= Have.size() && !Found;) {
        size_t HDot = Have.find(u'.', H);
        size_t HEnd = HDot == ThtString::npos ? Have.size() : HDot;
        Found = ThtStringView(Have).substr(H, HEnd - H) == One;
        H = HEnd + 1;
      }
      if (!Found) return false;
    }
    if (Dot == ThtString::npos) return true;
    Start = Dot + 1;
  }
}

bool EqualOrEmpty(const ThtString& InSelector, const ThtString& Have) {
  return InSelector.empty() || htSameText(InSelector, Have);
}

}  // namespace

std::shared_ptr<const TContextualSelector> TStyleList::ContextualSelector(const ThtString& Key) const {
  ThtString Chain;
  std::shared_ptr<const TContextualSelector> Sel = ParseContextualKey(Key, Chain);
  return FChains.try_emplace(std::move(Chain), std::move(Sel)).first->second;
}

bool TProperties::SubjectMatches(const TContextualSelector& Sel) const {
  const std::vector<TCompound>& Compounds = Sel.Compounds;
  if (Compounds.empty()) return false;
  const TCompound& Subject = Compounds[0];
  const ThtString& MyTag = FMatchTag ? *FMatchTag : PropTag;
  const ThtString& MyClass = FMatchClass ? *FMatchClass : PropClass;
  const ThtString& MyID = FMatchID ? *FMatchID : PropID;
  const ThtString& MyPseudo = FMatchPseudo ? *FMatchPseudo : PropPseudo;
  return EqualOrEmpty(Subject.Tag, MyTag) && EqualOrEmpty(Subject.Class, MyClass) && EqualOrEmpty(Subject.ID, MyID) &&
         (htSameText(Subject.Pseudo, MyPseudo) || (Subject.Pseudo.empty() && (htIs(MyPseudo, u"link") || FStateLook)));
}

bool TProperties::AncestorsMatch(const TContextualSelector& Sel, int Idx) {
  const std::vector<TCompound>& Compounds = Sel.Compounds;
  if (Compounds.size() < 2) return false;
  bool Matched = false;
  size_t K = 1;
  for (int J = Idx - 1; J >= 1 && J < PropStack->Count(); --J) {
    const TProperties& E = PropStack->GetProp(J);
    const TCompound& Comp = Compounds[K];
    bool Match = EqualOrEmpty(Comp.Tag, E.PropTag) && EqualOrEmpty(Comp.ID, E.PropID) &&
                 EqualOrEmpty(Comp.Pseudo, E.PropPseudo) && PartOf(Comp.Class, E.PropClass);
    if (Match) {
      if (++K == Compounds.size()) {
        Matched = true;
        break;
      }
    } else if (Comp.DirectParent) {
      break;
    }
  }
  return Matched;
}

// Unset values never merge: empty ones and the "not set" marker of the box values.
namespace {

bool IsSetValue(int I, const TPropValue& V) { return !VarIsEmpty(V) && !(IsBoxIndex(I) && VarIsIntNull(V)); }

}  // namespace

void TStyleRule::Set(int Index, const TPropValue& V, bool IsImportant) {
  auto It = std::lower_bound(FValues.begin(), FValues.end(), Index, [](const TValue& E, int I) { return E.Index < I; });
  const bool Found = It != FValues.end() && It->Index == Index;
  if (!IsSetValue(Index, V)) {
    if (Found) FValues.erase(It);
  } else if (Found) {
    It->Value = V;
    It->Important = IsImportant;
  } else {
    FValues.insert(It, TValue{uint8_t(Index), IsImportant, V});
  }
}

const TPropValue* TStyleRule::Find(int Index) const {
  for (const TValue& E : FValues)
    if (E.Index == Index) return &E.Value;
  return nullptr;
}

bool TStyleRule::IsImportant(int Index) const {
  for (const TValue& E : FValues)
    if (E.Index == Index) return E.Important;
  return false;
}

void TProperties::Merge(const TProperties& Source, bool Reverse) {
  if (!Source.FSetListValid) {
    Source.FSetList.clear();
    for (int I = 0; I < PropCount; ++I)
      // A set starts with z-index 0 as a number, where a declaration stores its text.
      if (IsSetValue(I, Source.Props[size_t(I)]) && !(I == ZIndex && Source.Props[ZIndex] == TPropValue(int32_t(0))))
        Source.FSetList.push_back(uint8_t(I));
    Source.FSetListValid = true;
  }
  FSetListValid = false;
  for (uint8_t I : Source.FSetList) MergeValue(I, Source.Props[I], Source.Important[I], Reverse);
  TheFont.reset();
}

void TProperties::Merge(const TStyleRule& Rule, bool Reverse) {
  FSetListValid = false;
  for (const TStyleRule::TValue& V : Rule.Values()) MergeValue(V.Index, V.Value, V.Important, Reverse);
  TheFont.reset();
}

void TProperties::MergeValue(int I, const TPropValue& Value, bool SourceImportant, bool Reverse) {
  static const ThtString Inherit = u"inherit";
  const TPropValue* NewP = &Value;
  // "inherit" takes the parent's value, which may differ from what the rules merged so far left;
  // outside the cascade it leaves the value alone.
  if (const TPropString* S = std::get_if<TPropString>(NewP); S && htSameText(S->str(), Inherit)) {
    if (!FInheritFrom) return;
    NewP = &FInheritFrom->Props[size_t(I)];
    if (VarIsEmpty(*NewP)) return;
  }
  const TPropValue& New = *NewP;
  TPropValue& Cur = Props[size_t(I)];
  if (Reverse && !VarIsEmptyOrIntNull(Cur)) return;
  if (Important[size_t(I)] && !SourceImportant) return;
  if (I == TextDecoration) {
    const ThtString& CurS = VarStr(Cur);
    const ThtString& NewS = VarStr(New);
    if (CurS.empty() || htIs(CurS, u"none") || htIs(NewS, u"none"))
      Cur = New;
    else if (CurS.find(NewS) == ThtString::npos)
      Cur = CurS + u" " + NewS;
    if (InLink && FIArray) {
      const ThtString& D = VarStr(Cur);
      for (auto& Info : FIArray->Ar) {
        Info.iStyle &= TFontStyles(~(fsUnderline | fsStrikeOut));
        if (D.find(u"underline") != ThtString::npos) Info.iStyle |= fsUnderline;
        if (D.find(u"line-through") != ThtString::npos) Info.iStyle |= fsStrikeOut;
      }
    }
  } else {
    AssignValue(Cur, New);
    if (InLink && FIArray && ((I >= FontFamily && I <= FontWeight) || (I >= LetterSpacing && I <= BackgroundColor)))
      UpdateLinkFonts(I, New);
  }
  Important[size_t(I)] = SourceImportant;
  Originals[size_t(I)] = true;
}

// A link's four fonts follow a value that changed on the link itself.
void TProperties::UpdateLinkFonts(int Index, const TPropValue& Value) {
  for (auto& Info : FIArray->Ar) {
    switch (Index) {
      case FontFamily: {
        ThtString Name = ReadFontName(VarStr(Value));
        if (!Name.empty()) Info.iName = Name;
        break;
      }
      case FontSize: {
        double D;
        Info.iSize = NumberOf(Value, D) ? D : FontSizeConv(VarStr(Value), Info.iSize, FDefPointSize, FUseQuirksMode);
        break;
      }
      case FontStyle: {
        const ThtString& S = VarStr(Value);
        if (S == u"italic" || S == u"oblique")
          Info.iStyle |= fsItalic;
        else if (S == u"normal")
          Info.iStyle &= TFontStyles(~fsItalic);
        break;
      }
      case FontWeight:
        if (IsBoldWeight(Value))
          Info.iStyle |= fsBold;
        else if (VarStr(Value) == u"normal")
          Info.iStyle &= TFontStyles(~fsBold);
        break;
      case LetterSpacing:
        if (VarIsInt(Value))
          Info.iCharExtra = int(std::get<int32_t>(Value));
        else
          Info.iCharExtra = VarStr(Value);
        break;
      case Color: Info.iColor = ColorOf(Value, Info.iColor); break;
      case BackgroundColor: Info.ibgColor = ColorOf(Value, Info.ibgColor); break;
      default: break;
    }
  }
}

void TProperties::Update(const TProperties& Source, TStyleList& Styles, int I) {
  ValuesChanged();
  for (int K = 0; K < PropCount; ++K)
    if (!Originals[size_t(K)]) Props[size_t(K)] = Source.Props[size_t(K)];
  TheFont.reset();
  if (Source.InLink && Source.FIArray) {
    if (!FIArray) FIArray = std::make_unique<TFontInfoArray>();
    FIArray->Assign(*Source.FIArray);
  } else if (!htIs(PropPseudo, u"link")) {
    FIArray.reset();
    InLink = false;
  } else {
    if (!FIArray) FIArray = std::make_unique<TFontInfoArray>();
    CalcLinkFontInfo(Styles, I);
  }
}

void TProperties::Assign(const TPropValue& Value, ThtPropertyIndex Index) {
  if (Originals[Index]) return;
  ValuesChanged();
  Props[Index] = Value;
  Originals[Index] = true;
  if (InLink && FIArray && (Index == FontFamily || Index == FontSize || Index == Color)) UpdateLinkFonts(Index, Value);
  TheFont.reset();
  if (PropStack && PropStack->OnAssigned) PropStack->OnAssigned(*this);
}

void TProperties::CalcLinkFontInfo(TStyleList& Styles, int I) {
  SetFontBG();
  GetSingleFontInfo((*FIArray)[LFont]);
  if (!PropStack || I < 0 || I >= PropStack->Count() || &PropStack->GetProp(I) != this) {
    (*FIArray)[VFont] = (*FIArray)[HLFont] = (*FIArray)[HVFont] = (*FIArray)[LFont];
    return;
  }
  // Links that look alike look alike hovered and visited, unless rules with ancestors could tell
  // them apart (those with a hovered or visited subject, or with the link's ID as subject) or a
  // style attribute of their own could (copies, which the kept states are found by, do not keep
  // it). Each state costs a cascade, so the last links' states are kept with a copy of the set they
  // came from.
  struct TKept {
    uint64_t Generation = 0;
    std::shared_ptr<const TProperties> From;
    std::array<ThtFontInfo, 3> States;  // visited, hovered and visited, hovered
  };
  static std::array<TKept, 32> Kept;
  [[maybe_unused]] static const bool Registered = RegisterMemo([] { Kept = {}; });
  const bool Keepable = PropID.empty() && !PropStyle && !Styles.HasStateContextuals();
  TKept* K = nullptr;
  if (Keepable) {
    K = &Kept[CopyHash() % Kept.size()];
    if (K->From && K->Generation == Styles.Generation() && K->From->SameAsCopy(*this)) {
      (*FIArray)[VFont] = K->States[0];
      (*FIArray)[HVFont] = K->States[1];
      (*FIArray)[HLFont] = K->States[2];
      return;
    }
    K->From.reset();
  }
  std::shared_ptr<TProperties> From = K ? CreateCopy(*this) : nullptr;
  // The visited, hovered-visited and hovered states, each computed on a set that sits on the
  // stack for the moment, so that contextual rules see the link's ancestors.
  auto StateOf = [&](const TProperties& Parent, int At, const ThtString& Pseudo) {
    auto T = std::make_unique<TProperties>(PropStack, FUseQuirksMode);
    T->PropSym = PropSym;
    T->Inherit(PropTag, Parent);
    TProperties& Ref = *T;
    PropStack->Insert(At, std::move(T));
    TAttributeList None;
    Ref.PropClass = PropClass;
    Ref.PropID = PropID;
    Ref.CombineX(Styles, PropTag, PropClass, PropID, Pseudo, PropStyle.get(), nullptr, At);
    Ref.PropTag = PropTag;
    Ref.PropPseudo = Pseudo;
    Ref.SetFontBG();
    return &Ref;
  };
  TProperties* Visited = StateOf(*this, I + 1, u"visited");
  Visited->GetSingleFontInfo((*FIArray)[VFont]);
  TProperties* HoverVisited = StateOf(*Visited, I + 2, u"hover");
  HoverVisited->GetSingleFontInfo((*FIArray)[HVFont]);
  PropStack->Delete(I + 2);
  PropStack->Delete(I + 1);
  TProperties* Hover = StateOf(*this, I + 1, u"hover");
  Hover->GetSingleFontInfo((*FIArray)[HLFont]);
  PropStack->Delete(I + 1);
  if (K) {
    From->Freeze();
    *K = TKept{Styles.Generation(), std::move(From), {(*FIArray)[VFont], (*FIArray)[HVFont], (*FIArray)[HLFont]}};
  }
}

// ---- Looks in a state

TBoxStateColors TProperties::BoxColors() const {
  ThtVMarginArray VM;
  GetVMarginArray(VM);
  auto ColorAt = [&](int I) {
    const TPropValue& V = VM[I];
    TColor C;
    if (VarIsInt(V) && !VarIsIntNull(V)) return TColor(uint32_t(std::get<int32_t>(V)));
    if (VarIsStr(V) && TryStrToColor(VarStr(V), false, C)) return C;
    return clNone;
  };
  TBoxStateColors R;
  R.Background = ColorAt(BackgroundColor);
  R.Borders = {ColorAt(BorderLeftColor), ColorAt(BorderTopColor), ColorAt(BorderRightColor),
               ColorAt(BorderBottomColor)};
  return R;
}

TBoxStateColors TProperties::StateBoxColors(TStyleList& Styles, int Index, const ThtString& Pseudo) const {
  if (!PropStack || Index < 1 || Index >= PropStack->Count() || &PropStack->GetProp(Index) != this) return BoxColors();
  // The element's own values, with the rules for the state merged over them in its place on the
  // stack, where rules with ancestors and siblings see what they see of the element itself.
  std::unique_ptr<TProperties> State = CreateCopy(*this);
  State->Important = Important;
  TProperties& S = *State;
  struct TPutBack {
    TPropStack& Stack;
    int Index;
    ThtString Pseudo;
    std::shared_ptr<TProperties> Own;
    ~TPutBack() {
      Stack.SetPseudo(Index, Pseudo);
      Own = Stack.Exchange(Index, std::move(Own));
    }
  } PutBack{*PropStack, Index, PropStack->Record(Index).Pseudo, PropStack->Exchange(Index, std::move(State))};
  PropStack->SetPseudo(Index, Pseudo);
  S.FStateLook = true;
  S.CombineX(Styles, PropTag, PropClass, PropID, Pseudo, PropStyle.get(), nullptr, Index);
  S.FStateLook = false;
  return S.BoxColors();
}

}  // namespace quillon
