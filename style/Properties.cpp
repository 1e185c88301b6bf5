/*
 * Implements the property set of one style rule or element: building and copying it, comparing and
 * hashing it so equal sets can be shared, storing declared values, and reading them back as layout
 * values. Values live in Props by property index, beside per-index Important and Originals flags.
 * Stores go through ValuesChanged or DropSharedCopy, which give the set a new version and drop its
 * cached shared copy; changes that affect the font also reset TheFont so it is made again on next
 * use. AddPropertyByIndex turns some keywords into fixed forms and keeps the rest through a small
 * table of recent values, which ReleaseStyleMemos empties. Getters parse the stored strings on
 * each call and fall back to a default for unset or unreadable values.
 */
#include "style/Properties.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "input/CodePages.h"
#include "input/HtmlMath.h"
#include "style/CalcLengths.h"
#include "style/Colors.h"
#include "style/Lengths.h"
#include "style/PropStack.h"
#include "style/PropertiesInternal.h"
#include "style/StyleList.h"

namespace quillon {

using namespace properties_internal;

namespace {

// Each constructor takes the next value, the copying one included, so no two sets made in the
// process share an ID.
int64_t NextPropertiesID = 0;

}  // namespace

namespace properties_internal {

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
      // Digits stop adding once X reaches 100000000 but are still checked, so "1234567890" gives
      // 123456789 and the value always fits an int.
      if (X < 100000000) X = X * 10 + (T[K] - u'0');
    }
    I = int(T[0] == u'-' ? -X : X);
    return true;
  }
  return false;
}

// Numeric weights of 600 and up are bold. Any other value containing "bold" counts as bold, so
// "bolder" does too; the search is case-sensitive.
bool IsBoldWeight(const TPropValue& V) {
  int W;
  if (IntegerOf(V, W)) return W >= 600;
  return VarStr(V).find(u"bold") != ThtString::npos;
}

// iSize is compared bit for bit, so 0.0 and -0.0 differ, while a NaN equals itself when its bits
// match.
bool SameFontInfo(const ThtFontInfo& A, const ThtFontInfo& B) {
  return A.iName == B.iName && std::memcmp(&A.iSize, &B.iSize, sizeof(double)) == 0 && A.iStyle == B.iStyle &&
         A.iColor == B.iColor && A.ibgColor == B.ibgColor && A.iCharSet == B.iCharSet && A.iCharExtra == B.iCharExtra;
}

}  // namespace properties_internal

// ---- Construction and copying

TProperties::TProperties() : ID(NextPropertiesID++) { InitValues(); }

TProperties::TProperties(TPropStack* APropStack, bool AUseQuirksMode)
    : PropStack(APropStack), FUseQuirksMode(AUseQuirksMode), ID(NextPropertiesID++) {
  InitValues();
}

TProperties::TProperties(bool AUseQuirksMode) : FUseQuirksMode(AUseQuirksMode), ID(NextPropertiesID++) { InitValues(); }

TProperties::~TProperties() = default;

// Box indexes from MarginTop to BorderSpacingVert start as IntNull, the "not set" mark that
// SetPropertyDefault may overwrite; ZIndex starts at 0 and the other values start empty.
void TProperties::InitValues() {
  for (int I = MarginTop; I <= BorderSpacingVert; ++I) Props[size_t(I)] = IntNull;
  Props[ZIndex] = int32_t(0);
}

// Every value is constructed as a copy at once: no empty values first, assigned after.
TProperties::TProperties(const TProperties& S, TElementCopyTag)
    : FDefPointSize(S.FDefPointSize),
      PropStack(S.PropStack),
      InLink(S.InLink),
      DefFontname(S.DefFontname),
      FUseQuirksMode(S.FUseQuirksMode),
      PropSym(S.PropSym),
      PropTag(S.PropTag),
      PropClass(S.PropClass),
      PropID(S.PropID),
      PropPseudo(S.PropPseudo),
      PropTitle(S.PropTitle),
      PropStyle(S.PropStyle),
      FontBG(S.FontBG),
      FCharSet(S.FCharSet),
      FCodePage(S.FCodePage),
      Props(S.Props),
      Originals(S.Originals),
      Important(S.Important),
      FIArray(S.FIArray ? std::make_unique<TFontInfoArray>(*S.FIArray) : nullptr),
      ID(NextPropertiesID++),
      TheFont(S.TheFont),
      FFontGeneration(S.FFontGeneration),
      FSharedCopy(S.FSharedCopy) {}

// Goes through the private tagged constructor, so the copy gets a fresh ID and its own link font
// array.
std::unique_ptr<TProperties> TProperties::CreateElementCopy(const TProperties& S) {
  return std::unique_ptr<TProperties>(new TProperties(S, TElementCopyTag()));
}

std::unique_ptr<TProperties> TProperties::CreateCopy(const TProperties& S) {
  // What an element's copy keeps, but for what only an element that is combined again needs.
  std::unique_ptr<TProperties> P = CreateElementCopy(S);
  P->PropStyle.reset();
  P->Important = {};
  P->FSharedCopy.reset();
  return P;
}

namespace {

// A string's length and three of its characters: enough to tell most values apart, and cheap,
// since every node's set is looked up. Equal strings always agree.
size_t QuickHash(const ThtString& S) {
  if (S.empty()) return 0;
  return S.size() * 0x10001u ^ (size_t(S.front()) << 16) ^ (size_t(S[S.size() / 2]) << 32) ^ (size_t(S.back()) << 48);
}

// The usual hash-combine step: a golden-ratio constant plus shifted copies of H, so the order of
// the parts matters.
void HashIn(size_t& H, size_t V) { H ^= V + 0x9e3779b97f4a7c15ull + (H << 6) + (H >> 2); }

}  // namespace

// Checks the cheapest fields first: scalars, then strings, then each value, then the link fonts.
// It leaves out PropStyle, Important, FSharedCopy, the font and ID, which CreateCopy drops or each
// set has of its own.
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
  // A set with link fonts never equals one without them.
  if (bool(FIArray) != bool(O.FIArray)) return false;
  if (FIArray)
    for (size_t I = 0; I < FIArray->Ar.size(); ++I)
      if (!SameFontInfo(FIArray->Ar[I], O.FIArray->Ar[I])) return false;
  return true;
}

// Mixes PropSym, the quick hashes of tag, class and ID, and each value up to BackgroundColor. A
// value that is neither an int nor a string adds only its variant index.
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

// Only the point size and the values are taken; Originals, Important, charset and names stay as
// they were. The font is dropped because the values that make it may have changed.
void TProperties::Copy(const TProperties& Source) {
  ValuesChanged();
  FDefPointSize = Source.FDefPointSize;
  Props = Source.Props;
  TheFont.reset();
}

// Goes through AssignCharSetAndCodePage so that the charset is translated and any link fonts
// follow it.
void TProperties::CopyDefault(const TProperties& Source) {
  ValuesChanged();
  Props = Source.Props;
  AssignCharSetAndCodePage(Source.FCharSet, Source.FCodePage);
  DefFontname = Source.DefFontname;
  FDefPointSize = Source.FDefPointSize;
  PropTag = u"default";
  TheFont.reset();
}

// The Unicode code pages UTF-16 LE, UTF-16 BE and UTF-8 map to DEFAULT_CHARSET; any other code
// page maps through CodePageToCharSet.
void TProperties::AssignCodePage(int CP) {
  int CS = (CP == CP_UTF16LE || CP == CP_UTF16BE || CP == CP_UTF8) ? DEFAULT_CHARSET : CodePageToCharSet(CP);
  AssignCharSetAndCodePage(CS, CP);
}

void TProperties::AssignCharSetAndCodePage(int CS, int CP) {
  // With nothing to change, the shared copy, the version and the font are kept.
  if (FCharSet == CS && FCodePage == CP) return;
  DropSharedCopy();
  if (CS != DEFAULT_CHARSET) {
    if (CS == 31) CS = 238;
    CS = TranslateCharset(CS);
  }
  FCharSet = CS;
  FCodePage = CP;
  // Each link font takes the new charset, and the font is made again on next use.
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

}  // namespace

// Returns true so that a caller can register from a static bool's initializer, as SharedValue
// does, and so register just once.
bool properties_internal::RegisterMemo(void (*Release)()) {
  MemoReleasers().push_back(Release);
  return true;
}

// Calls every releaser in registration order; the caches refill on their next use.
void ReleaseStyleMemos() {
  for (auto Release : MemoReleasers()) Release();
}

// ---- Storing declarations

namespace {

// A declared value as a property value. Style sheets repeat their values ("0", "bold", "1px solid"),
// so the values met recently are kept and shared: one allocation less per declaration, and equal
// values in the cascade compare by identity.
TPropString SharedValue(const ThtString& Value) {
  // There are 256 slots and the size is a power of two, so the hash is masked to pick one. Each
  // slot keeps only the last value hashed to it.
  static std::array<std::optional<TPropString>, 256> Recent;
  // Runs once, on the first call.
  [[maybe_unused]] static const bool Registered = RegisterMemo([] { Recent = {}; });
  const size_t Slot = std::hash<ThtStringView>()(Value) & (Recent.size() - 1);
  std::optional<TPropString>& R = Recent[Slot];
  // A slot that is empty or holds another text takes the new value, so two values that land in one
  // slot replace each other each time they alternate.
  if (!R || !htSameText(R->str(), Value)) R.emplace(Value);
  return *R;
}

}  // namespace

// Lower must already be lowercase, since only Value is folded, one character at a time; a length
// mismatch fails at once.
bool properties_internal::IsKeyword(ThtStringView Value, ThtStringView Lower) {
  if (Value.size() != Lower.size()) return false;
  for (size_t I = 0; I < Value.size(); ++I)
    if (htLowerChar(Value[I]) != Lower[I]) return false;
  return true;
}

void TProperties::AddPropertyByIndex(ThtPropertyIndex Index, const ThtString& Value, bool IsImportant) {
  ValuesChanged();
  // The flag is stored even when the value below is rejected and Props keeps its old value.
  Important[Index] = IsImportant;
  TColor Col;
  switch (Index) {
    // "inherit" takes the parent's value when merged; an element's own colour is what it inherits
    // unless a rule changes it, so "currentColor" there means the same.
    case Color:
      // An unreadable colour becomes clBlack here, whereas for the colours below it leaves the old
      // value, or clNone for the background.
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
      // Stored as the integers GetVisibility reads, where 1 means hidden. The match is
      // case-sensitive, and other values such as "collapse" change nothing.
      if (Value == u"visible")
        Props[Index] = int32_t(2);
      else if (Value == u"hidden")
        Props[Index] = int32_t(1);
      break;
    case TextTransform:
      // Any value other than the two keywords, "capitalize" included, becomes txNone.
      Props[Index] = int32_t(Value == u"uppercase" ? txUpper : Value == u"lowercase" ? txLower : txNone);
      break;
    case WordWrap: Props[Index] = ThtString(Value == u"break-word" ? u"break-word" : u"normal"); break;
    case FontVariant:
      if (Value == u"small-caps" || Value == u"normal") Props[Index] = Value;
      break;
    case ListStylePosition:
      // Stored lowercase because ListStyleInside compares exactly with "inside".
      if (IsKeyword(Value, u"inside") || IsKeyword(Value, u"outside") || IsKeyword(Value, u"inherit"))
        Props[Index] = htLowerCase(Value);
      break;
    case piWhiteSpace: {
      ThtWhiteSpaceStyle WS;
      // Kept as written, but only when TryStrToWhiteSpace can read it.
      if (TryStrToWhiteSpace(Value, WS)) Props[Index] = Value;
      break;
    }
    default: Props[Index] = SharedValue(Value); break;
  }
}

void TProperties::AddPropertyByName(const ThtString& Name, const ThtString& Value, bool IsImportant) {
  ThtPropertyIndex Index;
  // Unknown property names are ignored.
  if (TryStrToPropIndex(Name, Index)) AddPropertyByIndex(Index, Value, IsImportant);
}

void TProperties::SetPropertyDefault(ThtPropertyIndex Index, const TPropValue& Value) {
  ValuesChanged();
  // Only an empty or IntNull slot is filled; ValuesChanged runs even when nothing is stored.
  if (VarIsEmptyOrIntNull(Props[Index])) Props[Index] = Value;
}

void TProperties::SetPropertyDefaults(std::initializer_list<ThtPropertyIndex> Indexes, const TPropValue& Value) {
  for (auto I : Indexes) SetPropertyDefault(I, Value);
}

// ---- Getters

TColor TProperties::GetBackgroundColor() const {
  // Only an integer colour with its Originals flag set counts; a string such as "inherit" or
  // "currentColor" gives clNone.
  if (VarIsInt(Props[BackgroundColor]) && Originals[BackgroundColor]) return ColorOf(Props[BackgroundColor], clNone);
  return clNone;
}

TColor TProperties::GetOriginalForegroundColor() const {
  if (VarIsInt(Props[Color]) && Originals[Color]) return ColorOf(Props[Color], clNone);
  return clNone;
}

void TProperties::SetFontBG() {
  const TColor C = GetBackgroundColor();
  if (C == clNone || C == FontBG) return;
  DropSharedCopy();
  FontBG = C;
}

// Asks the same question as SetFontBG without changing the set, so the shared copy survives.
bool TProperties::ChangesFontBG() const {
  const TColor C = GetBackgroundColor();
  return C != clNone && C != FontBG;
}

bool TProperties::GetBackgroundImage(ThtString& URL) const {
  if (!VarIsStr(Props[BackgroundImage])) return false;
  const ThtString& S = VarStr(Props[BackgroundImage]);
  // "none" answers true with an empty URL, so an explicit none is told apart from an unset value,
  // which answers false.
  if (S == u"none") {
    URL.clear();
    return true;
  }
  URL = ReadURL(S);
  return !URL.empty();
}

// The getters below mostly meet unset values, which match no keyword: they answer those first.
bool TProperties::GetVertAlign(ThtAlignmentStyle& Align) const {
  const ThtString& S = VarStr(Props[VerticalAlign]);
  if (S.empty()) return false;
  // The comparisons are exact and case-sensitive, so "Top" matches nothing and gives false.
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
  // Only the stored 1 is hidden; unset values and any other integer are visible.
  return (VarIsInt(Props[Visibility]) && std::get<int32_t>(Props[Visibility]) == 1) ? viHidden : viVisible;
}

int TProperties::GetZIndex() const {
  int Z;
  // Goes through IntegerOf, so "auto" or an unreadable string gives 0.
  return IntegerOf(Props[ZIndex], Z) ? Z : 0;
}

ThtBulletStyle TProperties::GetListStyleType() const {
  ThtBulletStyle B;
  return TryStrToBulletStyle(VarStr(Props[ListStyleType]), B) ? B : lbBlank;
}

bool TProperties::ListStyleInside() const { return VarStr(Props[ListStylePosition]) == u"inside"; }

ThtString TProperties::GetListStyleImage() const { return ReadURL(VarStr(Props[ListStyleImage])); }

int TProperties::GetLineHeight(int NewHeight) const {
  // Gives -1 when unset, for the caller to use its own height.
  if (!VarIsStr(Props[LineHeight])) return -1;
  const ThtString& S = VarStr(Props[LineHeight]);
  double V;
  ThtString Units;
  // A unitless number is a factor of NewHeight: "1.5" with NewHeight 16 gives RoundLength(24.0).
  if (decodeSize(S, V, Units) && Units.empty()) return RoundLength(double(NewHeight) * V);
  // A calc() that comes to a number is a factor like a plain number.
  if (TCalcSum Sum; IsCalc(S) && ParseCalc(S, Sum) && Sum.IsNumber) return RoundLength(NewHeight * Sum.Number);
  int Em = GetEmSize();
  return LengthConv(S, true, Em, Em, GetExSize(), -1);
}

int TProperties::GetTextIndent(int& Percent) const {
  Percent = 0;
  if (!VarIsStr(Props[TextIndent])) return 0;
  const ThtString& S = VarStr(Props[TextIndent]);
  const int Em = GetEmSize();
  // In a calc() with lengths, Percent takes the truncated percentage part, and LengthConv is given
  // a base of 0 for the rest.
  if (TCalcSum Sum; IsCalc(S) && ParseCalc(S, Sum) && !Sum.IsNumber) {
    // The percentage is of the width the lines are laid out in; the rest is known now.
    Percent = ClampLength(Trunc(Sum.Units[luPercent]));
    return LengthConv(S, false, 0, Em, Em, 0);
  }
  if (S.find(u'%') != ThtString::npos) {
    double V;
    ThtString Units;
    // For a plain percentage the pixels are 0 and Percent takes the truncated value: "12.7%" gives
    // Percent 12.
    Percent = decodeSize(S, V, Units) ? RoundLength(std::trunc(V)) : 0;
    return 0;
  }
  return LengthConv(S, false, 0, Em, Em, 0);  // an "ex" counts as an em here
}

int TProperties::GetBorderSpacing(ThtPropertyIndex Index) const {
  if (!VarIsStr(Props[Index])) return -1;
  const ThtString& S = VarStr(Props[Index]);
  double V;
  ThtString Units;
  // A unitless number is taken as pixels and rounded; -1 means unset.
  if (decodeSize(S, V, Units) && Units.empty()) return RoundLength(V);
  return LengthConv(S, true, GetEmSize(), GetEmSize(), GetExSize(), -1);
}

// Only the horizontal value is checked.
bool TProperties::HasBorderSpacing() const { return !VarIsEmptyOrIntNull(Props[BorderSpacingHorz]); }

bool TProperties::HasBorderWidth() const {
  for (int I = BorderTopWidth; I <= BorderLeftWidth; ++I)
    if (!VarIsEmptyOrIntNull(Props[size_t(I)])) return true;
  return false;
}

bool TProperties::GetBorderStyle(ThtPropertyIndex Index, ThtBorderStyle& Style) const {
  const TPropValue& V = Props[Index];
  if (VarIsStr(V)) return TryStrToBorderStyle(VarStr(V), Style);
  // An integer is taken as the enum value when it lies in 0 to bssDouble.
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
    // Unlike BorderStyleNotBlank, a readable "none" does not count here.
    if (GetBorderStyle(ThtPropertyIndex(I), S) && S != bssNone) return true;
  }
  return false;
}

bool TProperties::BorderStyleNotBlank() const {
  for (int I = BorderTopStyle; I <= BorderLeftStyle; ++I) {
    ThtBorderStyle S;
    // Any readable style counts, "none" included.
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
  // The integer is cast as AddPropertyByIndex stored it; an unset value gives txNone.
  return VarIsInt(Props[TextTransform]) ? ThtTextTransformStyle(std::get<int32_t>(Props[TextTransform])) : txNone;
}

ThtWhiteSpaceStyle TProperties::GetWhiteSpace() const {
  ThtWhiteSpaceStyle W;
  return TryStrToWhiteSpace(VarStr(Props[piWhiteSpace]), W) ? W : wsNormal;
}

}  // namespace quillon
