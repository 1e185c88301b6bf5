// The documents shown, newest first: what Back and Forward go through.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/DocumentForms.h"
#include "viewer/ViewerTypes.h"

namespace quillon {

struct ThvHistoryItem {
  ThtString Url;  // the file, without "#" part
  ThtString Title;
  int64_t Position = 0;  // the viewer's encoded position
  ThtDocType FileType = HTMLType;
  TFormData FormData;  // the form controls' values when the document was left
};

// Index 0 is the newest document; Index is the one shown.
class ThvHistory {
 public:
  int Count() const { return int(FItems.size()); }
  int Index() const { return FIndex; }
  void SetIndex(int Value) { FIndex = Value; }
  ThvHistoryItem* Item(int I) { return I >= 0 && I < Count() ? &FItems[size_t(I)] : nullptr; }
  const ThvHistoryItem* Item(int I) const { return I >= 0 && I < Count() ? &FItems[size_t(I)] : nullptr; }
  void Insert(int I, ThvHistoryItem Item) { FItems.insert(FItems.begin() + std::clamp(I, 0, Count()), Item); }
  void Delete(int I) {
    if (I >= 0 && I < Count()) FItems.erase(FItems.begin() + I);
  }
  void Clear() {
    FItems.clear();
    FIndex = 0;
  }
  // Going from Start towards index 0, the lowest index of the run of items with that URL.
  int GetLowestIndexOfUrl(const ThtString& Url, int Start) const {
    int I = Start;
    while (I > 0 && I - 1 < Count() && FItems[size_t(I - 1)].Url == Url) --I;
    return I;
  }

 private:
  std::vector<ThvHistoryItem> FItems;
  int FIndex = 0;
};

}  // namespace quillon
