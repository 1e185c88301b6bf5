/*
 * Follows the element tree in one pass and records the LastChild, LastOfType and Empty flags for
 * each start tag. Each new element sets all three on itself and clears them on the entries that
 * stop being last or empty. FStack holds the open elements above a root frame. Finish keeps only
 * flagged entries, which At then finds by binary search.
 */
#include "reader/StructureScan.h"

#include <algorithm>

#include "reader/BuilderInternal.h"
#include "style/StyleList.h"

namespace quillon {

using namespace builder_internal;

// The flags are handed to selector matching as they are, so both enums must agree.
static_assert(int(TStructureScan::LastChild) == int(TSelectorCompound::sLastChild) &&
              int(TStructureScan::LastOfType) == int(TSelectorCompound::sLastOfType) &&
              int(TStructureScan::Empty) == int(TSelectorCompound::sEmpty));

namespace {

bool Among(TElemSymb Sy, std::initializer_list<TElemSymb> Symbols) {
  return std::find(Symbols.begin(), Symbols.end(), Sy) != Symbols.end();
}

}  // namespace

void TStructureScan::Clear() {
  FEntries.clear();
  FStack.clear();
}

void TStructureScan::CloseTo(size_t Depth) {
  if (FStack.size() > Depth) FStack.resize(Depth);
}

void TStructureScan::CloseOpen(std::initializer_list<TElemSymb> Kinds, std::initializer_list<TElemSymb> Barriers) {
  // Looks from the innermost open element down to frame 1. In "<ul><li><ul><li>" the inner "ul" is
  // a barrier, so the outer item stays open.
  for (size_t I = FStack.size(); I > 1; --I) {
    const TElemSymb Sy = FStack[I - 1].Sy;
    if (Among(Sy, Kinds)) {
      CloseTo(I - 1);
      return;
    }
    if (Among(Sy, Barriers)) return;
  }
}

void TStructureScan::Start(TElemSymb Sy, int32_t TagIndex, bool SelfClosed) {
  if (FStack.empty()) FStack.push_back(TFrame{OtherChar, SIZE_MAX, SIZE_MAX, {}});
  // The end tags a page may leave out.
  switch (Sy) {
    case LISy: CloseOpen({LISy}, {ULSy, OLSy, MenuSy, DirSy}); break;
    case DTSy:
    case DDSy: CloseOpen({DTSy, DDSy}, {DLSy}); break;
    case TDSy:
    case THSy: CloseOpen({TDSy, THSy}, {TRSy, TableSy}); break;
    case TRSy: CloseOpen({TRSy}, {TableSy, THeadSy, TBodySy, TFootSy}); break;
    case THeadSy:
    case TBodySy:
    case TFootSy: CloseOpen({THeadSy, TBodySy, TFootSy}, {TableSy}); break;
    case OptionSy: CloseOpen({OptionSy}, {SelectSy}); break;
    default: break;
  }
  // Only an innermost open P is closed, and only by a start tag outside ParagraphSet.
  if (FStack.size() > 1 && FStack.back().Sy == PSy && !ParagraphSet[Sy]) CloseTo(FStack.size() - 1);
  // The parent holds an element now, and its latest child, and latest of this type, are no longer
  // the last ones.
  TFrame& Parent = FStack.back();
  if (Parent.Entry != SIZE_MAX) FEntries[Parent.Entry].second &= uint8_t(~Empty);
  if (Parent.LastChild != SIZE_MAX) FEntries[Parent.LastChild].second &= uint8_t(~LastChild);
  const size_t Entry = FEntries.size();
  FEntries.emplace_back(TagIndex, uint8_t(LastChild | LastOfType | Empty));
  Parent.LastChild = Entry;
  auto Type = std::find_if(Parent.Types.begin(), Parent.Types.end(), [&](const auto& T) { return T.first == Sy; });
  if (Type == Parent.Types.end()) {
    Parent.Types.emplace_back(Sy, Entry);
  } else {
    FEntries[Type->second].second &= uint8_t(~LastOfType);
    Type->second = Entry;
  }
  // Past a depth no page reaches, deeper elements count as children of the deepest one kept.
  if (!SelfClosed && EndSymbFromSymb(Sy) != CommandSy && FStack.size() < MaxDepth) FStack.push_back(TFrame{Sy, Entry, SIZE_MAX, {}});
}

void TStructureScan::End(TElemSymb EndSy) {
  const TElemSymb Sy = EndSymbToSymb(EndSy);
  // An end tag with no open match changes nothing; a match also closes everything opened after it.
  for (size_t I = FStack.size(); I > 1; --I)
    if (FStack[I - 1].Sy == Sy) {
      CloseTo(I - 1);
      return;
    }
}

void TStructureScan::Text() {
  // Text clears Empty only on the innermost open element; at the root frame there is no entry to
  // clear.
  if (!FStack.empty() && FStack.back().Entry != SIZE_MAX) FEntries[FStack.back().Entry].second &= uint8_t(~Empty);
}

void TStructureScan::Finish() {
  FStack.clear();
  FStack.shrink_to_fit();
  // Only the elements that are last or empty need keeping.
  std::erase_if(FEntries, [](const auto& E) { return E.second == 0; });
  FEntries.shrink_to_fit();
}

uint8_t TStructureScan::At(int32_t TagIndex) const {
  auto It = std::lower_bound(FEntries.begin(), FEntries.end(), TagIndex,
                             [](const auto& E, int32_t I) { return E.first < I; });
  return It != FEntries.end() && It->first == TagIndex ? It->second : 0;
}

}  // namespace quillon
