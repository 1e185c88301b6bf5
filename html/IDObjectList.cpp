/*
 * Keeps a case-insensitive map from IDs to the objects they name; replacing or clearing frees an
 * object only when its FreeMe says so.
 */
#include "html/IDObjectList.h"

namespace quillon {

void TIDObjectList::Release(TIDObject* Obj) {
  // A failure while freeing a replaced object must not stop the document from being read.
  try {
    if (Obj && Obj->FreeMe()) delete Obj;
  } catch (...) {
  }
}

void TIDObjectList::AddObject(ThtStringView S, TIDObject* AObject) {
  ThtString Key(S);
  // Found ignoring case, so "top" replaces an entry under "TOP".
  auto It = FItems.find(Key);
  if (It != FItems.end()) {
    Release(It->second);
    FItems.erase(It);
  }
  FItems.emplace(std::move(Key), AObject);
}

void TIDObjectList::Clear() {
  for (auto& [Key, Obj] : FItems) Release(Obj);
  FItems.clear();
}

void TIDObjectList::RemoveObject(const TIDObject* Obj) {
  // An object may be listed under several IDs; each such entry is forgotten, and none is freed.
  for (auto It = FItems.begin(); It != FItems.end();) {
    if (It->second == Obj)
      It = FItems.erase(It);
    else
      ++It;
  }
}

TIDObject* TIDObjectList::Find(ThtStringView S) const {
  auto It = FItems.find(ThtString(S));
  return It == FItems.end() ? nullptr : It->second;
}

}  // namespace quillon
