// TStyleList: every rule of a document, keyed by selector, plus the built-in default style sheet.
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "style/Properties.h"

namespace quillon {

// One compound of a selector the keys cannot express ("p.a[title]:first-child").
struct TSelectorCompound {
  struct TAttrTest {
    ThtString Name;  // lower case
    ThtChar Op = 0;  // 0: present; '=', '~', '|', '^', '$', '*'
    ThtString Value;
  };
  ThtString Tag;  // empty for any
  std::vector<ThtString> Classes;
  ThtString ID;
  ThtString Pseudo;  // link, visited, hover or active
  std::vector<TAttrTest> Attrs;
  std::vector<std::pair<int, int>> Nth;        // positions a*n+b among siblings (":first-child" is 0n+1)
  std::vector<std::pair<int, int>> NthOfType;  // the same among siblings of its type
  // States the attributes of form elements tell (":checked", ":disabled", ":enabled"), as the
  // document gives them: what the user changes later does not style again.
  enum : uint8_t { stChecked = 1, stDisabled = 2, stEnabled = 4 };
  uint8_t States = 0;
  // What is known of an element only past its end (":last-child", ":last-of-type", ":empty"): the
  // flags of TElementRecord::Structure that must all be set.
  enum : uint8_t { sLastChild = 1, sLastOfType = 2, sEmpty = 4 };
  uint8_t Structure = 0;
  bool Root = false;                    // ":root", the document's html element
  std::vector<TSelectorCompound> Nots;  // each one simple selector that must not match
  bool Never = false;                   // a condition no element here meets (":focus", "::before")
  ThtChar Combinator = 0;               // to the compound on its left: ' ', '>', '+' or '~'; 0 for the leftmost
};

struct TComplexSelector {
  std::vector<TSelectorCompound> Compounds;  // the subject first
  bool Siblings = false;                     // a '+' or '~' combinator
  bool Attributes = false;                   // an attribute condition
  bool Types = false;                        // a position among siblings of the same type
};

// The selector Text (as written, without the marker) if it is valid, with its specificity; nullptr
// when it is not, which drops its rule.
std::shared_ptr<const TComplexSelector> ParseComplexSelector(ThtStringView Text, uint32_t& Specificity);
// Keys of rules whose selectors the keys cannot express (universal, sibling, attribute and
// structural conditions) start with this, followed by the selector as written.
constexpr ThtChar ComplexKeyMarker = u'\x01';

class TStyleList : public TStyleRuleSink {
 public:
  // Keys are lower case and kept sorted; entries with equal keys stay in the order they were added.
  using TEntries = std::multimap<ThtString, std::unique_ptr<TStyleRule>, std::less<>>;
  using TEntry = TEntries::value_type;

  explicit TStyleList(bool AUseQuirksMode = false) : FUseQuirksMode(AUseQuirksMode) {}
  ~TStyleList() override;

  void Clear();
  ThtString GetSeqNo() override;
  // Adds an entry under Key, after any entries with the same key.
  TStyleRule& AddObject(const ThtString& Key, std::unique_ptr<TStyleRule> Rule);
  // A new entry under Tag holding a copy of Rule's values.
  TStyleRule& AddDuplicate(const ThtString& Tag, const TStyleRule& Rule);
  // Adds a declaration to the entry the current rule has for Selector, made when the rule first
  // names it. The link entries of the default sheet ("::link") are changed in place.
  void AddModifyProp(const ThtString& Selector, const ThtString& Prop, const ThtString& Value,
                     bool IsImportant) override;
  void BeginRule() override { FRuleEntries.clear(); }
  // The media query lists that depend on the window are kept with their answers: when the window
  // changes so that one answers otherwise, the document must be read again for its rules.
  void NoteMediaQueries(const TMediaQueryList& List, bool Matched) override;
  bool MediaChangesAt(int Width, int Height) const;
  void ModifyLinkColor(const ThtString& Pseudo, TColor AColor);
  // In quirks mode tables take the body's colours and font (a rule's, or the body element's).
  void FixupTableColor(const TStyleRule& Body);
  void FixupTableColor(const TProperties& Body);
  // The default style sheet for the document's fonts and colours.
  void Initialize(const ThtString& FontName, const ThtString& PreFontName, double PointSize, TColor AColor,
                  TColor AHotspot, TColor AVisitedColor, TColor AActiveColor, bool LinkUnderline, int ACodePage,
                  int ACharSet, int MarginHeight, int MarginWidth);
  // Hover effects are tracked only when some rule uses ":hover".
  virtual void SetLinksActive(bool Value) { FLinksActive = Value; }
  bool LinksActive() const { return FLinksActive; }
  // Whether a rule's subject is hovered and may be an element other than a link ("li:hover",
  // ".card:hover"): only then are the hovered looks of boxes computed.
  bool HasElementHover() const { return FElementHover; }
  // The same for ":active" (pressed): only then are the pressed looks of boxes computed.
  bool HasElementActive() const { return FElementActive; }

  size_t Count() const { return FItems.size(); }
  const TEntries& Entries() const { return FItems; }
  // The first entry with this key, or nullptr.
  TStyleRule* Find(ThtStringView Key) const;
  // The entries with this key, in the order they were added.
  std::pair<TEntries::const_iterator, TEntries::const_iterator> EntriesOf(ThtStringView Key) const;
  // The rules with ancestors of one subject ("p.note" in "div p.note"), in key order. An element
  // either matches the subject of all of them or of none, so only their chains of ancestors tell
  // them apart, and those are few: the same selector is often written in many rules. Each distinct
  // chain is tried once per element.
  struct TContextualSubject {
    std::vector<std::shared_ptr<const TContextualSelector>> Chains;  // distinct, in the order first met
    std::vector<std::pair<const TStyleRule*, size_t>> Rules;         // each with its chain's index
  };
  // The rules with ancestors whose subject is Prefix (a compound and a blank, as in "p.note "), or
  // nullptr.
  const TContextualSubject* ContextualSubject(ThtStringView Prefix) const;
  // Whether a rule with ancestors has a hovered or visited subject: only then do a link's ancestors
  // matter for how it looks hovered or visited.
  bool HasStateContextuals() const;
  // Whether a rule asks for several classes of one element at once (".a.b", "p.a.b em"): only then
  // are an element's classes looked up in combination.
  bool HasCompoundClassRules() const { return !FCompoundClassNames.empty(); }
  // Whether such a rule names Class: only those classes are looked up in combination.
  bool InCompoundClassRule(ThtStringView Class) const {
    return FCompoundClassNames.find(Class) != FCompoundClassNames.end();
  }
  // The rules with selectors the keys cannot express, each tried on every element, in order.
  using TComplexRule = std::pair<const TStyleRule*, std::shared_ptr<const TComplexSelector>>;
  const std::vector<TComplexRule>& ComplexRules() const { return FComplex; }
  // Whether some rule looks at preceding siblings, or at attributes: only then are they kept.
  bool HasSiblingRules() const { return FSiblingRules; }
  bool HasAttributeRules() const { return FAttributeRules; }
  bool HasTypeRules() const { return FTypeRules; }
  // A number that changes whenever an entry is added or changed; never the same for two lists.
  uint64_t Generation() const { return FGeneration; }
  // The parsed selector of a rule with ancestors; rules with the same chain of compounds share one.
  std::shared_ptr<const TContextualSelector> ContextualSelector(const ThtString& Key) const;

  // The values every element starts from (the default sheet's "default" set).
  TProperties* FDefProp = nullptr;
  double FDefPointSize = 12;
  bool FUseQuirksMode;

 private:
  // Bounded: a hostile sheet of a million queries keeps the first ones.
  static constexpr size_t MaxMediaLists = 10000;
  std::vector<std::pair<TMediaQueryList, bool>> FMediaLists;
  TEntries FItems;
  // The first entry of each key, for Find: a sheet's declarations look their selector up one by one.
  struct TKeyHash {
    using is_transparent = void;
    size_t operator()(ThtStringView S) const { return std::hash<ThtStringView>()(S); }
  };
  std::unordered_map<ThtString, TEntries::const_iterator, TKeyHash, std::equal_to<>> FFirst;
  // The rules with ancestors grouped by subject, made when first asked for after a change: every
  // element asks for several subjects, and a search of the sorted keys costs a string comparison
  // per level.
  mutable std::unordered_map<ThtString, TContextualSubject, TKeyHash, std::equal_to<>> FContextual;
  mutable bool FContextualValid = false;
  mutable bool FStateContextuals = false;
  uint64_t FGeneration = NewGeneration();
  static uint64_t NewGeneration();
  void Changed() {
    FGeneration = NewGeneration();
    FContextualValid = false;  // the merged sets copy the rules' values
  }
  void MakeContextual() const;
  void FixupTableColorFrom(const std::function<const TPropValue*(ThtPropertyIndex)>& BodyValue);
  mutable std::unordered_map<ThtString, std::shared_ptr<const TContextualSelector>, TKeyHash, std::equal_to<>> FChains;
  // The entries of the rule being read, by selector: its declarations all go to them.
  std::unordered_map<ThtString, TStyleRule*, TKeyHash, std::equal_to<>> FRuleEntries;
  std::unique_ptr<TProperties> FDefault;
  // Reads one declaration's value the way an element's set would hold it; blank between uses.
  std::unique_ptr<TProperties> FScratch;
  int64_t FRuleCount = 0;
  std::vector<TComplexRule> FComplex;
  bool FSiblingRules = false, FAttributeRules = false, FTypeRules = false;
  bool FAddingDefaults = false;  // the default sheet is being made
  int64_t SeqNo = 10;            // 64 bits: a sheet cannot run the numbers out
  bool FLinksActive = false;
  bool FElementHover = false, FElementActive = false;
  std::unordered_set<ThtString, TKeyHash, std::equal_to<>> FCompoundClassNames;
};

}  // namespace quillon
