/*
 * Holds a document's rules in a sorted multimap keyed by lower-case selector, with a hash index of
 * each key's first entry so that lookups are quick. AddObject gives every rule its specificity and
 * order as it arrives. It sends rules whose selectors the keys cannot express to a separate list,
 * and notes class names used in combination. AddModifyProp reads declarations through a scratch
 * property set into the entries of the current rule, so BeginRule must come before each rule's
 * declarations. Initialize clears the list and builds the default sheet through TDefaultSheet.
 * Every change takes a new generation number and drops the lazily built grouping of rules with
 * ancestors.
 */
#include "style/StyleList.h"

#include <algorithm>
#include <cstdio>

#include "platform/DisplayColors.h"
#include "style/Colors.h"

namespace quillon {

TStyleList::~TStyleList() = default;

// One counter shared by all lists: the first number handed out is 1, and no two lists or states of
// a list get the same one.
uint64_t TStyleList::NewGeneration() {
  static uint64_t Next = 0;
  return ++Next;
}

void TStyleList::NoteMediaQueries(const TMediaQueryList& List, bool Matched) {
  // Lists that do not depend on the window never change their answer and are not kept; once
  // MaxMediaLists are kept, later ones are dropped.
  if (!DependsOnWindow(List) || FMediaLists.size() >= MaxMediaLists) return;
  FMediaLists.emplace_back(List, Matched);
}

// True as soon as one kept list answers differently at this size than when it was noted; with no
// kept lists, always false.
bool TStyleList::MediaChangesAt(int Width, int Height) const {
  for (const auto& [List, Matched] : FMediaLists)
    if (MediaMatches(List, Width, Height) != Matched) return true;
  return false;
}

void TStyleList::Clear() {
  // The generation moves first, so anything cached against the old rules is stale even if the
  // clearing below throws.
  Changed();
  FMediaLists.clear();
  FRuleEntries.clear();
  FRuleCount = 0;
  FComplex.clear();
  FSiblingRules = FAttributeRules = FTypeRules = false;
  FItems.clear();
  FFirst.clear();
  FChains.clear();
  FContextual.clear();
  FContextualValid = false;
  // FDefProp points into FDefault, so it is nulled with it; the two are set again only by
  // Initialize.
  FDefProp = nullptr;
  FDefault.reset();
  FCompoundClassNames.clear();
  SeqNo = 10;
}

ThtString TStyleList::GetSeqNo() {
  char Buf[32];
  // At least five digits, zero-padded: 10 gives "00010" and 100000 gives "100000"; the number
  // counts up after each use.
  std::snprintf(Buf, sizeof Buf, "%.5lld", static_cast<long long>(SeqNo++));
  return FromLatin1(Buf);
}

namespace {

// IDs, then classes and pseudo-classes, then types, of a key: a compound ("p.a:link#x"), or the
// subject and ancestors of a rule with ancestors ("li 200012ul> ol ", the ancestor count and
// sequence number before the first ancestor). The default sheet's link entries ("::link") have none.
uint32_t KeySpecificity(ThtStringView Key) {
  // Example: "p.a:link#x" is one part: 'p' counts one type, '.' and ':' two classes, '#' one ID,
  // giving 1<<20 | 2<<10 | 1. For "li 200012ul> ol " the digits are stripped from "200012ul>", so
  // "li", "ul>" and "ol" give three types.
  if (Key.starts_with(u"::")) return 0;
  uint32_t Ids = 0, Classes = 0, Types = 0;
  size_t Pos = 0;
  while (Pos < Key.size()) {
    size_t End = Key.find(u' ', Pos);
    if (End == ThtStringView::npos) End = Key.size();
    ThtStringView Part = Key.substr(Pos, End - Pos);
    while (!Part.empty() && (IsDigit(Part.front()) || Part.front() == u'>')) Part.remove_prefix(1);
    if (!Part.empty() && Part.front() != u'.' && Part.front() != u'#' && Part.front() != u':') ++Types;
    for (ThtChar C : Part) {
      if (C == u'#')
        ++Ids;
      else if (C == u'.' || C == u':')
        ++Classes;
    }
    // A trailing blank ends the loop here, since Pos reaches the key's size.
    Pos = End + 1;
  }
  // Each count is capped to 10 bits so that a huge count cannot spill into the field above it.
  auto Cap = [](uint32_t N) { return std::min<uint32_t>(N, 1023); };
  return Cap(Ids) << 20 | Cap(Classes) << 10 | Cap(Types);
}

}  // namespace

TStyleRule& TStyleList::AddObject(const ThtString& Key, std::unique_ptr<TStyleRule> Props) {
  TStyleRule& Ref = *Props;
  ThtString Lower = htLowerCase(Key);
  Ref.DefaultSheetRule = FAddingDefaults;
  Ref.Specificity = KeySpecificity(Lower);
  Ref.RuleOrder = ++FRuleCount;
  // The complex selector is parsed from Key as written, without the marker, not from the
  // lower-case copy; the parser may replace the specificity. An invalid selector leaves the entry
  // in FItems but not in FComplex, so it never matches as a complex rule.
  if (!Key.empty() && Key.front() == ComplexKeyMarker) {
    if (auto Sel = ParseComplexSelector(ThtStringView(Key).substr(1), Ref.Specificity)) {
      FSiblingRules = FSiblingRules || Sel->Siblings;
      FAttributeRules = FAttributeRules || Sel->Attributes;
      FTypeRules = FTypeRules || Sel->Types;
      FComplex.emplace_back(&Ref, std::move(Sel));
    }
    auto It = FItems.emplace(Lower, std::move(Props));
    // try_emplace leaves an existing index alone, so FFirst keeps naming the first entry of a key;
    // multimap iterators stay valid as entries are added.
    FFirst.try_emplace(std::move(Lower), It);
    Changed();
    return Ref;
  }
  // The subject is the text before the first blank, or the whole key when there is none.
  const ThtStringView Subject = ThtStringView(Lower).substr(0, Lower.find(u' '));
  const size_t FirstDot = Subject.find(u'.');
  // Names are recorded only when the subject has two or more dots: ".a.b" records "a" and "b",
  // "p.a:hover.b" records "a" (ended by ':') and "b", and a lone ".a" records nothing.
  if (FirstDot != ThtStringView::npos && Subject.find(u'.', FirstDot + 1) != ThtStringView::npos)
    for (size_t Dot = FirstDot; Dot != ThtStringView::npos; Dot = Subject.find(u'.', Dot + 1)) {
      const size_t End = Subject.find_first_of(u".:#", Dot + 1);
      FCompoundClassNames.emplace(Subject.substr(Dot + 1, End == ThtStringView::npos ? End : End - Dot - 1));
    }
  auto It = FItems.emplace(Lower, std::move(Props));  // after the entries with an equal key
  FFirst.try_emplace(std::move(Lower), It);
  FContextualValid = false;
  Changed();
  return Ref;
}

TStyleRule& TStyleList::AddDuplicate(const ThtString& Tag, const TStyleRule& Rule) {
  return AddObject(Tag, std::make_unique<TStyleRule>(Rule));
}

// Key must be lower case to match, since keys are stored lowered; lookup takes a view without
// building a string, through TKeyHash.
TStyleRule* TStyleList::Find(ThtStringView Key) const {
  auto It = FFirst.find(Key);
  return It == FFirst.end() ? nullptr : It->second->second.get();
}

std::pair<TStyleList::TEntries::const_iterator, TStyleList::TEntries::const_iterator> TStyleList::EntriesOf(
    ThtStringView Key) const {
  // A missing key gives the empty range (end, end). Otherwise the walk goes forward from the first
  // entry while keys are equal, comparing sizes first because that is cheap.
  auto It = FFirst.find(Key);
  if (It == FFirst.end()) return {FItems.end(), FItems.end()};
  auto Last = It->second;
  const ThtString& K = It->second->first;
  while (Last != FItems.end() && Last->first.size() == K.size() && Last->first == K) ++Last;
  return {It->second, Last};
}

// Rebuilt from all entries after any change. It takes every key with a blank that is not a complex
// rule and groups it under its subject and the blank: "p.note 11div" goes under "p.note ".
void TStyleList::MakeContextual() const {
  if (FContextualValid) return;
  FContextual.clear();
  FStateContextuals = false;
  // Each subject's chains by their index, so that a sheet of many chains is read in linear time.
  std::unordered_map<const TContextualSubject*, std::unordered_map<const TContextualSelector*, size_t>> ChainIndex;
  for (const TEntry& E : FItems) {
    const size_t Space = E.first.find(u' ');
    if (Space == ThtString::npos || E.first.front() == ComplexKeyMarker) continue;
    const ThtStringView Subject = ThtStringView(E.first).substr(0, Space);
    if (Subject.find(u":hover") != ThtStringView::npos || Subject.find(u":visited") != ThtStringView::npos)
      FStateContextuals = true;
    TContextualSubject& S = FContextual[E.first.substr(0, Space + 1)];
    // Rules with the same chain get the same shared selector, so its pointer is enough to tell
    // chains apart.
    std::shared_ptr<const TContextualSelector> Chain = ContextualSelector(E.first);
    // The index offered is the next free slot: a new chain takes it and is appended, while a chain
    // met before returns its earlier index.
    const auto [It, Added] = ChainIndex[&S].try_emplace(Chain.get(), S.Chains.size());
    if (Added) S.Chains.push_back(std::move(Chain));
    S.Rules.emplace_back(E.second.get(), It->second);
  }
  FContextualValid = true;
}

bool TStyleList::HasStateContextuals() const {
  MakeContextual();
  return FStateContextuals;
}

// Prefix must include the trailing blank, as the grouping keys do.
const TStyleList::TContextualSubject* TStyleList::ContextualSubject(ThtStringView Prefix) const {
  MakeContextual();
  auto It = FContextual.find(Prefix);
  return It == FContextual.end() ? nullptr : &It->second;
}

namespace {

// Whether the subject of a selector (its last compound) is in State (":hover", ":active") and not
// written as a link: the keys of rules list the subject first ("li:hover", "a:hover .x" is
// "a:hover" ...), selectors read one by one ("\x01ul > li:hover") it last.
bool StateOtherThanLinks(ThtStringView Selector, ThtStringView State) {
  // For a complex selector the subject follows the last combinator character, or the marker when
  // there is none; for a key it is the text before the first blank.
  ThtStringView Subject = Selector;
  if (!Subject.empty() && Subject.front() == ComplexKeyMarker) {
    const size_t Last = Subject.find_last_of(u" >+~");
    if (Last != ThtStringView::npos) Subject = Subject.substr(Last + 1);
    else Subject = Subject.substr(1);
  } else if (const size_t Space = Subject.find(u' '); Space != ThtStringView::npos) {
    Subject = Subject.substr(0, Space);
  }
  if (Subject.find(State) == ThtStringView::npos) return false;
  // A link is a subject that is "a" alone or "a" followed by '.', ':', '#' or '[': "a:hover" is a
  // link, while "abbr:hover" and ":hover" are not and return true.
  const bool Link = Subject.size() >= 1 && (Subject[0] == u'a' || Subject[0] == u'A') &&
                    (Subject.size() == 1 || Subject[1] == u'.' || Subject[1] == u':' || Subject[1] == u'#' ||
                     Subject[1] == u'[');
  return !Link;
}

}  // namespace

void TStyleList::AddModifyProp(const ThtString& Selector, const ThtString& Prop, const ThtString& Value,
                               bool IsImportant) {
  ThtPropertyIndex Index;
  // An unknown property name changes nothing, not even the generation.
  if (!TryStrToPropIndex(Prop, Index)) return;
  Changed();
  TStyleRule* Entry = nullptr;
  // Keys starting with "::" are the default sheet's link entries, changed in place; other
  // selectors find the entry this rule made for them, so a later rule with the same selector gets
  // a new entry after the earlier ones.
  if (Selector.starts_with(u"::")) {
    Entry = Find(Selector);
  } else if (auto It = FRuleEntries.find(Selector); It != FRuleEntries.end()) {
    Entry = It->second;
    // Within one rule an important value stays over a later ordinary one.
    if (Entry->IsImportant(Index) && !IsImportant) return;
  }
  std::unique_ptr<TStyleRule> New;
  if (!Entry) {
    New = std::make_unique<TStyleRule>();
    Entry = New.get();
  }
  TColor C;
  // A colour for ":link" also becomes the default hover and visited colour, and one for ":visited"
  // the hover colour. Later rules for those states override it, since the default entries come
  // first.
  if (Index == Color && TryStrToColor(Value, false, C)) {
    if (Selector == u":link") {
      ModifyLinkColor(u"hover", C);
      ModifyLinkColor(u"visited", C);
    } else if (Selector == u":visited") {
      ModifyLinkColor(u"hover", C);
    }
  }
  // The value as an element's set reads it; one it cannot read leaves the rule as it was.
  if (!FScratch) FScratch = std::make_unique<TProperties>(FUseQuirksMode);
  // The scratch set reads relative sizes against the current default point size.
  FScratch->FDefPointSize = FDefPointSize;
  TPropValue& Read = FScratch->Props[Index];
  Read = TPropValue();
  FScratch->AddPropertyByIndex(Index, Value, IsImportant);
  // A new entry is added even when its value could not be read, so that the rule's later
  // declarations find it in FRuleEntries.
  if (!VarIsEmpty(Read)) Entry->Set(Index, Read, IsImportant);
  Read = TPropValue();
  if (New) {
    AddObject(Selector, std::move(New));
    FRuleEntries.emplace(Selector, Entry);
  }
  if (Selector.find(u":hover") != ThtString::npos) {
    SetLinksActive(true);
    if (!FElementHover) FElementHover = StateOtherThanLinks(Selector, u":hover");
  }
  if (!FElementActive && Selector.find(u":active") != ThtString::npos)
    FElementActive = StateOtherThanLinks(Selector, u":active");
  // Rules for "a" also go to the default "::link" entry; if that entry does not exist, a new
  // "::link" entry is made.
  if (Selector == u"a") AddModifyProp(u"::link", Prop, Value, IsImportant);
  if (FUseQuirksMode && Selector == u"body" && Index == Color) FixupTableColor(*Entry);
}

void TStyleList::ModifyLinkColor(const ThtString& Pseudo, TColor AColor) {
  Changed();
  // Only an existing entry changes, keeping its importance flag; the generation moves even when
  // the entry is missing.
  if (TStyleRule* P = Find(u"::" + Pseudo)) P->Set(Color, int32_t(AColor), P->IsImportant(Color));
}

void TStyleList::FixupTableColor(const TStyleRule& Body) {
  FixupTableColorFrom([&](ThtPropertyIndex I) { return Body.Find(I); });
}

void TStyleList::FixupTableColor(const TProperties& Body) {
  FixupTableColorFrom([&](ThtPropertyIndex I) { return &Body.Props[I]; });
}

void TStyleList::FixupTableColorFrom(const std::function<const TPropValue*(ThtPropertyIndex)>& BodyValue) {
  Changed();
  static const ThtPropertyIndex Colors[] = {Color, BorderTopColor, BorderRightColor, BorderBottomColor,
                                            BorderLeftColor};
  // The body's value, or none where it has none.
  auto Take = [&](TStyleRule& To, ThtPropertyIndex I) {
    const TPropValue* V = BodyValue(I);
    To.Set(I, V ? *V : TPropValue(), To.IsImportant(I));
  };
  // The table takes the body's font size, style, weight and variant as well as its colours; td and
  // th take only the colours. Entries that do not exist are skipped.
  if (TStyleRule* Table = Find(u"table")) {
    for (auto I : {FontSize, FontStyle, FontWeight, FontVariant}) Take(*Table, I);
    for (auto I : Colors) Take(*Table, I);
  }
  for (const char16_t* Cell : {u"td", u"th"})
    if (TStyleRule* P = Find(Cell))
      for (auto I : Colors) Take(*P, I);
}

namespace {

TPropValue Str(const char16_t* S) { return TPropValue(ThtString(S)); }
TPropValue Col(TColor C) { return TPropValue(int32_t(C)); }

// The entries of the default style sheet, added in order: entries with equal keys merge in the
// order they were added.
class TDefaultSheet {
 public:
  // FontName and PreFontName are held by reference, so the sheet must not outlive the strings
  // passed to Initialize.
  TDefaultSheet(TStyleList& AList, const ThtString& AFontName, const ThtString& APreFontName, double APointSize,
                TColor AColor)
      : List(AList), FontName(AFontName), PreFontName(APreFontName), PointSize(APointSize), TextColor(AColor) {}

  // The values every element starts from.
  std::unique_ptr<TProperties> MakeDefault(int ACodePage, int ACharSet, int MarginHeight, int MarginWidth) const;
  void AddQuirksTables();
  void AddLinks(TColor AHotspot, TColor AVisitedColor, TColor AActiveColor, bool LinkUnderline);
  void AddBlocks();
  void AddPhrases();
  void AddControls();
  void AddRulesAndHeadings();

 private:
  // Values are set in the order listed, and AddObject then gives the rule its specificity and
  // order.
  TStyleRule& Add(const ThtString& Key, std::initializer_list<std::pair<ThtPropertyIndex, TPropValue>> Values) {
    auto P = std::make_unique<TStyleRule>();
    for (const auto& [I, V] : Values) P->Set(I, V);
    return List.AddObject(Key, std::move(P));
  }

  // A rule written as a declaration block, read as a style attribute is.
  TStyleRule& AddCss(const ThtString& Key, const ThtString& Declarations) {
    TProperties Read(List.FUseQuirksMode);
    // Emptied before parsing, so the rule gets a z-index only when the declarations give one;
    // every index of the parsed set is then copied.
    Read.Props[ZIndex] = TPropValue();
    ParsePropertyStr(Declarations, Read);
    auto P = std::make_unique<TStyleRule>();
    for (int I = 0; I < PropCount; ++I) P->Set(I, Read.Props[size_t(I)]);
    return List.AddObject(Key, std::move(P));
  }

  TStyleList& List;
  const ThtString& FontName;
  const ThtString& PreFontName;
  const double PointSize;
  const TColor TextColor;
  // Paragraph and list margins use the AutoParagraph value, not a fixed number.
  const TPropValue AP = AutoParagraph;
};

std::unique_ptr<TProperties> TDefaultSheet::MakeDefault(int ACodePage, int ACharSet, int MarginHeight,
                                                        int MarginWidth) const {
  auto Def = std::make_unique<TProperties>(List.FUseQuirksMode);
  for (const auto& [I, V] :
       std::initializer_list<std::pair<ThtPropertyIndex, TPropValue>>{{FontFamily, FontName},
                                                                      {FontSize, PointSize},
                                                                      {FontStyle, Str(u"none")},
                                                                      {FontWeight, Str(u"normal")},
                                                                      {TextAlign, Str(u"left")},
                                                                      {TextDecoration, Str(u"none")},
                                                                      {TextTransform, int32_t(txNone)},
                                                                      {WordWrap, Str(u"normal")},
                                                                      {piWhiteSpace, Str(u"normal")},
                                                                      {FontVariant, Str(u"normal")},
                                                                      {Color, Col(TextColor)},
                                                                      {MarginTop, int32_t(MarginHeight)},
                                                                      {MarginBottom, int32_t(MarginHeight)},
                                                                      {MarginLeft, int32_t(MarginWidth)},
                                                                      {MarginRight, int32_t(MarginWidth)},
                                                                      {Visibility, int32_t(2)},
                                                                      {LetterSpacing, int32_t(0)},
                                                                      {BoxSizing, int32_t(0)}})
    Def->Props[I] = V;
  // Called after the direct writes to Props above.
  Def->ValuesChanged();
  Def->PropTag = u"default";
  Def->FDefPointSize = PointSize;
  Def->DefFontname = TPropString(FontName);
  Def->FCodePage = ACodePage;
  Def->FCharSet = ACharSet;
  return Def;
}

// Tables do not inherit the body's font in quirks mode.
void TDefaultSheet::AddQuirksTables() {
  // Order matters because each duplicate copies values as they are now: table copies td, th copies
  // table and then becomes bold.
  TStyleRule& Td = Add(
      u"td", {{FontSize, PointSize}, {FontStyle, Str(u"none")}, {FontWeight, Str(u"normal")}, {Color, Col(TextColor)}});
  TStyleRule& Table = List.AddDuplicate(u"table", Td);
  TStyleRule& Th = List.AddDuplicate(u"th", Table);
  Th.Set(FontWeight, Str(u"bold"));
}

void TDefaultSheet::AddLinks(TColor AHotspot, TColor AVisitedColor, TColor AActiveColor, bool LinkUnderline) {
  // Link colours carry the PalRelative flag; "null" is an entry with no values.
  Add(u"::link", {{Color, Col(AHotspot | PalRelative)}, {TextDecoration, Str(LinkUnderline ? u"underline" : u"none")}});
  Add(u"::visited", {{Color, Col(AVisitedColor | PalRelative)}});
  Add(u"::hover", {{Color, Col(AActiveColor | PalRelative)}});
  Add(u"null", {});
}

void TDefaultSheet::AddBlocks() {
  // The size is scaled by 10/12: a 12-point default gives 10-point preformatted text.
  Add(u"pre", {{FontFamily, PreFontName},
               {FontSize, PointSize * 10.0 / 12.0},
               {FontStyle, Str(u"none")},
               {FontWeight, Str(u"normal")},
               {TextDecoration, Str(u"none")},
               {piWhiteSpace, Str(u"pre")}});
  Add(u"p", {{MarginTop, AP}, {MarginBottom, AP}});
  // KeySpecificity strips the leading digits from "11pre", so this key counts two types.
  Add(u"p 11pre", {{MarginTop, int32_t(0)}});  // a paragraph inside preformatted text
  for (const char16_t* L : {u"ul", u"ol", u"menu", u"dir"})
    Add(L, {{ListStyleType, Str(u"blank")},
            {MarginTop, AP},
            {MarginBottom, AP},
            {MarginLeft, IntNull},
            {PaddingLeft, int32_t(40)}});
  Add(u"dl",
      {{ListStyleType, Str(u"none")}, {MarginTop, int32_t(0)}, {MarginBottom, int32_t(0)}, {MarginLeft, int32_t(0)}});
  Add(u"dd", {{MarginTop, int32_t(0)}, {MarginBottom, int32_t(0)}, {MarginLeft, int32_t(40)}});
  Add(u"blockquote", {{MarginTop, AP}, {MarginBottom, int32_t(14)}, {MarginLeft, int32_t(40)}});
  // A figure is set in from both sides, as a quotation is from the left.
  Add(u"figure", {{MarginTop, AP}, {MarginBottom, AP}, {MarginLeft, int32_t(40)}, {MarginRight, int32_t(40)}});
}

// Phrase elements and font changes; in standards mode also the table header's weight and the
// table's alignment.
void TDefaultSheet::AddPhrases() {
  for (const char16_t* C : {u"code", u"tt", u"kbd", u"samp"})
    Add(C, {{FontFamily, PreFontName}, {FontSize, Str(u"0.83em")}});
  for (const char16_t* B : {u"b", u"strong"}) Add(B, {{FontWeight, Str(u"bold")}});
  // In quirks mode the th weight comes from AddQuirksTables instead, and tables keep their
  // alignment.
  if (!List.FUseQuirksMode) {
    Add(u"th", {{FontWeight, Str(u"bold")}});
    Add(u"table", {{TextAlign, Str(u"none")}});
  }
  Add(u"sup", {{FontSize, Str(u"0.83em")}, {VerticalAlign, Str(u"super")}});
  Add(u"sub", {{FontSize, Str(u"0.83em")}, {VerticalAlign, Str(u"sub")}});
  Add(u"big", {{FontSize, Str(u"1.17em")}});
  Add(u"small", {{FontSize, Str(u"0.83em")}});
  for (const char16_t* I : {u"i", u"em", u"cite", u"var", u"dfn", u"address"}) Add(I, {{FontStyle, Str(u"italic")}});
  for (const char16_t* U : {u"u", u"ins"}) Add(U, {{TextDecoration, Str(u"underline")}});
  for (const char16_t* S : {u"s", u"strike", u"del"}) Add(S, {{TextDecoration, Str(u"line-through")}});
  for (const char16_t* C : {u"center", u"caption"}) Add(C, {{TextAlign, Str(u"center")}});
}

void TDefaultSheet::AddControls() {
  auto Control = [&](const ThtString& Key, const ThtString& Family) {
    Add(Key, {{FontFamily, Family},
              {FontSize, Str(u"10pt")},
              {FontStyle, Str(u"none")},
              {FontWeight, Str(u"normal")},
              {TextAlign, Str(u"left")},
              {TextDecoration, Str(u"none")},
              {Color, Col(TextColor)}});
  };
  Control(u"input", u"Arial Unicode MS, Arial");
  Control(u"select", u"Arial Unicode MS, Arial");
  Control(u"textarea", PreFontName);  // multi-line fields show fixed-pitch text here
  // A button element is a box in the line, framed and filled as the desktop's buttons are.
  AddCss(u"button",
         u"display: inline-block; padding: 1px 6px; border: 1px solid #767676; background-color: #efefef; "
         u"text-align: center");
}

void TDefaultSheet::AddRulesAndHeadings() {
  Add(u"hr",
      {{MarginLeft, int32_t(0)}, {MarginRight, int32_t(0)}, {MarginTop, int32_t(10)}, {MarginBottom, int32_t(10)}});
  const char16_t* const HeadingSizes[] = {u"2em", u"1.5em", u"1.17em", u"1em", u"1em", u"1em"};
  const char16_t* const HeadingMargins[] = {u"1.67em", u"1.5em", u"1.12em"};
  for (int H = 0; H < 6; ++H) {
    // h1 to h3 use a margin of 19; h4 to h6 use HeadingMargins[H - 3], so h4 gets "1.67em". The
    // key is built as "h1" to "h6".
    TPropValue Margin = H < 3 ? TPropValue(int32_t(19)) : Str(HeadingMargins[H - 3]);
    ThtString Key = u"h" + ThtString(1, ThtChar(u'1' + H));
    Add(Key,
        {{FontSize, Str(HeadingSizes[H])}, {MarginTop, Margin}, {MarginBottom, Margin}, {FontWeight, Str(u"bolder")}});
  }
  Add(u"mark", {{FontStyle, Str(u"none")}, {BackgroundColor, Col(0x00FFFF)}, {Color, Col(clBlack)}});
  for (const char16_t* A : {u"abbr", u"acronym"})
    Add(A, {{BorderBottomStyle, Str(u"dotted")}, {BorderBottomWidth, Str(u"1px")}});
}

}  // namespace

void TStyleList::Initialize(const ThtString& FontName, const ThtString& PreFontName, double PointSize, TColor AColor,
                            TColor AHotspot, TColor AVisitedColor, TColor AActiveColor, bool LinkUnderline,
                            int ACodePage, int ACharSet, int MarginHeight, int MarginWidth) {
  // Clear resets SeqNo, the rule counter and every entry, so the default sheet always starts from
  // an empty list.
  Clear();
  FDefPointSize = PointSize;
  // While set, AddObject marks each new entry as a default-sheet rule.
  FAddingDefaults = true;
  TDefaultSheet Sheet(*this, FontName, PreFontName, PointSize, AColor);
  FDefault = Sheet.MakeDefault(ACodePage, ACharSet, MarginHeight, MarginWidth);
  // FDefault owns the set and FDefProp points into it, valid until the next Clear.
  FDefProp = FDefault.get();
  // The quirks table entries come before the other defaults, so in a merge of equal keys their
  // values are met first.
  if (FUseQuirksMode) Sheet.AddQuirksTables();
  Sheet.AddLinks(AHotspot, AVisitedColor, AActiveColor, LinkUnderline);
  Sheet.AddBlocks();
  Sheet.AddPhrases();
  Sheet.AddControls();
  Sheet.AddRulesAndHeadings();
  FAddingDefaults = false;
  Changed();  // entries were also changed in place
}

}  // namespace quillon
