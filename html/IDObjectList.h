// IDs of the document and the objects they name.
#pragma once

#include <map>
#include <memory>

#include "input/HtmlGlobals.h"

namespace quillon {

// Something an ID can name: a position in the text, a block, an image. The list frees the ones
// whose FreeMe says so; the others belong to the document.
class TIDObject {
 public:
  virtual ~TIDObject() = default;
  // Where the target lies in the laid-out document, for scrolling to it.
  virtual int GetYPosition() const = 0;
  virtual bool FreeMe() const { return false; }
};

class TIDObjectList {
 public:
  TIDObjectList() = default;
  TIDObjectList(const TIDObjectList&) = delete;
  TIDObjectList& operator=(const TIDObjectList&) = delete;
  ~TIDObjectList() { Clear(); }

  // Replaces an object already listed under S (freeing it when it is the list's to free).
  void AddObject(ThtStringView S, TIDObject* AObject);
  // An object the list owns from now on.
  void AddObject(ThtStringView S, std::unique_ptr<TIDObject> AObject) { AddObject(S, AObject.release()); }
  void Clear();
  TIDObject* Find(ThtStringView S) const;
  // Forgets every entry naming Obj (an object going away that the list does not own).
  void RemoveObject(const TIDObject* Obj);
  int Count() const { return int(FItems.size()); }

 private:
  struct NoCaseLess {
    bool operator()(const ThtString& A, const ThtString& B) const { return htLowerCase(A) < htLowerCase(B); }
  };
  static void Release(TIDObject* Obj);
  std::map<ThtString, TIDObject*, NoCaseLess> FItems;
};

}  // namespace quillon
