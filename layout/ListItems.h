// Lists and their items: the item paints its marker (bullet, number, letter, roman numeral) beside
// its first line.
#pragma once

#include <memory>

#include "layout/Block.h"
#include "layout/Document.h"
#include "style/HtmlFonts.h"

namespace quillon {

// OL, UL, DIR, MENU and DL: blocks with nothing added.
class TListBlock : public TBlock {
 public:
  using TBlock::TBlock;
};

enum ThtListType { None, Ordered, Unordered, Definition, liAlone };

class TImageObj;

class TBlockLI : public TBlock {
 public:
  // ListKind is the list's symbol (liAloneSy for an item outside a list), ListType its one-letter
  // type ("1", "a", "A", "i", "I", "c", "d", "s"), Plain an unstyled UL, Level the nesting depth
  // (1 for an outermost list).
  TBlockLI(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop, TElemSymb ListKind,
           bool Plain, ThtChar ListType, int ListNumb, int Level);
  ~TBlockLI() override;

  void SetListFont(const ThtFont& Font) { FListFont = std::make_shared<ThtFont>(Font); }
  int DrawLogic1(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                 TIndentManager& IMgr, int& MaxWidth, int& Curs) override;
  // The bullet, number or picture beside the first line.
  void DrawDecorations(TCanvas& Canvas, const TRect& ARect, int X) override;

  // The marker's text for numbered styles ("3.", "c.", "iv."); empty for bullets.
  ThtString MarkerText() const;
  // Whether a bullet, number or picture shows at all.
  bool HasMarker() const;

  ThtListType FListType = None;
  int FListNumb = 0;
  ThtBulletStyle FListStyleType = lbBlank;
  std::shared_ptr<const ThtFont> FListFont;  // shared with the item's property set
  int FirstLineHt = 0;                       // document y of the baseline of the item's first line
  // The "list-style-image" marker, when there is one that can be had; it stands in for the bullet.
  std::unique_ptr<TImageObj> Image;
  // "list-style-position: inside": the marker takes room at the start of the first line instead of
  // standing in the gutter left of the content.
  bool FInside = false;
  ThtDocument::TInsideMarker FMarker;

 private:
  // The room an inside marker takes on the first line: the marker and a space after it.
  int InsideMarkerWidth(TCanvas& Canvas) const;
  void DrawBullet(TCanvas& Canvas, TColor C, int Left, int Y) const;
};

}  // namespace quillon
