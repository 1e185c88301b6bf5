// The document model's building blocks: nodes (an element with its attributes and computed
// properties), sections (anything that lays itself out and paints: text, blocks, tables, rules,
// page breaks) and the lists of sections that cells, blocks and the document are made of.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "html/Attributes.h"
#include "html/IDObjectList.h"
#include "layout/IndentManager.h"
#include "layout/LayoutTypes.h"
#include "platform/Canvas.h"
#include "style/Properties.h"

namespace quillon {

class ThtDocument;
class TBlock;
class TCellBasic;
class TFormControlObj;
class TSectionBase;

// A box's colours while the mouse is over it, where rules for ":hover" change them: its colours as
// laid out and hovered, whether it is hovered now, and where its border box was last painted (in
// the layout pass Cycle, scrolled to YOff), which the hit test goes by.
// Pressed (":active") is the same for a box pressed with the mouse while it is under it.
struct THoverLook {
  TBoxStateColors Normal, Hover, Active;
  bool Hovered = false, Pressed = false;
  int PaintedCycle = -1, PaintedYOff = 0;
  // The colours in the state the box is in now.
  const TBoxStateColors& Now() const { return Pressed ? Active : Hovered ? Hover : Normal; }
  // The colour to paint for one that is Laid out so: the state's where the rules change it.
  TColor Pick(TColor Laid, TColor TBoxStateColors::*Which) const {
    return Now().*Which != Normal.*Which ? Now().*Which : Laid;
  }
  TColor PickBorder(TColor Laid, int Side) const {
    const TColor C = Now().Borders[size_t(Side)];
    return C != Normal.Borders[size_t(Side)] ? C : Laid;
  }
};

// An element: its attributes, its computed properties and what layout reads of them.
class THtmlNode : public TIDObject {
 public:
  // Parent is the list the node goes into; it gives the document and the enclosing block.
  THtmlNode(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop);
  ~THtmlNode() override;

  int GetYPosition() const override { return 0; }
  // The block that positions this one: for absolute positioning the nearest positioned ancestor
  // block, none for fixed positioning, otherwise the owner block.
  virtual TBlock* GetContainingBlock() const;
  // This node as a block, or nullptr: asked for every node in margin collapsing and layout, where a
  // type check would cost far more.
  virtual TBlock* AsBlock() { return nullptr; }
  virtual bool TryGetClear(ThtClearStyle& Clr) const;
  // Inline-block and inline-table count as inline outside and as block and table inside.
  virtual ThtDisplayStyle CalcDisplayExtern() const;
  virtual ThtDisplayStyle CalcDisplayIntern() const;

  // The room that clearing takes at Y: down to just below the floats it clears.
  int GetClearSpace(const TIndentManager& IMgr, int Y) const;
  bool IsInFlow() const {
    return FFloating != aLeft && FFloating != aRight && FPositioning != posAbsolute && FPositioning != posFixed;
  }
  const TAttribute* FindAttribute(TAttrSymb Sy) const { return FAttributes ? FAttributes->Find(Sy) : nullptr; }
  TPropValue GetProperty(ThtPropertyIndex I) const { return FProperties ? FProperties->Props[I] : TPropValue(); }
  TElemSymb GetSymbol() const { return FProperties ? FProperties->PropSym : OtherChar; }
  const TProperties* Properties() const { return FProperties.get(); }

  ThtDocument* FDocument = nullptr;
  TBlock* FOwnerBlock = nullptr;
  TCellBasic* FOwnerCell = nullptr;
  std::unique_ptr<TAttributeList> FAttributes;
  // A byte each: every node has them.
  ThtDisplayStyle FDisplay : 8 = pdUnassigned;
  ThtBoxPositionStyle FPositioning : 8 = posStatic;
  ThtAlignmentStyle FFloating : 8 = aNone;
  ThtClearStyle FClearing : 8 = clrNone;
  int FEmSize = 0, FExSize = 0;
  int FIndent = 0;
  // The offsets left, top, right and bottom of a positioned box; Auto for the others.
  const std::array<int, 4>& Positions() const;
  // The element's ID.
  const ThtString& HtmlId() const;
  void ClearHtmlId() {
    if (FRare) FRare->Id.clear();
  }

 protected:
  // A copy, shared with the other nodes of equal sets: the reader's property stack drops its sets
  // when elements end, and changes them while they are open.
  std::shared_ptr<const TProperties> FProperties;

 private:
  // What few elements have: positioning offsets and an ID.
  struct TRare {
    std::array<int, 4> Positions{Auto, Auto, Auto, Auto};
    ThtString Id;
  };
  TRare& Rare();
  std::unique_ptr<TRare> FRare;
};

// Anything that takes part in layout. Document positions run from StartCurs for Len characters;
// Y values are document pixels.
class TSectionBase : public THtmlNode {
 public:
  TSectionBase(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop);

  int GetYPosition() const override { return ContentTop; }

  // Lays the section out at (X, Y) in AWidth, taking document positions from Curs; returns the
  // height it takes in the flow.
  virtual int DrawLogic1(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                         TIndentManager& IMgr, int& MaxWidth, int& Curs);
  // Paints what lies inside ARect; returns the next Y.
  virtual int Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef, int YRef);
  // While printing: from where to where in the document the item paints, for passing it over on
  // a page it cannot show on or change the end of. A Top of INT64_MIN keeps it from being passed
  // over below a page, a Bot of INT64_MAX above one; anything not known to be passable gives both.
  virtual void PrintExtent(int64_t& Top, int64_t& Bot) const {
    Top = INT64_MIN;
    Bot = INT64_MAX;
  }
  // Whether printing passes over the item on the page that ARect and the document's page
  // position describe: it ends above the page (Bot), or starts below where the page can end (Top).
  bool PrintedFarFrom(const TRect& ARect) const;
  static bool EndsAbovePage(int64_t Bot, const ThtDocument& D);
  static bool StartsBelowPage(int64_t Top, const ThtDocument& D, const TRect& ARect);
  virtual void MinMaxWidth(TCanvas& Canvas, int& Min, int& Max);
  virtual ThtguResultType GetURL(TCanvas& Canvas, int X, int Y, TUrlTarget& UrlTarg, TFormControlObj*& FormControl,
                                 ThtString& ATitle);
  virtual bool PtInObject(int X, int Y, TSectionBase*& Obj, int& IX, int& IY);
  virtual bool PtInDrawRect(int X, int Y, int& IX, int& IY) const;
  virtual int FindCursor(TCanvas& Canvas, int X, int Y, int& XR, int& YR, int& CaretHt, bool& Intext);
  virtual bool CursorToXY(TCanvas& Canvas, int Cursor, int& X, int& Y);
  virtual int FindString(int From, const ThtString& ToFind, bool MatchCase);
  virtual int FindStringR(int From, const ThtString& ToFind, bool MatchCase);
  virtual int FindDocPos(int SourcePos, bool Prev);
  virtual int FindSourcePos(int DocPos);
  virtual bool GetChAtPos(int Pos, ThtChar& Ch, TSectionBase*& Obj);
  virtual void AddSectionsToList();
  virtual void CopyToClipboard() {}
  // Called by the list a section is added to; false drops the section (an empty text section).
  virtual bool ReadyToAdd(int /*TagIndex*/) { return true; }

  int StartCurs = 0;
  int Len = 0;
  // The document position after everything the section holds: a text section's inline-blocks
  // number their content after its own characters.
  virtual int EndCurs() const { return StartCurs + Len; }
  int ZIndex = 0;
  int YDraw = 0, DrawTop = 0, ContentTop = 999999999, ContentBot = 0, DrawBot = 0;
  int SectionHeight = 0, DrawHeight = 0;
  TRect DrawRect{999999999, 999999999, 0, 0};
  // Tag "." class "#" id, made when asked from what the node keeps.
  virtual ThtString TagClass() const;
};

// An owning list of sections.
class TSectionBaseList {
 public:
  virtual ~TSectionBaseList();
  int Count() const { return int(FItems.size()); }
  TSectionBase& operator[](int I) const { return *FItems[size_t(I)]; }
  const std::vector<std::unique_ptr<TSectionBase>>& Items() const { return FItems; }
  void Remove(int I) { FItems.erase(FItems.begin() + I); }
  bool CursorToXY(TCanvas& Canvas, int Cursor, int& X, int& Y);
  int FindDocPos(int SourcePos, bool Prev);

 protected:
  std::vector<std::unique_ptr<TSectionBase>> FItems;
};

// A list of sections laid out one below the other: the content of a block, a table cell or the
// document.
class TCellBasic : public TSectionBaseList {
 public:
  TCellBasic(ThtDocument* Document, TBlock* OwnerBlock) : FDocument(Document), FOwnerBlock(OwnerBlock) {}

  // Takes over a finished section; an empty text section is dropped (see TSection).
  virtual void Add(std::unique_ptr<TSectionBase> Item, int TagIndex);
  virtual int DoLogic(TCanvas& Canvas, int Y, int Width, int AHeight, int BlHt, int& ScrollWidth, int& Curs);
  virtual int Draw(TCanvas& Canvas, const TRect& ARect, int ClipWidth, int X, int Y, int XRef, int YRef);
  // Paints one item in the document's current pass: blocks take part in every pass, everything
  // else is content, painted whole.
  static int DrawItem(TSectionBase& S, TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef,
                      int YRef);
  virtual ThtguResultType GetURL(TCanvas& Canvas, int X, int Y, TUrlTarget& UrlTarg, TFormControlObj*& FormControl,
                                 ThtString& ATitle);
  virtual void MinMaxWidth(TCanvas& Canvas, int& Min, int& Max);
  int FindCursor(TCanvas& Canvas, int X, int Y, int& XR, int& YR, int& CaretHt, bool& Intext);
  bool PtInObject(int X, int Y, TSectionBase*& Obj, int& IX, int& IY);
  int FindString(int From, const ThtString& ToFind, bool MatchCase);
  int FindStringR(int From, const ThtString& ToFind, bool MatchCase);
  int FindSourcePos(int DocPos);
  bool GetChAtPos(int Pos, ThtChar& Ch, TSectionBase*& Obj);
  void CopyToClipboard();
  void AddSectionsToList();
  ThtDisplayStyle CalcDisplayExtern() const;

  ThtDocument* FDocument;
  TBlock* FOwnerBlock;
  int StartCurs = 0, Len = 0;
  TIndentManager* IMgr = nullptr;  // not owned here
  bool BkGnd = false;
  TColor BkColor = clNone;
  int tcDrawTop = 0, tcContentBot = 0, tcDrawBot = 0;
  // What the items and everything inside them paint, top and bottom, in document coordinates.
  int tcPaintTop = 0, tcPaintBot = 0;
};

// A cell with its own indent manager.
class TCell : public TCellBasic {
 public:
  TCell(ThtDocument* Document, TBlock* OwnerBlock);
  int DoLogic(TCanvas& Canvas, int Y, int Width, int AHeight, int BlHt, int& ScrollWidth, int& Curs) override;
  int Draw(TCanvas& Canvas, const TRect& ARect, int ClipWidth, int X, int Y, int XRef, int YRef) override;

  int DrawYY = 0;

 protected:
  // Kept in the cell: every table cell has one.
  TIndentManager FOwnIMgr;
};

// A named place in the text that is not an element: the target of an anchor name.
class TChPosObj : public TIDObject {
 public:
  TChPosObj(ThtDocument* Document, int ChPos) : FDocument(Document), FChPos(ChPos) {}
  int GetYPosition() const override;
  bool FreeMe() const override { return true; }

  ThtDocument* FDocument;
  int FChPos;
};

// A forced page break (printing only).
class TPage : public TSectionBase {
 public:
  using TSectionBase::TSectionBase;
  int Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef, int YRef) override;
  // It ends only a page it falls on.
  void PrintExtent(int64_t& Top, int64_t& Bot) const override { Top = Bot = YDraw; }
};

// A line break between blocks; it can clear floats.
class TLineBreak : public TSectionBase {
 public:
  TLineBreak(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop);
  bool TryGetClear(ThtClearStyle& Clr) const override;
};

}  // namespace quillon
