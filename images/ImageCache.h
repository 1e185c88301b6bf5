// The pictures a viewer keeps between documents, by name, with their age in document loads.
#pragma once

#include <memory>
#include <vector>

#include "images/Images.h"

namespace quillon {

// Names compare without regard to case. A picture is freed when it has gone unused for more than
// MaxCache document loads, or when the cache is purged or cleared while nobody uses it.
class ThtImageCache {
 public:
  ThtImageCache() = default;
  ThtImageCache(const ThtImageCache&) = delete;
  ThtImageCache& operator=(const ThtImageCache&) = delete;

  int Count() const { return int(FItems.size()); }
  // The index of Name, or -1.
  int Find(ThtStringView Name) const;
  // Takes over the picture with one user.
  void AddObject(const ThtString& Name, std::unique_ptr<ThtImage> Image);
  // A hit: the picture's age starts again and it has one more user.
  ThtImage* GetImage(int Index);
  ThtImage* Peek(int Index) const { return FItems[size_t(Index)].Image.get(); }
  const ThtString& Name(int Index) const { return FItems[size_t(Index)].Name; }
  void IncUsage(ThtStringView Name);
  void DecUsage(ThtStringView Name);
  // Another document was loaded: every picture ages; old ones that nobody uses go.
  void BumpAndCheck();
  // Unused pictures older than N loads go; from now on pictures live N loads unused.
  void SetCacheCount(int N);
  int MaxCache() const { return FMaxCache; }
  // Frees every picture nobody uses.
  void PurgeCache();
  void Clear() { FItems.clear(); }

 private:
  struct TEntry {
    ThtString Name;
    ThtString Key;  // lower case
    std::unique_ptr<ThtImage> Image;
  };
  std::vector<TEntry> FItems;  // sorted by Key
  int FMaxCache = 100;
};

}  // namespace quillon
