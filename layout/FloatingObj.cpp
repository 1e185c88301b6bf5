/*
 * Builds block and inline objects at their document positions, and finds, shifts and hit-tests the
 * objects of one section's list. GetObjectAt, FindObject and IndexAtOrAfter binary-search the
 * list, so they hold only while its objects stay in StartCurs order.
 */
#include "layout/FloatingObj.h"

#include <algorithm>

namespace quillon {

TBlockBase::TBlockBase(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop, int Position)
    : TSectionBase(Parent, Attributes, Prop) {
  // A box whose properties leave its display unassigned counts as a block.
  if (FDisplay == pdUnassigned) FDisplay = pdBlock;
  StartCurs = Position;
}

TFloatingObj::TFloatingObj(TCellBasic* Parent, int Position, const TAttributeList* Attributes, const TProperties* Prop)
    : TBlockBase(Parent, Attributes, Prop, Position) {}

int TFloatingObjList::IndexAtOrAfter(int Posn) const {
  const TItems& L = Items();
  auto It = std::lower_bound(L.begin(), L.end(), Posn,
                             [](const std::unique_ptr<TFloatingObj>& O, int P) { return O->StartCurs < P; });
  return int(It - L.begin());
}

int TFloatingObjList::GetObjectAt(int Posn, TFloatingObj*& Obj) const {
  const int I = IndexAtOrAfter(Posn);
  if (I == Count()) {
    Obj = nullptr;
    // 99999999 is the "none" distance, larger than any real gap.
    return 99999999;
  }
  Obj = (*FItems)[size_t(I)].get();
  return Obj->StartCurs - Posn;
}

TFloatingObj* TFloatingObjList::FindObject(int Posn) const {
  TFloatingObj* Obj;
  // A hit only at distance 0: FindObject(7) with the next object at 9 gives null.
  return GetObjectAt(Posn, Obj) == 0 ? Obj : nullptr;
}

void TFloatingObjList::Remap(const std::vector<int>& Removed) {
  for (auto& O : Items())
    if (O->StartCurs >= 0 && O->StartCurs < int(Removed.size())) O->StartCurs -= Removed[size_t(O->StartCurs)];
}

void TFloatingObjList::RemapOne(int At, int OldSize) {
  // RemapOne(5, 10) moves objects at 6 to 10 down by one; those at 5 or below, or past 10, stay.
  for (auto& O : Items())
    if (O->StartCurs > At && O->StartCurs <= OldSize) --O->StartCurs;
}

bool TFloatingObjList::PtInObject(int X, int Y, TSectionBase*& Obj, int& IX, int& IY) const {
  // The first object in list order that holds the point wins; on a miss, IX and IY keep whatever
  // the last object tried wrote.
  for (auto& O : Items())
    if (O->PtInDrawRect(X, Y, IX, IY)) {
      Obj = O.get();
      return true;
    }
  return false;
}

}  // namespace quillon
