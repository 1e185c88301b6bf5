// Tables: the grid of rows and cells (THtmlTable), its column widths, row heights and painting,
// and the cell objects that occupy grid positions.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "layout/Block.h"
#include "layout/ObjectPool.h"

namespace quillon {

// The order is used as an index and as a precedence.
enum TWidthType { wtNone, wtAbsolute, wtPercent, wtRelative };

// A width or height as written. Percentages are kept in tenths: 1000 is 100 %.
struct TSpecWidth {
  int Value = 0;
  TWidthType VType = wtNone;
  bool operator==(const TSpecWidth&) const = default;
};
// Value is the attribute's leading number; Text its text, which says "%" or "*".
TSpecWidth ToSpecWidth(int Value, ThtStringView Text);

enum TTableFrame { tfVoid, tfAbove, tfBelow, tfHSides, tfLhs, tfRhs, tfVSides, tfBox, tfBorder };
enum TTableRules { trNone, trGroups, trRows, trCols, trAll };
enum TRowType { THead, TBody, TFoot };
// False, with the output unchanged, for names that are none of the values.
bool TryStrToTableFrame(ThtStringView Text, TTableFrame& Frame);
bool TryStrToTableRules(ThtStringView Text, TTableRules& Rules);

using TIntArray = std::vector<int>;
using TWidthTypeArray = std::vector<TWidthType>;

// One column as COL or COLGROUP describes it.
struct TColSpec {
  TSpecWidth FWidth;
  ThtString FAlign;  // the horizontal alignment as written, lower case
  ThtAlignmentStyle FVAlign = aNone;
};

class THtmlTable;
class TTableBlock;
class TCellObjCell;

// Anything that occupies a grid position: a cell, or a placeholder for a position a spanning cell
// covers or that a short row leaves empty.
class TCellObjBase {
 public:
  virtual ~TCellObjBase() = default;
  virtual TCellObjCell* GetCell() const { return nullptr; }
  bool IsDummy() const { return GetCell() == nullptr; }

  // Spans beyond these are read as these, as browsers do.
  static constexpr int MaxColSpan = 1000, MaxRowSpan = 65534;

  int FColSpan = 1, FRowSpan = 1;
  int FHzSpace = 0, FVrSpace = 0;  // padding and border, both sides
  TSpecWidth FSpecWd, FSpecHt;
};

class TDummyCellObj : public TCellObjBase {
 public:
  explicit TDummyCellObj(int RowSpan) {
    FColSpan = 0;
    FRowSpan = RowSpan;
  }
};

// The content of a table cell. A cell with HREF is a link over its whole border box.
class TCellObjCell : public TCell {
 public:
  using TCell::TCell;

  TRect MyRect;  // the border box as last painted, window coordinates
  // A cell's TITLE, and the HREF and TARGET that make it a link; few cells have any.
  const ThtString& Title() const { return FLink ? FLink->Title : NoString(); }
  const ThtString& Url() const { return FLink ? FLink->Url : NoString(); }
  const ThtString& Target() const { return FLink ? FLink->Target : NoString(); }
  void SetTitle(const ThtString& V) { SetLinkPart(&TLink::Title, V); }
  void SetUrl(const ThtString& V) { SetLinkPart(&TLink::Url, V); }
  void SetTarget(const ThtString& V) { SetLinkPart(&TLink::Target, V); }
  static const ThtString& NoString();  // an empty string that lives as long as the program

 private:
  struct TLink {
    ThtString Title, Url, Target;
  };
  void SetLinkPart(ThtString TLink::*Part, const ThtString& V);
  std::unique_ptr<TLink> FLink;
};

// A TD or TH.
class TCellObj : public TCellObjBase, public TImageRequester, public TPooled<TCellObj> {
 public:
  TCellObj(TTableBlock* Parent, ThtAlignmentStyle AVAlign, const TAttributeList* Attr, const TProperties* Prop);
  ~TCellObj() override;
  bool InsertImage(ThtImage* Image, bool Error) override;
  // The content is the cell's own, not part of what a const look at the table may not change.
  TCellObjCell* GetCell() const override { return const_cast<TCellObjCell*>(&FCell); }

  // Fills in what the table decides: default padding, the border the table's BORDER implies, and
  // the row's background picture.
  void Initialize(int TablePadding, const ThtString& BkImageName, const PtPositionRec& APRec, bool Border);
  // Lays the content out at its final place, aligned vertically in the row height FHt.
  void DrawLogic2(TCanvas& Canvas, int Y, int CellSpacingHorz, int CellSpacingVert, int& Curs);
  void Draw(TCanvas& Canvas, const TRect& ARect, int X, int Y, int CellSpacingHorz, int CellSpacingVert, bool Border);

  int FWd = 0, FHt = 0;  // laid-out width and height, spacing included
  int FVSize = 0;        // the content's height
  int FYIndent = 0;      // the content's offset for vertical alignment
  ThtAlignmentStyle FVAlign = aMiddle;
  int FEmSize = 0, FExSize = 0;
  TRect FPad, FBrd;  // padding and border widths by side
  bool FHideOverflow = false, FHasBorderStyle = false, FShowEmptyCells = false;
  bool FHeader = false;  // a TH
  TCellObjCell FCell;
  // The background picture (BACKGROUND, background-image, or the row's): its name, its place, and
  // one use of the picture once fetched. Kept only for the cells that have one.
  struct TBackground {
    ThtString Name;
    PtPositionRec PRec;
    ThtImage* Image = nullptr;
    TBackgroundPainter Painter;
  };
  std::unique_ptr<TBackground> FBackground;
  // The colours the cell takes while hovered, and the row's look, whose background it shows while
  // the row is hovered when it has none of its own; kept only where rules for ":hover" change them.
  struct THover {
    std::optional<THoverLook> Own;
    THoverLook* Row = nullptr;
    bool OwnBackground = false;
  };
  std::unique_ptr<THover> FHover;
  THover& Hover();
  const ThtString& BGImageName() const;
  ThtImage* BGImage() const { return FBackground ? FBackground->Image : nullptr; }
  TBackground& Background();
  // The border's colours and styles by side (left, top, right, bottom), and the sides whose
  // computed width is above 0 (bit 0 left ... bit 3 bottom), whatever the style: all that painting
  // needs of the box values, which are kept by the property sets they come from.
  std::array<TColor, 4> FBorderColors{clNone, clNone, clNone, clNone};
  std::array<uint8_t, 4> FBorderStyles{};
  uint8_t FBorderWidthSides = 0;
  bool BreakBefore = false, BreakAfter = false, KeepIntact = false;
  const char16_t* TagName() const { return FHeader ? u"th" : u"td"; }
  // The element's id; few cells have one.
  const ThtString& HtmlId() const;

 private:
  std::unique_ptr<ThtString> FHtmlId;
};

// One row.
class TCellList {
 public:
  TCellList(const TAttributeList* Attr, const TProperties* Prop);

  int Count() const { return int(Items.size()); }
  TCellObjBase* operator[](int I) const { return Items[size_t(I)].get(); }
  void Add(std::unique_ptr<TCellObjBase> Cell);
  // Cells without a background colour of their own take the row's.
  void Initialize();
  // Lays out, for measuring, the content of the cells spanning Span rows; returns the row's
  // minimum height, with the height percentage cells ask for in Desired.
  int DrawLogicA(TCanvas& Canvas, const TIntArray& Widths, int Span, int CellSpacingHorz, int CellSpacingVert,
                 int AHeight, int Rows, int& Desired, bool& Spec, bool& More);
  void DrawLogicYIndent(TCanvas& Canvas, int Y, int CellSpacingHorz, int CellSpacingVert, int& Curs);
  // Paints the row at Y; returns the next row's Y.
  int Draw(TCanvas& Canvas, ThtDocument& Document, const TRect& ARect, const TIntArray& Widths, int X, int Y,
           int YOffset, int CellSpacingHorz, int CellSpacingVert, bool Border);

  std::vector<std::unique_ptr<TCellObjBase>> Items;  // entries may be absent while reading
  int RowHeight = 0;
  TSpecWidth SpecRowHeight;
  int RowSpanHeight = 0;  // the tallest cell starting in the row, with the rows it spans
  bool BkGnd = false;
  TColor BkColor = clNone;
  ThtString BkImage;
  PtPositionRec APRec;
  // The row's colours while hovered, where rules for ":hover" change them.
  std::unique_ptr<THoverLook> HoverLook;
  bool BreakBefore = false, BreakAfter = false, KeepIntact = false;
  TRowType RowType = TBody;
};

// The paged state of a table that is printed across pages with repeated header and footer rows.
enum TTablePartType { Normal, DoHead, DoBody1, DoBody2, DoBody3, DoFoot };
struct TTablePartRec {
  TTablePartType TablePart = Normal;
  int PartStart = 0, PartHeight = 0, FootHeight = 0;
};

class THtmlTable : public TSectionBase {
 public:
  THtmlTable(TCellBasic* Parent, const TAttributeList* Attr, const TProperties* Prop);
  ~THtmlTable() override;

  // Appends Count columns as COL and COLGROUP give them, all alike.
  void DoColumns(int Count, TSpecWidth SpecWidth, ThtAlignmentStyle VAlign, const ThtString& Align);
  // Makes the grid regular: placeholders for spans and short rows, spans cut to the grid. Runs once.
  void Initialize();

  // ---- Column widths
  void GetMinMaxWidths(TCanvas& Canvas, int TheWidth);
  void MinMaxWidth(TCanvas& Canvas, int& Min, int& Max) override;
  // Fills Widths for the width the table may take; returns the table's width.
  int FindTableWidth(TCanvas& Canvas, TIndentManager& IMgr, int Y);
  // The distribution primitives: each walks StartIndex..EndIndex right to left over the columns of
  // one width type, the leftmost taking what rounding leaves.
  void IncreaseWidthsEvenly(TWidthType WidthType, TIntArray& Widths, int StartIndex, int EndIndex, int Required,
                            int Spanned, int Count);
  void IncreaseWidthsByWidth(TWidthType WidthType, TIntArray& Widths, int StartIndex, int EndIndex, int Required,
                             int Spanned, int Count);
  void IncreaseWidthsByPercentage(TIntArray& Widths, int StartIndex, int EndIndex, int Required, int Spanned,
                                  int Percent, int Count);
  void IncreaseWidthsByMinMaxDelta(TWidthType WidthType, TIntArray& Widths, int StartIndex, int EndIndex, int Excess,
                                   int DeltaWidth, int Count, const TIntArray& Deltas);
  void IncreaseWidthsRelatively(TIntArray& Widths, int StartIndex, int EndIndex, int Required, int SpannedMultis,
                                bool ExactRelation);
  void UpdateRelativeWidths(TIntArray& Widths, int StartIndex, int EndIndex);
  void IncreaseWidths(TWidthType WidthType, int MinWidth, int NewWidth, int Count);

  // ---- Layout and painting
  int DrawLogic1(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                 TIndentManager& IMgr, int& MaxWidth, int& Curs) override;
  int Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef, int YRef) override;
  // Places the rows; the cells' content is laid out at its final place, from Curs, when the
  // document is in its second pass over tables.
  int FindTableHeight(TCanvas& Canvas, int AHeight, int& Curs);
  void FindRowHeights(TCanvas& Canvas, int AHeight);

  // ---- Hit tests, search and copy: through the cells
  ThtguResultType GetURL(TCanvas& Canvas, int X, int Y, TUrlTarget& UrlTarg, TFormControlObj*& FormControl,
                         ThtString& ATitle) override;
  bool PtInObject(int X, int Y, TSectionBase*& Obj, int& IX, int& IY) override;
  int FindCursor(TCanvas& Canvas, int X, int Y, int& XR, int& YR, int& CaretHt, bool& Intext) override;
  bool CursorToXY(TCanvas& Canvas, int Cursor, int& X, int& Y) override;
  int FindString(int From, const ThtString& ToFind, bool MatchCase) override;
  int FindStringR(int From, const ThtString& ToFind, bool MatchCase) override;
  int FindDocPos(int SourcePos, bool Prev) override;
  int FindSourcePos(int DocPos) override;
  bool GetChAtPos(int Pos, ThtChar& Ch, TSectionBase*& Obj) override;
  void CopyToClipboard() override;
  void AddSectionsToList() override;

  // The cells in row and column order; absent entries and placeholders are left out.
  template <class F>
  void ForEachCell(F&& Fn) const {
    for (const auto& R : Rows)
      for (const auto& E : R->Items)
        if (E && E->GetCell()) Fn(static_cast<TCellObj&>(*E));
  }
  // The same, until Fn answers true; whether it did.
  template <class F>
  bool ForEachCellUntil(F&& Fn) const {
    for (const auto& R : Rows)
      for (const auto& E : R->Items)
        if (E && E->GetCell() && Fn(static_cast<TCellObj&>(*E))) return true;
    return false;
  }

  // Entries a table's grid may hold, placeholders included: a few kilobytes of markup can ask for
  // spans covering millions of positions.
  static constexpr int64_t MaxGridEntries = int64_t(1) << 21;
  static constexpr int MaxColSpecs = 10000;

  TTablePartRec TablePartRec;
  int HeaderHeight = 0, HeaderRowCount = 0, FootHeight = 0, FootStartRow = -1, FootOffset = 0;
  int BodyBreak = 0;
  bool HeadOrFoot = false;
  std::vector<TColSpec> FColSpecs;
  TIntArray Percents, Multis, MaxWidths, MinWidths;
  TWidthTypeArray ColumnSpecs;
  int CycleNumber = -1;
  // The layout pass whose column minimums and maximums the arrays hold, until the cells are laid
  // out: the enclosing block asks for them, then the table's own layout, and the cells are walked
  // once.
  int FMinMaxCycle = -1;
  std::vector<std::unique_ptr<TCellList>> Rows;
  bool Initialized = false;
  int BorderWidth = 0, brdWidthAttr = 0;
  bool HasBorderWidthAttr = false;
  TTableFrame Frame = tfVoid;
  TTableRules Rules = trNone;
  bool Float = false;
  int NumCols = 0, TableWidth = 0, tblWidthAttr = 0;
  int CellPadding = 1, CellSpacingHorz = 2, CellSpacingVert = 2, HSpace = 0, VSpace = 0;
  TColor BorderColor = clBtnFace, BorderColorLight = clBtnHighlight, BorderColorDark = clBtnShadow;
  int DrawX = 0;
  bool BkGnd = false;
  TColor BkColor = clNone;
  TIntArray Widths, Heights;

 private:
  struct TCellPlace;
  // The steps of Initialize: the cells placed in the grid, RowLen the columns each row reaches;
  // the columns only spanned taken out; the rows rebuilt with the cells and their placeholders.
  std::vector<TCellPlace> PlaceCells(std::vector<int>& RowLen);
  // A cell takes the table's padding and border, the row's background picture, and the table's
  // background colour when it has none of its own.
  void InitializeCell(TCellObj& Cell, const TCellList& Row);
  void DropSpannedColumns(std::vector<TCellPlace>& Places, std::vector<int>& RowLen);
  void BuildGrid(const std::vector<TCellPlace>& Places, const std::vector<int>& RowLen);
  struct TRowNeeds;
  // The steps of FindRowHeights: what each row needs, from the cells spanning one row and then
  // those spanning more; then the rows' heights from those needs for the height AHeight.
  void MeasureRowNeeds(TCanvas& Canvas, int AHeight, TRowNeeds& Needs);
  void ShareRowHeights(const TRowNeeds& Needs, int AHeight);
  void SetColumnArrays();
  // Spreads what a cell spanning columns I..EndIndex needs over the columns it spans.
  void DistributeSpanningCell(int I, int EndIndex, int CellMin, int CellMax, int CellPercent);
  void DrawLogicYIndent(TCanvas& Canvas, int Y, int& Curs);
  void DrawPaged(TCanvas& Canvas, const TRect& ARect, int X, int YY);
  // Paints the rows From..To (inclusive) from Y; returns the Y after them.
  int DrawRows(TCanvas& Canvas, const TRect& ARect, int From, int To, int X, int Y);
  // Each cell with the left of its column (from DrawX), until Fn answers true; whether it did.
  template <class F>
  bool ForEachCellWithLeft(F&& Fn) const {
    for (const auto& Row : Rows) {
      int64_t XX = DrawX;
      for (int I = 0; I < Row->Count(); ++I) {
        TCellObjBase* E = (*Row)[I];
        if (E && E->GetCell() && Fn(static_cast<TCellObj&>(*E), XX)) return true;
        if (I < int(Widths.size())) XX += Widths[size_t(I)];
      }
    }
    return false;
  }
  // Where the content of a cell whose column starts at XX is laid out from.
  int ContentLeftOf(const TCellObj& Cell, int64_t XX) const {
    return int(XX) + CellSpacingHorz + Cell.FBrd.Left + Cell.FPad.Left;
  }
  // The cell whose box, as last painted, holds (X, Y), with the x its content is laid out from.
  TCellObj* CellAt(int X, int Y, int& ContentLeft) const;
};

}  // namespace quillon
