// TPropStack: the computed property sets of the elements open while a document is read, innermost
// last; entry 0 is the document's default set and stays.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "style/Properties.h"

namespace quillon {

// What rules with sibling, structural and attribute conditions look at of an element.
struct TElementRecord {
  ThtString Tag, Class, ID, Pseudo;  // Class: the classes joined with dots, as the attribute list gives
  // Names in lower case; kept only while the style list has rules that test attributes.
  std::vector<std::pair<ThtString, ThtString>> Attrs;
  // What the reader learnt of the element before building (TStructureScan's flags): whether it is
  // its parent's last child, the last of its type, and empty.
  uint8_t Structure = 0;
};

class TPropStack {
 public:
  int Count() const { return int(FItems.size()); }
  // An element alike an earlier one shares that one's set (see TAlikeSet) until a reader changes
  // its own: the entries are read through GetProp and Last, and changed through Own and OwnLast,
  // which first give the element a copy of its own when it shares one.
  const TProperties& GetProp(int Index) const { return *FItems[size_t(Index)]; }
  const TProperties& Last() const { return *FItems.back(); }
  TProperties& Own(int Index);
  TProperties& OwnLast() { return Own(Count() - 1); }
  // A reader that changes the element just opened as it changes every element alike in the same
  // circumstances (the defaults a table gives its cells) names those circumstances in Key.
  // TakeChanged gives the element the set that an element alike got from that change, and is true;
  // else the reader makes the change (OwnLast) and KeepChanged remembers what it gave.
  bool TakeChanged(const ThtString& Key);
  void KeepChanged(const ThtString& Key);
  void Add(std::shared_ptr<TProperties> P) {
    FItems.push_back(std::move(P));
    FOpen.emplace_back();
  }
  // A set that is no element of the document (a link's hovered look), for the moment.
  void Insert(int Index, std::shared_ptr<TProperties> P) {
    FItems.insert(FItems.begin() + Index, std::move(P));
    FOpen.insert(FOpen.begin() + Index, TOpen());
  }
  // Puts P at Index in place of the set there, which is handed back; the element's record stays.
  std::shared_ptr<TProperties> Exchange(int Index, std::shared_ptr<TProperties> P) {
    std::swap(FItems[size_t(Index)], P);
    return P;
  }
  // The pseudo-class the element at Index is matched with ("hover" while its hovered look is
  // computed).
  void SetPseudo(int Index, const ThtString& Pseudo) { FOpen[size_t(Index)].Self.Pseudo = Pseudo; }
  void Delete(int Index) {
    FItems.erase(FItems.begin() + Index);
    FOpen.erase(FOpen.begin() + Index);
  }
  void Clear() {
    FItems.clear();
    FOpen.clear();
    FShared.clear();
    FAlikeSets = 0;
    FChangeFrom = nullptr;
  }
  int PropStackIndex() const { return Count() - 1; }

  // Entry 0: the document's default set, from the style list's "default" entry. The sets pushed
  // after it go through the cascade of AStyles.
  void InitDefault(TStyleList& AStyles, bool AUseQuirksMode);

  // Opens an element: its set inherits from the innermost one and goes through the cascade of
  // Styles. StyleAttr holds the properties of its style attribute, if any. PushNewProp tells
  // OnPushed; OpenElement is for sets the layout opens by itself (small capitals), which no reader
  // asked for.
  const TProperties& PushNewProp(TElemSymb Sym, std::shared_ptr<const TProperties> StyleAttr,
                                 TAttributeList* Attributes, const ThtString& APseudo);
  const TProperties& OpenElement(TElemSymb Sym, std::shared_ptr<const TProperties> StyleAttr,
                                 TAttributeList* Attributes, const ThtString& APseudo);
  // Removes the innermost set (never entry 0) without telling anyone.
  void Pop() {
    if (FItems.size() < 2) return;
    Closed(Count() - 1);
    FItems.pop_back();
    FOpen.pop_back();
  }
  // Removes the innermost set (never entry 0), telling OnClosed.
  void PopProp();
  // Closes the nearest open element Sym, wherever it is: the sets above it are computed again
  // against their new parents, so "<b><i></b></i>" leaves the italic without the bold. An element
  // that is not open changes nothing.
  void PopAProp(TElemSymb Sym);

  // An unchanging copy of P for the nodes made from it. Equal sets share one copy: a long document
  // has thousands of elements but few different sets, and a set kept per node was most of its
  // memory. Later changes to P do not reach the copy.
  std::shared_ptr<const TProperties> Share(const TProperties& P);

  // The open element at Index as rules see it; its element children closed so far, in order (kept
  // only while the style list has rules with sibling combinators), and how many there were.
  const TElementRecord& Record(int Index) const { return FOpen[size_t(Index)].Self; }
  const std::vector<TElementRecord>& Children(int Index) const { return FOpen[size_t(Index)].Children; }
  int ChildCount(int Index) const { return FOpen[size_t(Index)].ChildCount; }
  // How many element children of the open element at Index named Tag have closed so far (counted
  // only while the style list has rules that ask).
  int TypeCount(int Index, ThtStringView Tag) const;

  // Steps taken so far matching selectors against siblings and ancestors. A document whose rules
  // would make that walk quadratic (a '~' rule over a quarter of a million siblings) stops taking
  // them once it has spent MaxMatchSteps: the rest of it is styled without those rules rather than
  // read for hours.
  static constexpr int64_t MaxMatchSteps = 20'000'000;
  mutable int64_t MatchSteps = 0;

  TStyleList* Styles = nullptr;  // the cascade the pushed sets go through
  bool UseQuirksMode = false;
  int32_t SIndex = -1;  // source position of the character being read

  // Told of every set an element opens, once computed (quillon-cli styles lists them).
  std::function<void(const TProperties& Pushed, const TProperties& Parent, int Depth)> OnPushed;
  // The Structure of the next element opened, given by the reader just before; reset by opening.
  uint8_t NextStructure = 0;
  // Told of every value a reader assigns to an open set after the cascade (the colour of FONT,
  // the TEXT of BODY, ...), once stored: quillon-cli styles shows them with the set.
  std::function<void(const TProperties& Set)> OnAssigned;
  // Told of an element PopAProp closes out of order whose set draws borders, before OnClosed: the
  // document ends the element's inline border boxes there.
  std::function<void(const TProperties& Closed, int32_t SIndex)> OnBorderedClose;
  // Told of every set as its element closes, with the source position where it ends (SIndex).
  std::function<void(const TProperties& Closed, int32_t SIndex)> OnClosed;

 private:
  // Each set is the element's own, or one it shares with the TAlikeSet it came from, which holds
  // it too.
  std::vector<std::shared_ptr<TProperties>> FItems;
  struct TAlikeSet;
  // Beside each set: its element, and what its children were.
  struct TOpen {
    TElementRecord Self;
    std::vector<TElementRecord> Children;
    int ChildCount = 0;
    std::vector<std::pair<ThtString, int>> TypeCounts;
    // Where the sets of this element's children are remembered (see TAlikeSet), while the
    // element's set is as it was when AlikeVersion was taken.
    std::shared_ptr<TAlikeSet> Alike;
    uint64_t AlikeVersion = 0;
  };
  // What the cascade gave an element, and the same for the children opened in it: two elements
  // alike (the same name, attributes and structure flags) in parents alike get the same values, and
  // the second shares a copy of the first's set rather than going through the cascade again (and
  // gets one of its own only when a reader changes it, see Own). Parents
  // are alike when their own parents were alike, up to one open element, and none of their sets
  // changed after the cascade: so every paragraph of a page shares what its bold and italic
  // children get.
  struct TAlikeChild {
    TElemSymb Sym;
    uint8_t Structure;
    uint64_t Generation;  // of the rules
    ThtString Attrs;      // each attribute's name and value
    std::shared_ptr<TAlikeSet> Set;
  };
  struct TAlikeSet {
    std::shared_ptr<TProperties> Set;   // none for a parent whose set changed after the cascade
    std::vector<TAlikeChild> Children;  // the last few
    uint8_t Next = 0;                   // the one replaced next when they are MaxAlike
    // The same element with its set changed after the cascade, as readers change it (the
    // alignment of a table cell), by the shared copy of the changed set: parents alike still.
    std::vector<std::pair<std::shared_ptr<const TProperties>, std::shared_ptr<TAlikeSet>>> Changed;
    // The same element changed by a reader right after the cascade, by the key the reader gave
    // (TakeChanged).
    std::vector<std::pair<ThtString, std::shared_ptr<TAlikeSet>>> ChangedBy;
  };
  // The set that remembers the children of the innermost open element.
  TAlikeSet& ChildrenAlike();
  // A new alike set holding a copy of From, counted against MaxAlikeSets.
  std::shared_ptr<TAlikeSet> NewAlikeSet(const TProperties& From);
  // At most MaxAlike children are remembered per set, and MaxAlikeSets sets per document.
  static constexpr size_t MaxAlike = 8, MaxAlikeSets = 2048;
  size_t FAlikeSets = 0;
  // The alike set a change named by TakeChanged may be remembered with, at the depth it was named.
  TAlikeSet* FChangeFrom = nullptr;
  int FChangeDepth = 0;
  // Whether what the cascade gives an element depends only on its parent's values, its ancestors,
  // its name, pseudo-class, attributes and structure flags: not with rules that count or look at
  // siblings, nor for an element with a style attribute or an ID. A link's looks when visited and
  // hovered come from the same rules matched against the same ancestors.
  bool CanReuse(const TProperties* StyleAttr, TAttributeList* Attributes) const;
  // Fills in the record of the element just added.
  void SetRecord(const ThtString& Tag, const ThtString& APseudo, uint8_t Structure, TAttributeList* Attributes);
  std::vector<TOpen> FOpen;
  // The element at Index closes: it becomes a preceding sibling of what opens next in its parent.
  void Closed(int Index);
  // The copies handed out while the document is read; the nodes keep them alive after.
  std::unordered_multimap<size_t, std::shared_ptr<const TProperties>> FShared;
};

}  // namespace quillon
