/*
 * Keeps pictures in one vector sorted by lower-cased name, so that lookups and inserts use binary
 * search. Each picture carries a use count (BeginUse/EndUse) and an age in document loads
 * (AccessCount). BumpAndCheck, SetCacheCount and PurgeCache each remove only pictures whose use
 * count is below 1.
 */
#include "images/ImageCache.h"

#include <algorithm>

namespace quillon {

int ThtImageCache::Find(ThtStringView Name) const {
  const ThtString Key = htLowerCase(ThtString(Name));
  auto It = std::lower_bound(FItems.begin(), FItems.end(), Key,
                             [](const TEntry& E, const ThtString& K) { return E.Key < K; });
  return It != FItems.end() && It->Key == Key ? int(It - FItems.begin()) : -1;
}

void ThtImageCache::AddObject(const ThtString& Name, std::unique_ptr<ThtImage> Image) {
  if (!Image) return;
  Image->BeginUse();
  const ThtString Key = htLowerCase(Name);
  auto It = std::lower_bound(FItems.begin(), FItems.end(), Key,
                             [](const TEntry& E, const ThtString& K) { return E.Key < K; });
  // Inserting at the lower bound keeps FItems sorted; a name already present goes in front of its
  // twin, so Find then returns the newer picture.
  FItems.insert(It, TEntry{Name, Key, std::move(Image)});
}

ThtImage* ThtImageCache::GetImage(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  ThtImage* I = FItems[size_t(Index)].Image.get();
  // Age 0 again, so the picture survives another MaxCache unused loads.
  I->AccessCount = 0;
  I->BeginUse();
  return I;
}

void ThtImageCache::IncUsage(ThtStringView Name) {
  if (int I = Find(Name); I >= 0) FItems[size_t(I)].Image->BeginUse();
}

void ThtImageCache::DecUsage(ThtStringView Name) {
  if (int I = Find(Name); I >= 0) FItems[size_t(I)].Image->EndUse();
}

void ThtImageCache::BumpAndCheck() {
  for (auto& E : FItems) ++E.Image->AccessCount;
  // With MaxCache 100, a picture nobody uses goes at the 101st bump after its last hit.
  std::erase_if(FItems, [&](const TEntry& E) { return E.Image->AccessCount > FMaxCache && E.Image->UsageCount < 1; });
}

void ThtImageCache::SetCacheCount(int N) {
  std::erase_if(FItems, [&](const TEntry& E) { return E.Image->AccessCount > N && E.Image->UsageCount < 1; });
  FMaxCache = N;
}

void ThtImageCache::PurgeCache() {
  std::erase_if(FItems, [](const TEntry& E) { return E.Image->UsageCount < 1; });
}

}  // namespace quillon
