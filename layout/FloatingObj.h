// Inline objects that sit in a text section at a placeholder character and may float: the common
// base of images, form controls, panels, progress bars and meters.
#pragma once

#include <memory>
#include <vector>

#include "layout/SectionBase.h"

namespace quillon {

class TFontObj;
class TFormControlObj;
class TInlineBlockObj;

// A box that starts at a document position. Blocks and inline objects share it.
class TBlockBase : public TSectionBase {
 public:
  TBlockBase(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop, int Position = 0);
};

class TFloatingObj : public TBlockBase {
 public:
  // Position is the object's character position in its section.
  TFloatingObj(TCellBasic* Parent, int Position, const TAttributeList* Attributes, const TProperties* Prop);

  int GetYPosition() const override { return DrawYY; }

  virtual int GetClientHeight() const = 0;
  virtual int GetClientWidth() const = 0;
  virtual void SetClientHeight(int Value) = 0;
  virtual void SetClientWidth(int Value) = 0;
  // Sizes the object for a line of AvailableWidth; percentages resolve against it.
  virtual void DrawLogicInline(TCanvas& Canvas, TFontObj* FO, int AvailableWidth, int AvailableHeight) = 0;
  // Paints the object with its client area's top-left at (X, Y), window coordinates.
  virtual void DrawInline(TCanvas& Canvas, int X, int Y, int YBaseline, TFontObj* FO) = 0;

  // Form controls are themselves; other objects none.
  virtual TFormControlObj* AsFormControl() { return nullptr; }
  // An inline-block is itself; other objects none.
  virtual TInlineBlockObj* AsInlineBlock() { return nullptr; }
  // Where the object's baseline is, from the top of its margin box; -1: at its bottom margin
  // edge.
  virtual int InlineBaseline() const { return -1; }
  // Pixels the object sits below where its vertical alignment puts it.
  virtual int AlignShift() const { return 0; }
  // Whether the object paints the border its style gives (the text paints it otherwise).
  virtual bool PaintsOwnBorder() const { return false; }

  int TotalHeight() const { return GetClientHeight() + VSpaceT + VSpaceB; }
  int TotalWidth() const { return GetClientWidth() + HSpaceL + HSpaceR; }
  bool IsFloating() const { return FFloating == aLeft || FFloating == aRight; }
  // Placed absolutely: it takes no room in its line and is painted at its offsets.
  bool OutOfLine() const { return FPositioning == posAbsolute || FPositioning == posFixed; }

  ThtAlignmentStyle VertAlign = aBottom;
  int HSpaceL = 0, HSpaceR = 0, VSpaceT = 0, VSpaceB = 0;
  bool PercentWidth = false, PercentHeight = false;
  int DrawYY = 0, DrawXX = 0;    // where layout put the object, document coordinates
  int StaticX = 0, StaticY = 0;  // an object placed absolutely: where it would stand in its line
};

// The objects of one section, owned, in the order of their positions (StartCurs).
class TFloatingObjList {
 public:
  int Count() const { return FItems ? int(FItems->size()) : 0; }
  bool Empty() const { return Count() == 0; }
  TFloatingObj& operator[](int I) const { return *(*FItems)[size_t(I)]; }
  void Add(std::unique_ptr<TFloatingObj> Obj) {
    if (!FItems) FItems = std::make_unique<TItems>();
    FItems->push_back(std::move(Obj));
  }
  void Clear() { FItems.reset(); }

  // The first object at or after Posn and its distance from Posn; 99999999 and null when none.
  int GetObjectAt(int Posn, TFloatingObj*& Obj) const;
  // The object exactly at Posn, or null.
  TFloatingObj* FindObject(int Posn) const;
  // The index of the first object at or after Posn; Count() when none (the list is in text order).
  int IndexAtOrAfter(int Posn) const;
  // Shifts every object by the number of characters removed before it (Removed[p]: removed
  // characters below position p).
  void Remap(const std::vector<int>& Removed);
  // The same when only the character at At of a text of OldSize went.
  void RemapOne(int At, int OldSize);
  bool PtInObject(int X, int Y, TSectionBase*& Obj, int& IX, int& IY) const;

 private:
  // Every text section has two lists and most have nothing in them: an empty list is one pointer.
  using TItems = std::vector<std::unique_ptr<TFloatingObj>>;
  const TItems& Items() const {
    static const TItems None;
    return FItems ? *FItems : None;
  }
  std::unique_ptr<TItems> FItems;
};

}  // namespace quillon
