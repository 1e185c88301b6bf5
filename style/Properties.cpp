#include "style/Properties.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <optional>

#include "input/CodePages.h"
#include "input/HtmlMath.h"
#include "platform/Platform.h"
#include "style/Colors.h"
#include "style/FontSizes.h"
#include "style/Lengths.h"
#include "style/PropStack.h"
#include "style/StyleList.h"

namespace quillon {

namespace {

// How a child receives each value from its parent: Copied, Not copied (the child keeps its own
// empty value), Reset to IntNull, or copied except for tables (Word-wrap).
enum TInherit : char { C, N, R, W };
constexpr TInherit Inheritance[PropCount] = {
    C, C, C, C, C, C, C, C,     // font-family ... color
    N, N, N, N, N,              // backgrounds
    C, C, C, C, C,              // min/max sizes, box-sizing
    R, R, R, R, R, R, R, R,     // margins, paddings
    R, R, R, R, R, R, R, R,     // border widths and colours
    R, R, R, R,                 // border styles
    R, R, R, R, R, R,           // width, height, offsets
    C, C, C, C, C,              // border spacings, visibility, line-height, vertical-align
    N, C, C, C, N, N, C,        // position, z-index, list styles, float, clear, text-indent
    N, N, N, C, W, C, N, N, N,  // page breaks, text-transform, word-wrap, variant, collapse, overflow, display
    C, C                        // empty-cells, white-space
};

int64_t NextPropertiesID = 0;

bool IsBoxIndex(int I) { return I >= MarginTop && I <= BorderSpacingVert; }

// A stored value as a number, when it is one (an integer, a real, or a string of digits).
bool NumberOf(const TPropValue& V, double& D) {
  if (auto P = std::get_if<int32_t>(&V)) {
    D = *P;
    return true;
  }
  if (auto P = std::get_if<double>(&V)) {
    D = *P;
    return true;
  }
  return false;
}

bool IntegerOf(const TPropValue& V, int& I) {
  if (auto P = std::get_if<int32_t>(&V)) {
    I = *P;
    return true;
  }
  if (auto P = std::get_if<TPropString>(&V)) {
    ThtString T = htTrim(P->str());
    size_t K = (!T.empty() && T[0] == u'-') ? 1 : 0;
    if (K >= T.size()) return false;
    int64_t X = 0;
    for (; K < T.size(); ++K) {
      if (!IsDigit(T[K])) return false;
      if (X < 100000000) X = X * 10 + (T[K] - u'0');
    }
    I = int(T[0] == u'-' ? -X : X);
    return true;
  }
  return false;
}

bool IsBoldWeight(const TPropValue& V) {
  int W;
  if (IntegerOf(V, W)) return W >= 600;
  return VarStr(V).find(u"bold") != ThtString::npos;
}

TColor ColorOf(const TPropValue& V, TColor Default) {
  if (auto P = std::get_if<int32_t>(&V)) return TColor(uint32_t(*P));
  return Default;
}

TPropValue ColorValue(TColor C) { return int32_t(uint32_t(C)); }

}  // namespace

// ---- Construction and copying

TProperties::TProperties() : ID(NextPropertiesID++) { InitValues(); }

TProperties::TProperties(TPropStack* APropStack, bool AUseQuirksMode)
    : PropStack(APropStack), FUseQuirksMode(AUseQuirksMode), ID(NextPropertiesID++) {
  InitValues();
}

TProperties::TProperties(bool AUseQuirksMode) : FUseQuirksMode(AUseQuirksMode), ID(NextPropertiesID++) { InitValues(); }

TProperties::~TProperties() = default;

void TProperties::InitValues() {
  for (int I = MarginTop; I <= BorderSpacingVert; ++I) Props[size_t(I)] = IntNull;
  Props[ZIndex] = int32_t(0);
}

std::unique_ptr<TProperties> TProperties::CreateCopy(const TProperties& S) {
  auto P = std::make_unique<TProperties>(S.PropStack, S.FUseQuirksMode);
  P->FDefPointSize = S.FDefPointSize;
  P->InLink = S.InLink;
  P->DefFontname = S.DefFontname;
  P->PropSym = S.PropSym;
  P->PropTag = S.PropTag;
  P->PropClass = S.PropClass;
  P->PropID = S.PropID;
  P->PropPseudo = S.PropPseudo;
  P->PropTitle = S.PropTitle;
  P->FontBG = S.FontBG;
  P->FCharSet = S.FCharSet;
  P->FCodePage = S.FCodePage;
  P->Props = S.Props;
  P->Originals = S.Originals;
  if (S.FIArray) P->FIArray = std::make_unique<TFontInfoArray>(*S.FIArray);
  P->TheFont = S.TheFont;
  return P;
}

namespace {

// Values equal as stored: a real number by its bits, so that 0 and -0 stay apart.
[[gnu::always_inline]] inline bool SameValue(const TPropValue& A, const TPropValue& B) {
  if (A.index() != B.index()) return false;
  switch (A.index()) {
    case 1: return *std::get_if<int32_t>(&A) == *std::get_if<int32_t>(&B);
    case 2: return std::memcmp(std::get_if<double>(&A), std::get_if<double>(&B), sizeof(double)) == 0;
    case 3: return *std::get_if<TPropString>(&A) == *std::get_if<TPropString>(&B);
    default: return true;
  }
}

// A string's length and three of its characters: enough to tell most values apart, and cheap,
// since every node's set is looked up. Equal strings always agree.
size_t QuickHash(const ThtString& S) {
  if (S.empty()) return 0;
  return S.size() * 0x10001u ^ (size_t(S.front()) << 16) ^ (size_t(S[S.size() / 2]) << 32) ^ (size_t(S.back()) << 48);
}

bool SameFontInfo(const ThtFontInfo& A, const ThtFontInfo& B) {
  return A.iName == B.iName && std::memcmp(&A.iSize, &B.iSize, sizeof(double)) == 0 && A.iStyle == B.iStyle &&
         A.iColor == B.iColor && A.ibgColor == B.ibgColor && A.iCharSet == B.iCharSet && A.iCharExtra == B.iCharExtra;
}

void HashIn(size_t& H, size_t V) { H ^= V + 0x9e3779b97f4a7c15ull + (H << 6) + (H >> 2); }

}  // namespace

bool TProperties::SameAsCopy(const TProperties& O) const {
  if (PropSym != O.PropSym || PropStack != O.PropStack || FUseQuirksMode != O.FUseQuirksMode || InLink != O.InLink ||
      FontBG != O.FontBG || FCharSet != O.FCharSet || FCodePage != O.FCodePage ||
      std::memcmp(&FDefPointSize, &O.FDefPointSize, sizeof(double)) != 0)
    return false;
  if (Originals != O.Originals || PropTag != O.PropTag || PropClass != O.PropClass || PropID != O.PropID ||
      PropPseudo != O.PropPseudo || PropTitle != O.PropTitle || !(DefFontname == O.DefFontname))
    return false;
  for (size_t I = 0; I < Props.size(); ++I)
    if (!SameValue(Props[I], O.Props[I])) return false;
  if (bool(FIArray) != bool(O.FIArray)) return false;
  if (FIArray)
    for (size_t I = 0; I < FIArray->Ar.size(); ++I)
      if (!SameFontInfo(FIArray->Ar[I], O.FIArray->Ar[I])) return false;
  return true;
}

size_t TProperties::CopyHash() const {
  size_t H = size_t(PropSym);
  HashIn(H, QuickHash(PropTag));
  HashIn(H, QuickHash(PropClass));
  HashIn(H, QuickHash(PropID));
  // The values that differ most between sets of one element kind; the comparison decides.
  for (size_t I = 0; I <= size_t(BackgroundColor); ++I) {
    const TPropValue& V = Props[I];
    size_t X = V.index();
    if (auto* N = std::get_if<int32_t>(&V))
      X = X * 31 + size_t(uint32_t(*N));
    else if (auto* S = std::get_if<TPropString>(&V))
      X = X * 31 + QuickHash(S->str());
    HashIn(H, X);
  }
  return H;
}

void TProperties::Copy(const TProperties& Source) {
  ValuesChanged();
  FDefPointSize = Source.FDefPointSize;
  Props = Source.Props;
  TheFont.reset();
}

void TProperties::CopyDefault(const TProperties& Source) {
  ValuesChanged();
  Props = Source.Props;
  AssignCharSetAndCodePage(Source.FCharSet, Source.FCodePage);
  DefFontname = Source.DefFontname;
  FDefPointSize = Source.FDefPointSize;
  PropTag = u"default";
  TheFont.reset();
}

void TProperties::AssignCodePage(int CP) {
  int CS = (CP == CP_UTF16LE || CP == CP_UTF16BE || CP == CP_UTF8) ? DEFAULT_CHARSET : CodePageToCharSet(CP);
  AssignCharSetAndCodePage(CS, CP);
}

void TProperties::AssignCharSetAndCodePage(int CS, int CP) {
  if (FCharSet == CS && FCodePage == CP) return;
  FSharedCopy.reset();
  if (CS != DEFAULT_CHARSET) {
    if (CS == 31) CS = 238;
    CS = TranslateCharset(CS);
  }
  FCharSet = CS;
  FCodePage = CP;
  if (FIArray)
    for (auto& Info : FIArray->Ar) Info.iCharSet = CS;
  TheFont.reset();
}

// ---- Memo caches

namespace {

// The caches that outlive the document they were filled for: each registers how it is emptied.
std::vector<void (*)()>& MemoReleasers() {
  static std::vector<void (*)()> V;
  return V;
}
bool RegisterMemo(void (*Release)()) {
  MemoReleasers().push_back(Release);
  return true;
}

}  // namespace

void ReleaseStyleMemos() {
  for (auto Release : MemoReleasers()) Release();
}

// ---- Storing declarations

namespace {

// A declared value as a property value. Style sheets repeat their values ("0", "bold", "1px solid"),
// so the values met recently are kept and shared: one allocation less per declaration, and equal
// values in the cascade compare by identity.
TPropString SharedValue(const ThtString& Value) {
  static std::array<std::optional<TPropString>, 256> Recent;
  [[maybe_unused]] static const bool Registered = RegisterMemo([] { Recent = {}; });
  const size_t Slot = std::hash<ThtStringView>()(Value) & (Recent.size() - 1);
  std::optional<TPropString>& R = Recent[Slot];
  if (!R || !htSameText(R->str(), Value)) R.emplace(Value);
  return *R;
}

// Whether Value is the keyword Lower, in any case.
bool IsKeyword(const ThtString& Value, ThtStringView Lower) {
  if (Value.size() != Lower.size()) return false;
  for (size_t I = 0; I < Value.size(); ++I)
    if (htLowerChar(Value[I]) != Lower[I]) return false;
  return true;
}

}  // namespace

void TProperties::AddPropertyByIndex(ThtPropertyIndex Index, const ThtString& Value, bool IsImportant) {
  ValuesChanged();
  Important[Index] = IsImportant;
  TColor Col;
  switch (Index) {
    // "inherit" takes the parent's value when merged; an element's own colour is what it inherits
    // unless a rule changes it, so "currentColor" there means the same.
    case Color:
      if (IsKeyword(Value, u"inherit") || IsKeyword(Value, u"currentcolor"))
        Props[Index] = ThtString(u"inherit");
      else
        Props[Index] = ColorValue(TryStrToColor(Value, false, Col) ? Col : clBlack);
      break;
    case BackgroundColor:
    case BorderTopColor:
    case BorderRightColor:
    case BorderBottomColor:
    case BorderLeftColor:
      if (TryStrToColor(Value, false, Col))
        Props[Index] = ColorValue(Col);
      else if (IsKeyword(Value, u"currentcolor"))
        Props[Index] = ThtString(u"currentColor");
      else if (IsKeyword(Value, u"inherit"))
        Props[Index] = ThtString(u"inherit");
      else if (Index == BackgroundColor)
        Props[Index] = ColorValue(clNone);
      break;
    case Visibility:
      if (Value == u"visible")
        Props[Index] = int32_t(2);
      else if (Value == u"hidden")
        Props[Index] = int32_t(1);
      break;
    case TextTransform:
      Props[Index] = int32_t(Value == u"uppercase" ? txUpper : Value == u"lowercase" ? txLower : txNone);
      break;
    case WordWrap: Props[Index] = ThtString(Value == u"break-word" ? u"break-word" : u"normal"); break;
    case FontVariant:
      if (Value == u"small-caps" || Value == u"normal") Props[Index] = Value;
      break;
    case piWhiteSpace: {
      ThtWhiteSpaceStyle WS;
      if (TryStrToWhiteSpace(Value, WS)) Props[Index] = Value;
      break;
    }
    default: Props[Index] = SharedValue(Value); break;
  }
}

void TProperties::AddPropertyByName(const ThtString& Name, const ThtString& Value, bool IsImportant) {
  ThtPropertyIndex Index;
  if (TryStrToPropIndex(Name, Index)) AddPropertyByIndex(Index, Value, IsImportant);
}

void TProperties::SetPropertyDefault(ThtPropertyIndex Index, const TPropValue& Value) {
  ValuesChanged();
  if (VarIsEmptyOrIntNull(Props[Index])) Props[Index] = Value;
}

void TProperties::SetPropertyDefaults(std::initializer_list<ThtPropertyIndex> Indexes, const TPropValue& Value) {
  for (auto I : Indexes) SetPropertyDefault(I, Value);
}

// ---- The cascade

void TProperties::Inherit(const ThtString& Tag, const TProperties& Source) {
  ValuesChanged();
  if (htIs(Source.PropTag, u"span")) {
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
  FSharedCopy.reset();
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

void TProperties::CombineX(TStyleList& Styles, const ThtString& Tag, const ThtString& AClass, const ThtString& I,
                           const ThtString& P, const TProperties* AStyle, TAttributeList* Attr, int Idx) {
  double OldSize;
  if (!NumberOf(Props[FontSize], OldSize) || OldSize <= 0) OldSize = FDefPointSize;
  // Table cells do not inherit the font size in quirks mode.
  if (FUseQuirksMode && (htIs(Tag, u"td") || htIs(Tag, u"th"))) OldSize = FDefPointSize;
  const bool NoHoverVisited = P.empty() || (!htIs(P, u"hover") && !htIs(P, u"visited"));
  FInheritFrom = PropStack && Idx >= 1 && Idx <= PropStack->Count() ? &PropStack->GetProp(Idx - 1) : nullptr;
  // Kept from call to call (nothing below comes back here), like the key buffer.
  thread_local std::vector<ThtString> ClassBuffer;
  std::vector<ThtString> Classes;
  Classes.swap(ClassBuffer);
  ClassVariants(AClass, Styles, Classes);

  // Every key is built in one buffer, kept from call to call: a look-up costs no allocation.
  thread_local ThtString KeyBuffer;
  ThtString& Buf = KeyBuffer;
  auto K = [&Buf](std::initializer_list<ThtStringView> Parts) -> ThtStringView {
    Buf.clear();
    for (ThtStringView Part : Parts) Buf += Part;
    return Buf;
  };
  if (htIs(Tag, u"a") && (htIs(P, u"link") || htIs(P, u"visited"))) MergeItems(Styles, K({u"::", P}), false);
  if (NoHoverVisited) MergeItems(Styles, K({Tag}), false);
  MergeAttrs(Attr);
  if (!P.empty()) MergeItems(Styles, K({u":", P}), false);
  if (NoHoverVisited)
    for (const ThtString& Cl : Classes) {
      MergeItems(Styles, K({u".", Cl}), false);
      MergeItems(Styles, K({Tag, u".", Cl}), false);
    }
  if (!P.empty()) {
    MergeItems(Styles, K({Tag, u":", P}), false);
    for (const ThtString& Cl : Classes) {
      MergeItems(Styles, K({u".", Cl, u":", P}), false);
      MergeItems(Styles, K({Tag, u".", Cl, u":", P}), false);
    }
  }
  // Selector keys list the pseudo-class before the ID (element, classes, pseudo-classes, IDs), so a
  // rule such as "a#x:hover" is looked up as "a:hover#x".
  if (!I.empty()) {
    MergeItems(Styles, K({u"#", I}), false);
    MergeItems(Styles, K({Tag, u"#", I}), false);
    for (const ThtString& Cl : Classes) MergeItems(Styles, K({u".", Cl, u"#", I}), false);
    if (!P.empty()) {
      MergeItems(Styles, K({u":", P, u"#", I}), false);
      MergeItems(Styles, K({Tag, u":", P, u"#", I}), false);
    }
    for (const ThtString& Cl : Classes) {
      MergeItems(Styles, K({Tag, u".", Cl, u"#", I}), false);
      if (!P.empty()) {
        MergeItems(Styles, K({u".", Cl, u":", P, u"#", I}), false);
        MergeItems(Styles, K({Tag, u".", Cl, u":", P, u"#", I}), false);
      }
    }
  }
  // Rules with ancestors, after the simple ones. The subject's class is the one the prefix names.
  static const ThtString NoClass;
  FMatchTag = &Tag;
  FMatchClass = &NoClass;
  FMatchID = &I;
  FMatchPseudo = &P;
  if (NoHoverVisited) MergeContextuals(Styles, K({Tag, u" "}), Idx);
  if (!P.empty()) MergeContextuals(Styles, K({u":", P, u" "}), Idx);
  if (NoHoverVisited)
    for (const ThtString& Cl : Classes) {
      FMatchClass = &Cl;
      MergeContextuals(Styles, K({u".", Cl, u" "}), Idx);
      MergeContextuals(Styles, K({Tag, u".", Cl, u" "}), Idx);
    }
  if (!P.empty()) {
    FMatchClass = &NoClass;
    MergeContextuals(Styles, K({Tag, u":", P, u" "}), Idx);
    for (const ThtString& Cl : Classes) {
      FMatchClass = &Cl;
      MergeContextuals(Styles, K({u".", Cl, u":", P, u" "}), Idx);
      MergeContextuals(Styles, K({Tag, u".", Cl, u":", P, u" "}), Idx);
    }
  }
  if (!I.empty()) {
    FMatchClass = &NoClass;
    MergeContextuals(Styles, K({u"#", I, u" "}), Idx);
    MergeContextuals(Styles, K({Tag, u"#", I, u" "}), Idx);
    for (const ThtString& Cl : Classes) {
      FMatchClass = &Cl;
      MergeContextuals(Styles, K({u".", Cl, u"#", I, u" "}), Idx);
    }
    if (!P.empty()) {
      FMatchClass = &NoClass;
      MergeContextuals(Styles, K({u":", P, u"#", I, u" "}), Idx);
      MergeContextuals(Styles, K({Tag, u":", P, u"#", I, u" "}), Idx);
    }
    for (const ThtString& Cl : Classes) {
      FMatchClass = &Cl;
      MergeContextuals(Styles, K({Tag, u".", Cl, u"#", I, u" "}), Idx);
      if (!P.empty()) {
        MergeContextuals(Styles, K({u".", Cl, u":", P, u"#", I, u" "}), Idx);
        MergeContextuals(Styles, K({Tag, u".", Cl, u":", P, u"#", I, u" "}), Idx);
      }
    }
  }
  FMatchTag = FMatchClass = FMatchID = FMatchPseudo = nullptr;
  Classes.swap(ClassBuffer);
  if (AStyle) Merge(*AStyle);
  if (htIs(Tag, u"a") && !htIs(P, u"hover") && !htIs(P, u"active")) MergeItems(Styles, u"::" + P, true);
  FInheritFrom = nullptr;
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
  if (Reverse) {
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
  // A link's fonts follow each value as it is merged (relative sizes compound): its rules go one by
  // one.
  const TProperties* Set = InLink && FIArray ? nullptr : Styles.MergedFor(*S, Mask);
  if (Set) {
    Merge(*Set);
    return;
  }
  for (const auto& [Rule, Chain] : S->Rules)
    if (Chain < 64 ? (Mask >> Chain & 1) != 0 : Beyond[Chain - 64] != 0) Merge(*Rule);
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
         (htSameText(Subject.Pseudo, MyPseudo) || (Subject.Pseudo.empty() && htIs(MyPseudo, u"link")));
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

void TProperties::Merge(const TProperties& Source, bool Reverse) {
  static const ThtString Inherit = u"inherit";
  if (!Source.FSetListValid) {
    Source.FSetList.clear();
    // Unset values never merge: empty ones and the "not set" marker of the box values.
    for (int I = 0; I < PropCount; ++I) {
      const TPropValue& V = Source.Props[size_t(I)];
      if (VarIsEmpty(V) || (IsBoxIndex(I) && VarIsIntNull(V))) continue;
      Source.FSetList.push_back(uint8_t(I));
    }
    Source.FSetListValid = true;
  }
  FSetListValid = false;
  for (uint8_t Index : Source.FSetList) {
    const int I = Index;
    const TPropValue* NewP = &Source.Props[size_t(I)];
    // "inherit" takes the parent's value, which may differ from what the rules merged so far left;
    // outside the cascade it leaves the value alone.
    if (const TPropString* S = std::get_if<TPropString>(NewP); S && htSameText(S->str(), Inherit)) {
      if (!FInheritFrom) continue;
      NewP = &FInheritFrom->Props[size_t(I)];
      if (VarIsEmpty(*NewP)) continue;
    }
    const TPropValue& New = *NewP;
    TPropValue& Cur = Props[size_t(I)];
    if (Reverse && !VarIsEmptyOrIntNull(Cur)) continue;
    if (Important[size_t(I)] && !Source.Important[size_t(I)]) continue;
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
    Important[size_t(I)] = Source.Important[size_t(I)];
    Originals[size_t(I)] = true;
  }
  TheFont.reset();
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

// ---- Getters

void TProperties::GetSingleFontInfo(ThtFontInfo& Info) const {
  Info.ibgColor = FontBG;
  Info.iColor = ColorOf(Props[Color], clBlack);
  Info.iStyle = 0;
  if (IsBoldWeight(Props[FontWeight])) Info.iStyle |= fsBold;
  const ThtString& St = VarStr(Props[FontStyle]);
  if (htIs(St, u"italic") || htIs(St, u"oblique")) Info.iStyle |= fsItalic;
  const ThtString& Dec = VarStr(Props[TextDecoration]);
  if (Dec.find(u"underline") != ThtString::npos) Info.iStyle |= fsUnderline;
  if (Dec.find(u"line-through") != ThtString::npos) Info.iStyle |= fsStrikeOut;
  double Size;
  Info.iSize = NumberOf(Props[FontSize], Size) ? Size : FDefPointSize;
  Info.iCharSet = FCharSet;
  if (VarIsInt(Props[LetterSpacing]))
    Info.iCharExtra = int(std::get<int32_t>(Props[LetterSpacing]));
  else if (VarIsStr(Props[LetterSpacing]))
    Info.iCharExtra = VarStr(Props[LetterSpacing]);
  else
    Info.iCharExtra = ThtString(u"normal");
  ThtString Name = ReadFontName(VarStr(Props[FontFamily]));
  Info.iName = Name.empty() ? DefFontname.str() : Name;
}

const ThtFont& TProperties::GetFont() const { return *SharedFont(); }

namespace {

// What GetSingleFontInfo reads, for the fonts made last: most elements change no font value, and
// making the font description again costs more than comparing these.
constexpr ThtPropertyIndex FontValues[] = {FontFamily,     FontSize, FontStyle,    FontWeight,
                                           TextDecoration, Color,    LetterSpacing};
struct TRecentFont {
  std::array<TPropValue, std::size(FontValues)> Values;
  TColor FontBG = clNone;
  int CharSet = 0;
  double DefPointSize = 0;
  TPropString DefFontname;
  int Generation = -1;
  std::shared_ptr<const ThtFont> Font;
};

}  // namespace

std::shared_ptr<const ThtFont> TProperties::SharedFont() const {
  if (TheFont) return TheFont;
  static std::array<TRecentFont, 4> Recent;
  static size_t NextRecent = 0;
  [[maybe_unused]] static const bool Registered = RegisterMemo([] { Recent = {}; });
  auto Matches = [this](const TRecentFont& R) {
    if (!R.Font || R.Generation != PlatformGeneration() || R.FontBG != FontBG || R.CharSet != FCharSet ||
        std::memcmp(&R.DefPointSize, &FDefPointSize, sizeof(double)) != 0 || !(R.DefFontname == DefFontname))
      return false;
    for (size_t K = 0; K < std::size(FontValues); ++K)
      if (!SameValue(R.Values[K], Props[FontValues[K]])) return false;
    return true;
  };
  for (const TRecentFont& R : Recent)
    if (Matches(R)) return TheFont = R.Font;
  ThtFontInfo Info;
  GetSingleFontInfo(Info);
  TheFont = AllMyFonts().GetSharedFontLike(Info);
  TRecentFont& R = Recent[NextRecent];
  NextRecent = (NextRecent + 1) % Recent.size();
  for (size_t K = 0; K < std::size(FontValues); ++K) R.Values[K] = Props[FontValues[K]];
  R.FontBG = FontBG;
  R.CharSet = FCharSet;
  R.DefPointSize = FDefPointSize;
  R.DefFontname = DefFontname;
  R.Generation = PlatformGeneration();
  R.Font = TheFont;
  return TheFont;
}

std::shared_ptr<const TFontInfoArray> TProperties::SharedLinkFonts() const {
  if (!FIArray) return nullptr;
  // Links in one document mostly look alike: the last copy made serves while they do.
  static std::shared_ptr<const TFontInfoArray> Last;
  [[maybe_unused]] static const bool Registered = RegisterMemo([] { Last.reset(); });
  if (Last) {
    bool Same = true;
    for (size_t I = 0; Same && I < FIArray->Ar.size(); ++I) Same = SameFontInfo(FIArray->Ar[I], Last->Ar[I]);
    if (Same) return Last;
  }
  Last = std::make_shared<const TFontInfoArray>(*FIArray);
  return Last;
}

int TProperties::GetEmSize() const { return GetFont().EmSize; }
int TProperties::GetExSize() const { return GetFont().ExSize; }

void TProperties::GetFontInfo(TFontInfoArray& A) const {
  if (FIArray) A.Assign(*FIArray);
}

TColor TProperties::GetBackgroundColor() const {
  if (VarIsInt(Props[BackgroundColor]) && Originals[BackgroundColor]) return ColorOf(Props[BackgroundColor], clNone);
  return clNone;
}

TColor TProperties::GetOriginalForegroundColor() const {
  if (VarIsInt(Props[Color]) && Originals[Color]) return ColorOf(Props[Color], clNone);
  return clNone;
}

void TProperties::SetFontBG() {
  FSharedCopy.reset();
  TColor C = GetBackgroundColor();
  if (C != clNone) FontBG = C;
}

bool TProperties::GetBackgroundImage(ThtString& URL) const {
  if (!VarIsStr(Props[BackgroundImage])) return false;
  const ThtString& S = VarStr(Props[BackgroundImage]);
  if (S == u"none") {
    URL.clear();
    return true;
  }
  URL = ReadURL(S);
  return !URL.empty();
}

void TProperties::GetBackgroundPos(int EmSize, int ExSize, PtPositionRec& P) const {
  P.X = PositionRec{};
  P.Y = PositionRec{};
  if (VarIsStr(Props[BackgroundPosition])) {
    ThtString S = htTrim(VarStr(Props[BackgroundPosition]));
    std::vector<ThtString> Parts;
    size_t Sp = S.find(SpcChar);
    Parts.push_back(S.substr(0, Sp));
    if (Sp != ThtString::npos) Parts.push_back(htTrim(ThtStringView(S).substr(Sp + 1)));
    PositionRec* Cur = &P.X;
    PositionRec* First = nullptr;
    for (size_t K = 0; K < Parts.size(); ++K) {
      const ThtString& Part = Parts[K];
      PositionRec* Next = &P.Y;
      Cur->PosType = bpDim;
      if (Part == u"center") {
        Cur->PosType = bpCenter;
      } else if (Part.find(u'%') != ThtString::npos) {
        Cur->PosType = bpPercent;
      } else if (Part == u"left" || Part == u"right") {
        if (K == 1 && First) {
          P.Y.PosType = First->PosType;
          P.Y.Value = First->Value;
        }
        P.X.PosType = Part == u"left" ? bpLeft : bpRight;
        Cur = &P.X;
      } else if (Part == u"top" || Part == u"bottom") {
        P.Y.PosType = Part == u"top" ? bpTop : bpBottom;
        Cur = &P.Y;
        if (K == 0) Next = &P.X;
      }
      if (Cur->PosType == bpPercent || Cur->PosType == bpDim)
        Cur->Value = LengthConv(Part, false, 100, EmSize, ExSize, 0);
      if (K == 0) First = Cur;
      Cur = Next;
    }
    if (Parts.size() == 1) {
      if (Parts[0] == u"top" || Parts[0] == u"bottom")
        P.X.PosType = bpCenter;
      else
        P.Y.PosType = bpCenter;
    }
  }
  const ThtString& Rep = VarStr(Props[BackgroundRepeat]);
  if (Rep == u"no-repeat") {
    P.X.RepeatD = P.Y.RepeatD = false;
  } else if (Rep == u"repeat-x") {
    P.Y.RepeatD = false;
  } else if (Rep == u"repeat-y") {
    P.X.RepeatD = false;
  }
  P.X.Fixed = P.Y.Fixed = VarStr(Props[BackgroundAttachment]) == u"fixed";
}

// The getters below mostly meet unset values, which match no keyword: they answer those first.
bool TProperties::GetVertAlign(ThtAlignmentStyle& Align) const {
  const ThtString& S = VarStr(Props[VerticalAlign]);
  if (S.empty()) return false;
  if (S == u"top" || S == u"text-top")
    Align = aTop;
  else if (S == u"middle")
    Align = aMiddle;
  else if (S == u"baseline")
    Align = aBaseline;
  else if (S == u"bottom")
    Align = aBottom;
  else if (S == u"sub")
    Align = aSub;
  else if (S == u"super")
    Align = aSuper;
  else
    return false;
  return true;
}

bool TProperties::GetFloat(ThtAlignmentStyle& Align) const {
  const ThtString& S = VarStr(Props[Float]);
  if (S.empty()) return false;
  if (S == u"left")
    Align = aLeft;
  else if (S == u"right")
    Align = aRight;
  else if (S == u"none")
    Align = aNone;
  else
    return false;
  return true;
}

bool TProperties::GetClear(ThtClearStyle& Cl) const { return TryStrToClearStyle(VarStr(Props[Clear]), Cl); }

ThtDisplayStyle TProperties::GetDisplay() const {
  ThtDisplayStyle D;
  return TryStrToDisplayStyle(VarStr(Props[piDisplay]), D) ? D : pdUnassigned;
}

ThtBoxPositionStyle TProperties::GetPosition() const {
  const ThtString& S = VarStr(Props[Position]);
  if (S.empty()) return posStatic;
  if (S == u"absolute") return posAbsolute;
  if (S == u"fixed") return posFixed;
  if (S == u"relative") return posRelative;
  return posStatic;
}

ThtVisibilityStyle TProperties::GetVisibility() const {
  return (VarIsInt(Props[Visibility]) && std::get<int32_t>(Props[Visibility]) == 1) ? viHidden : viVisible;
}

int TProperties::GetZIndex() const {
  int Z;
  return IntegerOf(Props[ZIndex], Z) ? Z : 0;
}

ThtBulletStyle TProperties::GetListStyleType() const {
  ThtBulletStyle B;
  return TryStrToBulletStyle(VarStr(Props[ListStyleType]), B) ? B : lbBlank;
}

ThtString TProperties::GetListStyleImage() const { return ReadURL(VarStr(Props[ListStyleImage])); }

int TProperties::GetLineHeight(int NewHeight) const {
  if (!VarIsStr(Props[LineHeight])) return -1;
  const ThtString& S = VarStr(Props[LineHeight]);
  double V;
  ThtString Units;
  if (decodeSize(S, V, Units) && Units.empty()) return RoundLength(double(NewHeight) * V);
  int Em = GetEmSize();
  return LengthConv(S, true, Em, Em, GetExSize(), -1);
}

int TProperties::GetTextIndent(bool& IsPercent) const {
  IsPercent = false;
  if (!VarIsStr(Props[TextIndent])) return 0;
  const ThtString& S = VarStr(Props[TextIndent]);
  if (S.find(u'%') != ThtString::npos) {
    IsPercent = true;
    double V;
    ThtString Units;
    return decodeSize(S, V, Units) ? RoundLength(std::trunc(V)) : 0;
  }
  int Em = GetEmSize();
  return LengthConv(S, false, 0, Em, Em, 0);  // an "ex" counts as an em here
}

int TProperties::GetBorderSpacing(ThtPropertyIndex Index) const {
  if (!VarIsStr(Props[Index])) return -1;
  const ThtString& S = VarStr(Props[Index]);
  double V;
  ThtString Units;
  if (decodeSize(S, V, Units) && Units.empty()) return RoundLength(V);
  return LengthConv(S, true, GetEmSize(), GetEmSize(), GetExSize(), -1);
}

bool TProperties::HasBorderSpacing() const { return !VarIsEmptyOrIntNull(Props[BorderSpacingHorz]); }

bool TProperties::HasBorderWidth() const {
  for (int I = BorderTopWidth; I <= BorderLeftWidth; ++I)
    if (!VarIsEmptyOrIntNull(Props[size_t(I)])) return true;
  return false;
}

bool TProperties::GetBorderStyle(ThtPropertyIndex Index, ThtBorderStyle& Style) const {
  const TPropValue& V = Props[Index];
  if (VarIsStr(V)) return TryStrToBorderStyle(VarStr(V), Style);
  if (VarIsInt(V)) {
    int32_t I = std::get<int32_t>(V);
    if (I >= 0 && I <= int(bssDouble)) {
      Style = ThtBorderStyle(I);
      return true;
    }
  }
  return false;
}

bool TProperties::HasBorderStyle() const {
  for (int I = BorderTopStyle; I <= BorderLeftStyle; ++I) {
    ThtBorderStyle S;
    if (GetBorderStyle(ThtPropertyIndex(I), S) && S != bssNone) return true;
  }
  return false;
}

bool TProperties::BorderStyleNotBlank() const {
  for (int I = BorderTopStyle; I <= BorderLeftStyle; ++I) {
    ThtBorderStyle S;
    if (GetBorderStyle(ThtPropertyIndex(I), S)) return true;
  }
  return false;
}

bool TProperties::Collapse() const { return VarStr(Props[BorderCollapse]) == u"collapse"; }
bool TProperties::IsOverflowHidden() const { return htIs(VarStr(Props[OverFlow]), u"hidden"); }
bool TProperties::ShowEmptyCells() const { return VarStr(Props[piEmptyCells]) != u"hide"; }

void TProperties::GetPageBreaks(bool& Before, bool& After, bool& Intact) const {
  Before = htSameText(VarStr(Props[PageBreakBefore]), u"always");
  After = htSameText(VarStr(Props[PageBreakAfter]), u"always");
  Intact = htSameText(VarStr(Props[PageBreakInside]), u"avoid");
}

ThtTextTransformStyle TProperties::GetTextTransform() const {
  return VarIsInt(Props[TextTransform]) ? ThtTextTransformStyle(std::get<int32_t>(Props[TextTransform])) : txNone;
}

ThtWhiteSpaceStyle TProperties::GetWhiteSpace() const {
  ThtWhiteSpaceStyle W;
  return TryStrToWhiteSpace(VarStr(Props[piWhiteSpace]), W) ? W : wsNormal;
}

TSharedVMarginArray::TSharedVMarginArray() {
  static const std::shared_ptr<ThtVMarginArray> Empty = std::make_shared<ThtVMarginArray>();
  FValues = Empty;
}

void TSharedVMarginArray::Set(int I, TPropValue V) {
  if (FValues.use_count() > 1) FValues = std::make_shared<ThtVMarginArray>(*FValues);
  (*FValues)[I] = std::move(V);
}

TSharedVMarginArray TProperties::SharedVMarginArray() const {
  if (FFrozen && FVMargins) return TSharedVMarginArray(FVMargins);
  auto VM = std::make_shared<ThtVMarginArray>();
  GetVMarginArray(*VM);
  if (FFrozen) FVMargins = VM;
  return TSharedVMarginArray(std::move(VM));
}

void TProperties::GetVMarginArray(ThtVMarginArray& VM) const { GetVMarginArrayDefBorder(VM, Props[Color]); }

void TProperties::GetVMarginArrayDefBorder(ThtVMarginArray& VM, const TPropValue& ADefColor) const {
  for (int I = FirstBoxIndex; I <= LastBoxIndex; ++I) {
    const TPropValue& V = Props[size_t(I)];
    if (I >= BorderTopColor && I <= BorderLeftColor) {
      if (VarIsInt(V) && !VarIsIntNull(V))
        VM[I] = V;
      else if (VarStr(V) == u"currentColor")
        VM[I] = Props[Color];
      else
        VM[I] = ADefColor;
    } else if (I >= BorderTopStyle && I <= BorderLeftStyle) {
      ThtBorderStyle S;
      if (GetBorderStyle(ThtPropertyIndex(I), S))
        VM[I] = int32_t(S);
      else if (!VarIsInt(VM[I]))
        VM[I] = int32_t(bssNone);
    } else {
      VM[I] = V;
    }
  }
}

// ---- Box values for layout

ThtConvData ConvData(int BaseWidth, int BaseHeight, int EmSize, int ExSize, int BorderWidth, int AutoCount) {
  ThtConvData CD;
  CD.BaseWidth = BaseWidth;
  CD.BaseHeight = BaseHeight;
  CD.EmSize = EmSize;
  CD.ExSize = ExSize;
  CD.BorderWidth = BorderWidth;
  CD.AutoCount = AutoCount;
  return CD;
}

namespace {

bool HeightBased(int I) {
  switch (I) {
    case piMinHeight:
    case piMaxHeight:
    case MarginTop:
    case MarginBottom:
    case PaddingTop:
    case PaddingBottom:
    case BorderTopWidth:
    case BorderBottomWidth:
    case piHeight:
    case piTop:
    case LineHeight: return true;
    default: return false;
  }
}

}  // namespace

namespace {
void ConvMargPropRaw(int I, const ThtVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M);
}

void ConvMargProp(int I, const ThtVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M) {
  ConvMargPropRaw(I, VM, CD, M);
  // Given numbers (attributes) are held to the same range as converted lengths; colours are not
  // lengths.
  const bool IsColor = I == BackgroundColor || (I >= BorderTopColor && I <= BorderLeftColor);
  if (!IsColor) M[I] = ClampLength(M[I]);
}

namespace {
void ConvMargPropRaw(int I, const ThtVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M) {
  const TPropValue& V = VM[I];
  const int Base = HeightBased(I) ? CD.BaseHeight : CD.BaseWidth;
  auto Len = [&](int Default) { return LengthConv(VarStr(V), false, Base, CD.EmSize, CD.ExSize, Default); };
  const bool Str = VarIsStr(V);
  const bool Null = VarIsIntNull(V);
  const int32_t IntV = VarIsInt(V) ? std::get<int32_t>(V) : 0;
  switch (I) {
    case BackgroundColor:
    case BorderTopColor:
    case BorderRightColor:
    case BorderBottomColor:
    case BorderLeftColor: {
      TColor Col;
      if (VarIsEmpty(V))
        M[I] = int(clNone);
      else if (Str) {
        if (TryStrToColor(VarStr(V), false, Col))
          M[I] = int(Col);
        else
          CD.KeptPrevious = true;
      } else if (VarIsInt(V))
        M[I] = IntV;
      return;
    }
    case piMinHeight:
    case piMaxHeight:
    case piHeight:
      if (Str) {
        M[I] = Len(0);
        // A percentage height is the content's: the borders and paddings come off it.
        if (VarStr(V).find(u'%') != ThtString::npos)
          M[I] -= M[BorderTopWidth] + M[BorderBottomWidth] + M[PaddingTop] + M[PaddingBottom];
      } else {
        M[I] = (Null || !VarIsInt(V)) ? 0 : IntV;
      }
      return;
    case piMinWidth:
    case piMaxWidth: M[I] = Str ? Len(Auto) : ((Null || !VarIsInt(V)) ? 0 : IntV); return;
    case BoxSizing: {
      ThtBoxSizing B;
      M[I] = (Str && TryStrToBoxSizing(VarStr(V), B)) ? int(B) : (VarIsInt(V) && !Null ? IntV : 0);
      return;
    }
    case MarginTop:
    case MarginBottom:
      if (Str)
        M[I] = Len(0);
      else if (VarIsInt(V) && IntV == AutoParagraph) {
        M[I] = 14;
        CD.IsAutoParagraph[size_t(I)] = true;
      } else
        M[I] = (Null || !VarIsInt(V)) ? 0 : IntV;
      return;
    case MarginRight:
    case MarginLeft:
      if (Str && htLowerCase(VarStr(V)) == u"auto") {
        M[I] = Auto;
        ++CD.AutoCount;
      } else if (Str)
        M[I] = Len(0);
      else
        M[I] = (Null || !VarIsInt(V)) ? 0 : IntV;
      return;
    case BorderTopWidth:
    case BorderRightWidth:
    case BorderBottomWidth:
    case BorderLeftWidth: {
      const TPropValue& St = VM[I + 8];
      if (VarIsInt(St) && std::get<int32_t>(St) == int32_t(bssNone)) {
        M[I] = 0;
      } else if (Str) {
        const ThtString& S = VarStr(V);
        M[I] = S == u"thin" ? 2 : S == u"medium" ? 4 : S == u"thick" ? 6 : Len(CD.BorderWidth);
      } else {
        M[I] = (Null || !VarIsInt(V)) ? CD.BorderWidth : IntV;
      }
      return;
    }
    case piWidth:
      M[I] = Str ? Len(Auto) : ((Null || !VarIsInt(V)) ? Auto : IntV);
      if (M[I] == Auto) ++CD.AutoCount;
      return;
    case piTop:
    case piRight:
    case piBottom:
    case piLeft: M[I] = Str ? Len(Auto) : ((Null || !VarIsInt(V)) ? Auto : IntV); return;
    default: M[I] = Str ? Len(0) : ((Null || !VarIsInt(V)) ? 0 : IntV); return;
  }
}

}  // namespace

namespace {

// Every box value but the vertical margins. Percentage heights take off this box's borders and
// paddings, so the limits of the height come after them (in the order of the indexes they would read
// what an earlier conversion left).
void ConvAllButVerticalMargins(const ThtVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M) {
  for (int I = FirstBoxIndex; I <= LastBoxIndex; ++I)
    if (I != MarginTop && I != MarginBottom && I != piMinHeight && I != piMaxHeight) ConvMargProp(I, VM, CD, M);
  ConvMargProp(piMinHeight, VM, CD, M);
  ConvMargProp(piMaxHeight, VM, CD, M);
}

}  // namespace

void ConvMargArray(const ThtVMarginArray& VM, int BaseWidth, int BaseHeight, int EmSize, int ExSize, int BorderWidth,
                   int& AutoCount, ThtMarginArray& M) {
  ThtConvData CD = ConvData(BaseWidth, BaseHeight, EmSize, ExSize, BorderWidth);
  ConvAllButVerticalMargins(VM, CD, M);
  AutoCount = CD.AutoCount;
}

namespace {

// The slot of a conversion cache with 1 << SlotBits slots, for a shared array and three of the
// numbers it is converted with. Addresses are aligned, so their low bits say nothing: the key is
// mixed and the slot taken from the high bits.
template <int SlotBits>
size_t ConversionSlot(const void* Values, int A, int B, int C) {
  const uint64_t Key = uint64_t(reinterpret_cast<uintptr_t>(Values)) ^ uint64_t(uint32_t(A)) << 7 ^
                       uint64_t(uint32_t(B)) << 23 ^ uint64_t(uint32_t(C)) << 41;
  return size_t(Key * 0x9E3779B97F4A7C15ull >> (64 - SlotBits));
}

}  // namespace

void ConvMargArray(const TSharedVMarginArray& VM, int BaseWidth, int BaseHeight, int EmSize, int ExSize,
                   int BorderWidth, int& AutoCount, ThtMarginArray& M) {
  struct TKept {
    std::shared_ptr<ThtVMarginArray> Values;  // kept alive: an address is not reused while kept
    int BaseWidth, BaseHeight, EmSize, ExSize, BorderWidth, AutoCount;
    ThtMarginArray M;
  };
  constexpr int SlotBits = 6;
  static std::array<TKept, 1 << SlotBits> Kept{};
  [[maybe_unused]] static const bool Registered = RegisterMemo([] { Kept = {}; });
  const std::shared_ptr<ThtVMarginArray>& Values = VM.Values();
  TKept& K = Kept[ConversionSlot<SlotBits>(Values.get(), BaseWidth, BaseHeight, EmSize)];
  // The vertical margins are not converted here; they keep what the caller's array holds.
  const int Top = M[MarginTop], Bottom = M[MarginBottom];
  if (K.Values == Values && K.BaseWidth == BaseWidth && K.BaseHeight == BaseHeight && K.EmSize == EmSize &&
      K.ExSize == ExSize && K.BorderWidth == BorderWidth) {
    M = K.M;
    M[MarginTop] = Top;
    M[MarginBottom] = Bottom;
    AutoCount = K.AutoCount;
    return;
  }
  ThtConvData CD = ConvData(BaseWidth, BaseHeight, EmSize, ExSize, BorderWidth);
  ConvAllButVerticalMargins(*Values, CD, M);
  AutoCount = CD.AutoCount;
  // A colour that could not be read leaves the caller's value, which another block would not have.
  if (CD.KeptPrevious) return;
  K = TKept{Values, BaseWidth, BaseHeight, EmSize, ExSize, BorderWidth, AutoCount, M};
}

namespace {

// Paddings and borders first: percentage heights subtract them.
constexpr int VertOrder[] = {PaddingTop,  BorderTopWidth, MarginTop,         piHeight,     piMinHeight,
                             piMaxHeight, MarginBottom,   BorderBottomWidth, PaddingBottom};

}  // namespace

void ConvVertMargins(const ThtVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M) {
  for (int I : VertOrder) ConvMargProp(I, VM, CD, M);
}

void ConvVertMargins(const TSharedVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M) {
  constexpr size_t N = std::size(VertOrder);
  struct TKept {
    std::shared_ptr<ThtVMarginArray> Values;  // kept alive: an address is not reused while kept
    int BaseWidth, BaseHeight, EmSize, ExSize, BorderWidth;
    std::array<int, N> Out;
    std::array<bool, N> AutoParagraph;
  };
  constexpr int SlotBits = 6;
  static std::array<TKept, 1 << SlotBits> Kept{};
  [[maybe_unused]] static const bool Registered = RegisterMemo([] { Kept = {}; });
  const std::shared_ptr<ThtVMarginArray>& Values = VM.Values();
  TKept& K = Kept[ConversionSlot<SlotBits>(Values.get(), CD.EmSize, CD.BaseHeight, CD.BorderWidth)];
  if (K.Values == Values && K.BaseWidth == CD.BaseWidth && K.BaseHeight == CD.BaseHeight && K.EmSize == CD.EmSize &&
      K.ExSize == CD.ExSize && K.BorderWidth == CD.BorderWidth) {
    for (size_t J = 0; J < N; ++J) {
      M[VertOrder[J]] = K.Out[J];
      if (K.AutoParagraph[J]) CD.IsAutoParagraph[size_t(VertOrder[J])] = true;
    }
    return;
  }
  // The vertical values read no colour and count no auto width: what a conversion gives besides
  // them is the automatic paragraph margins it finds, kept from flags of its own.
  const auto Before = CD.IsAutoParagraph;
  CD.IsAutoParagraph = {};
  ConvVertMargins(*Values, CD, M);
  K = TKept{Values, CD.BaseWidth, CD.BaseHeight, CD.EmSize, CD.ExSize, CD.BorderWidth, {}, {}};
  for (size_t J = 0; J < N; ++J) {
    K.Out[J] = M[VertOrder[J]];
    K.AutoParagraph[J] = CD.IsAutoParagraph[size_t(VertOrder[J])];
  }
  for (size_t I = 0; I < Before.size(); ++I) CD.IsAutoParagraph[I] = CD.IsAutoParagraph[I] || Before[I];
}

void ConvInlineMargArray(const ThtVMarginArray& VM, int BaseWidth, int BaseHeight, int EmSize, int ExSize,
                         int BorderWidth, ThtMarginArray& M) {
  ThtConvData CD = ConvData(BaseWidth, BaseHeight, EmSize, ExSize, BorderWidth);
  for (int I = piMinHeight; I <= MarginLeft; ++I) {
    if (I == BoxSizing) continue;
    const int Base = HeightBased(I) ? BaseHeight : BaseWidth;
    M[I] = VarIsStr(VM[I]) ? LengthConv(VarStr(VM[I]), false, Base, EmSize, ExSize, 0) : IntNull;
  }
  for (int I = BorderTopWidth; I <= BorderLeftWidth; ++I) {
    const TPropValue& St = VM[I + 8];
    const bool NoStyle = !VarIsInt(St) || std::get<int32_t>(St) == int32_t(bssNone);
    if (NoStyle)
      M[I] = 0;
    else if (VarIsStr(VM[I]))
      ConvMargProp(I, VM, CD, M);
    else
      M[I] = (VarIsInt(VM[I]) && !VarIsIntNull(VM[I])) ? std::get<int32_t>(VM[I]) : 4;
  }
  for (int I : {piWidth, piHeight})
    M[I] = VarIsStr(VM[I])
               ? LengthConv(VarStr(VM[I]), false, I == piWidth ? BaseWidth : BaseHeight, EmSize, ExSize, Auto)
               : IntNull;
}

void ConvMargArrayForCellPadding(const ThtVMarginArray& VM, int EmSize, int ExSize, ThtMarginArray& M) {
  // With base -100 a percentage comes out as its negative percentage number.
  for (int I = PaddingTop; I <= PaddingLeft; ++I) M[I] = VMargToMarg(VM[I], false, -100, EmSize, ExSize, -1);
}

int VMargToMarg(const TPropValue& V, bool Relative, int Base, int EmSize, int ExSize, int Default) {
  if (VarIsStr(V)) return LengthConv(VarStr(V), Relative, Base, EmSize, ExSize, Default);
  if (VarIsInt(V) && !VarIsIntNull(V)) return std::get<int32_t>(V);
  return Default;
}

bool IsAuto(const TPropValue& V) {
  if (VarIsInt(V)) return std::get<int32_t>(V) == Auto;
  return htLowerCase(VarStr(V)) == u"auto";
}

void ApplyBoxSettings(ThtMarginArray& M, bool UseQuirksMode) {
  if (!UseQuirksMode) {
    if (M[piWidth] > 0) {
      if (M[piMaxWidth] > 0) M[piWidth] = std::min(M[piWidth], M[piMaxWidth]);
      if (M[piMinWidth] > 0) M[piWidth] = std::max(M[piWidth], M[piMinWidth]);
    }
    if (M[BoxSizing] != BorderBox) return;
  }
  if (M[piWidth] >= 0) M[piWidth] -= M[BorderLeftWidth] + M[BorderRightWidth] + M[PaddingLeft] + M[PaddingRight];
  if (M[piHeight] >= 0) M[piHeight] -= M[BorderTopWidth] + M[BorderBottomWidth] + M[PaddingTop] + M[PaddingBottom];
}

void ApplyBoxWidthSettings(ThtMarginArray& M, int& MinWidth, int& MaxWidth, bool UseQuirksMode) {
  if (UseQuirksMode) return;
  // An automatic width stays automatic; only a given one is limited.
  if (M[piMaxWidth] > 0) {
    if (M[piWidth] >= 0) M[piWidth] = std::min(M[piWidth], M[piMaxWidth]);
    MaxWidth = std::min(MaxWidth, M[piMaxWidth]);
  }
  if (M[piMinWidth] > 0) {
    if (M[piWidth] >= 0) M[piWidth] = std::max(M[piWidth], M[piMinWidth]);
    MinWidth = std::max(MinWidth, M[piMinWidth]);
  }
}

// ---- Background position and tiling

int GetPositionInRange(ThtBackgroundPosition Which, int Where, int Range) {
  switch (Which) {
    case bpCenter: return Range / 2;
    case bpBottom:
    case bpRight: return Range;
    case bpPercent: return int(int64_t(Where) * Range / 100);
    case bpDim: return Where;
    default: return 0;
  }
}

void AdjustForTiling(bool Tiled, int TileAreaMin, int TileAreaMax, int TileSize, int& Pos, int& TiledEnd) {
  if (TileSize <= 0) {
    TiledEnd = Pos;  // nothing to tile: drawing stops before it starts
    return;
  }
  if (Tiled) {
    int64_t P = Pos, Min = TileAreaMin, Size = TileSize;
    if (Min - P >= Size)
      P = Min - (Min - P) % Size;
    else if (P > Min)
      P = Min + (P - Min) % Size - Size;
    Pos = int(P);
    TiledEnd = TileAreaMax;
  } else {
    TiledEnd = (int64_t(TileAreaMin) < int64_t(Pos) + TileSize && Pos < TileAreaMax) ? Pos + 1 : Pos;
  }
}

void CalcBackgroundLocationAndTiling(const PtPositionRec& PRec, int ALeft, int ATop, int ARight, int ABottom, int XOff,
                                     int YOff, int IW, int IH, int BW, int BH, int& X, int& XEnd, int& Y, int& YEnd) {
  X = GetPositionInRange(PRec.X.PosType, PRec.X.Value, IW - BW) - XOff;
  AdjustForTiling(PRec.X.RepeatD, ALeft, ARight, BW, X, XEnd);
  Y = GetPositionInRange(PRec.Y.PosType, PRec.Y.Value, IH - BH) - YOff;
  AdjustForTiling(PRec.Y.RepeatD, ATop, ABottom, BH, Y, YEnd);
}

}  // namespace quillon
