// What an element's start tag cannot tell and some selectors ask (":last-child", ":empty"): whether
// a sibling element follows it, a sibling of its own type, whether it holds anything. The reader
// passes over the document once before building it; this follows the elements on that pass, with
// the end tags HTML lets a page leave out, and keeps the answers by where each start tag stands.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "html/HtmlSymbols.h"

namespace quillon {

class TStructureScan {
 public:
  // Flags of an element, as TElementRecord::Structure holds them.
  enum : uint8_t { LastChild = 1, LastOfType = 2, Empty = 4 };

  // A start tag at TagIndex; a void element or one closed in its own tag ("<div/>") holds nothing.
  void Start(TElemSymb Sy, int32_t TagIndex, bool SelfClosed);
  void End(TElemSymb EndSy);
  void Text();
  // Ends the pass: the answers are kept from here.
  void Finish();
  // The flags of the element whose start tag stands at TagIndex; 0 when the pass did not meet it.
  uint8_t At(int32_t TagIndex) const;
  void Clear();

 private:
  static constexpr size_t MaxDepth = 4096;
  struct TFrame {
    TElemSymb Sy;
    size_t Entry;                                     // the element's own entry, or npos for the root
    size_t LastChild = SIZE_MAX;                      // the entry of its latest element child
    std::vector<std::pair<TElemSymb, size_t>> Types;  // the entry of its latest child of each type
  };
  void CloseTo(size_t Depth);  // keeps the first Depth frames
  // Closes an open element of one of Kinds that stands above any of Barriers.
  void CloseOpen(std::initializer_list<TElemSymb> Kinds, std::initializer_list<TElemSymb> Barriers);
  std::vector<std::pair<int32_t, uint8_t>> FEntries;  // in source order
  std::vector<TFrame> FStack;
};

}  // namespace quillon
