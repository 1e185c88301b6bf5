/*
 * Turns the text of style declarations into numbers: a property name into its ThtPropertyIndex and
 * a keyword into the value of its enumeration. Property names go through an open-addressed hash
 * table that is built on the first call of TryStrToPropIndex from the first PropCount entries of
 * PropWords, so the shorthand names at the end of that array are never found there. Keywords are
 * matched by Match, where a word's position in its list is its enum value, so each list must keep
 * the order of its enumeration.
 */
#include "style/StyleTypes.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace quillon {

const char16_t* const PropWords[PropWordCount] = {
    u"font-family", u"font-size", u"font-style", u"font-weight", u"text-align", u"text-decoration", u"letter-spacing",
    u"color", u"background-color", u"background-image", u"background-position", u"background-repeat",
    u"background-attachment", u"min-height", u"min-width", u"max-height", u"max-width", u"box-sizing", u"margin-top",
    u"margin-right", u"margin-bottom", u"margin-left", u"padding-top", u"padding-right", u"padding-bottom",
    u"padding-left", u"border-top-width", u"border-right-width", u"border-bottom-width", u"border-left-width",
    u"border-top-color", u"border-right-color", u"border-bottom-color", u"border-left-color", u"border-top-style",
    u"border-right-style", u"border-bottom-style", u"border-left-style", u"width", u"height", u"top", u"right",
    u"bottom", u"left", u"thv-border-spacing-horz", u"thv-border-spacing-vert", u"visibility", u"line-height",
    u"vertical-align", u"position", u"z-index", u"list-style-type", u"list-style-image", u"float", u"clear",
    u"text-indent", u"page-break-before", u"page-break-after", u"page-break-inside", u"text-transform", u"word-wrap",
    u"font-variant", u"border-collapse", u"overflow", u"display", u"empty-cells", u"white-space",
    u"list-style-position",
    // shorthands
    u"margin", u"padding", u"border-width", u"border", u"border-top", u"border-right", u"border-bottom", u"border-left",
    u"font", u"background", u"list-style", u"border-color", u"border-style", u"border-spacing"};

namespace {

// The words are views, their lengths known: a word of another length is passed over at once.
template <class E, size_t N>
bool Match(ThtStringView S, const ThtStringView (&Words)[N], E& V) {
  // An unset value, the common case, is only a word of a list that has the empty one first.
  if (S.empty()) {
    // Of these lists only DisplayWords starts with the empty word, so an empty S gives
    // pdUnassigned there and false for every other list.
    if (!Words[0].empty()) return false;
    V = E(0);
    return true;
  }
  // A word's position is its value: "middle" is at 2 in AlignWords, so V becomes aMiddle. On
  // failure V is left as it was.
  for (size_t I = 0; I < N; ++I)
    if (htSameText(S, Words[I])) {
      V = E(I);
      return true;
    }
  return false;
}

// Ten words for the ten values of ThtAlignmentStyle, in the same order.
constexpr ThtStringView AlignWords[] = {u"none", u"top",   u"middle",  u"baseline", u"bottom",
                                      u"left", u"right", u"justify", u"sub",      u"super"};
constexpr ThtStringView BoxSizingWords[] = {u"content-box", u"border-box"};
constexpr ThtStringView WhiteSpaceWords[] = {u"normal", u"nowrap", u"pre", u"pre-wrap", u"pre-line"};
constexpr ThtStringView BorderStyleWords[] = {u"none",  u"solid",  u"inset",  u"outset", u"groove",
                                            u"ridge", u"dashed", u"dotted", u"double"};
// The words are in alphabetical order, and so is ThtBulletStyle; a word added here must be added
// at the same place there.
constexpr ThtStringView BulletWords[] = {u"blank",       u"circle", u"decimal", u"disc",        u"lower-alpha",
                                       u"lower-roman", u"none",   u"square",  u"upper-alpha", u"upper-roman"};
// The empty first word stands for pdUnassigned, so these 18 words line up with ThtDisplayStyle
// from pdUnassigned to pdNone.
constexpr ThtStringView DisplayWords[] = {u"",
                                        u"inline",
                                        u"block",
                                        u"inline-block",
                                        u"list-item",
                                        u"run-in",
                                        u"compact",
                                        u"table",
                                        u"inline-table",
                                        u"table-row-group",
                                        u"table-header-group",
                                        u"table-footer-group",
                                        u"table-row",
                                        u"table-column-group",
                                        u"table-column",
                                        u"table-cell",
                                        u"table-caption",
                                        u"none"};
// "all" is not listed; TryStrToClearStyle maps it to clrBoth before this list is tried.
constexpr ThtStringView ClearWords[] = {u"none", u"left", u"right", u"both"};

}  // namespace

namespace {

// Every declaration of every style sheet looks its name up here, so the table is an open-addressed
// one of its own: a short hash over the name's characters and one comparison, no allocation.
class TPropNameTable {
 public:
  // Every slot starts at -1, meaning empty. Each name goes to its hash slot, or to the next free
  // one, wrapping at the end. There are far fewer names than the 512 slots, so a free slot is
  // always found.
  TPropNameTable() {
    std::fill(std::begin(FSlots), std::end(FSlots), int16_t(-1));
    for (int I = 0; I < PropCount; ++I) {
      FNames[I] = PropWords[I];
      // Masking with 511 is the remainder by 512 because Size is a power of two. For example, a
      // hash of 1000 gives slot 1000 & 511 = 488.
      size_t Slot = Hash(FNames[I]) & (Size - 1);
      while (FSlots[Slot] >= 0) Slot = (Slot + 1) & (Size - 1);
      FSlots[Slot] = int16_t(I);
    }
  }
  // Find probes in the same order the constructor filled the slots. An empty slot ends the search
  // with -1, and the loop stops only because some slot always stays empty.
  int Find(ThtStringView Name) const {
    for (size_t Slot = Hash(Name) & (Size - 1);; Slot = (Slot + 1) & (Size - 1)) {
      const int I = FSlots[Slot];
      if (I < 0) return -1;
      // Different names can share a hash, so this comparison decides; on a mismatch the probe
      // moves on to the next slot.
      if (htSameText(FNames[I], Name)) return I;
    }
  }

 private:
  static constexpr size_t Size = 512;  // a power of two, well above the number of names
  // The length and three characters tell the names apart well enough; the comparison settles it.
  static size_t Hash(ThtStringView S) {
    // An empty name starts its probe at slot 0 and runs on until it reaches an empty slot.
    if (S.empty()) return 0;
    // Mixes the length with the first, middle and last characters. For "color" these are 5, 'c',
    // S[2] = 'l' and 'r'.
    const uint32_t H = uint32_t(S.size()) * 0x9E3779B1u ^ uint32_t(S[0]) * 0x85EBCA77u ^
                       uint32_t(S[S.size() / 2]) * 0xC2B2AE3Du ^ uint32_t(S.back()) * 0x27D4EB2Fu;
    // Only the low nine bits survive the mask, so the high half is folded into them.
    return H ^ (H >> 16);
  }
  // Each slot holds an index into FNames, or -1 for an empty slot; every index is below PropCount,
  // so int16_t is wide enough.
  int16_t FSlots[Size];
  ThtStringView FNames[PropCount];
};

}  // namespace

bool TryStrToPropIndex(ThtStringView Name, ThtPropertyIndex& Index) {
  // A function-local static: the table is built on the first call, and the language runs that
  // construction only once.
  static const TPropNameTable Table;
  const int I = Table.Find(Name);
  // Shorthands such as "margin" are not in the table, so they return false here and Index is left
  // unchanged.
  if (I < 0) return false;
  Index = ThtPropertyIndex(I);
  return true;
}

bool TryStrToAlignmentStyle(ThtStringView S, ThtAlignmentStyle& V) { return Match(S, AlignWords, V); }
bool TryStrToBoxSizing(ThtStringView S, ThtBoxSizing& V) { return Match(S, BoxSizingWords, V); }
bool TryStrToWhiteSpace(ThtStringView S, ThtWhiteSpaceStyle& V) { return Match(S, WhiteSpaceWords, V); }
bool TryStrToBorderStyle(ThtStringView S, ThtBorderStyle& V) { return Match(S, BorderStyleWords, V); }
bool TryStrToBulletStyle(ThtStringView S, ThtBulletStyle& V) { return Match(S, BulletWords, V); }
bool TryStrToDisplayStyle(ThtStringView S, ThtDisplayStyle& V) { return Match(S, DisplayWords, V); }
bool TryStrToClearStyle(ThtStringView S, ThtClearStyle& V) {
  // Compared exactly, apart from Match's htSameText, and before the list, because ClearWords has
  // no "all".
  if (S == u"all") {
    V = clrBoth;
    return true;
  }
  return Match(S, ClearWords, V);
}

}  // namespace quillon
