// The table's data: what the table, row and cell elements say, and the normalisation of the grid
// once reading is done.
#include <algorithm>
#include <map>

#include "layout/Document.h"
#include "layout/Table.h"
#include "layout/TableBlocks.h"
#include "style/Colors.h"

namespace quillon {

TSpecWidth ToSpecWidth(int Value, ThtStringView Text) {
  if (Text.find(u'%') != ThtStringView::npos) return TSpecWidth{std::min(Value, 100) * 10, wtPercent};
  if (Text.find(u'*') != ThtStringView::npos) return TSpecWidth{Value, wtRelative};
  return TSpecWidth{Value, wtAbsolute};
}

bool TryStrToTableFrame(ThtStringView Text, TTableFrame& Frame) {
  static const char16_t* const Names[] = {u"VOID", u"ABOVE",  u"BELOW", u"HSIDES", u"LHS",
                                          u"RHS",  u"VSIDES", u"BOX",   u"BORDER"};
  const ThtString U = htUpperCase(ThtString(Text));
  for (int I = 0; I < int(std::size(Names)); ++I)
    if (U == Names[I]) {
      Frame = TTableFrame(I);
      return true;
    }
  return false;
}

bool TryStrToTableRules(ThtStringView Text, TTableRules& Rules) {
  static const char16_t* const Names[] = {u"NONE", u"GROUPS", u"ROWS", u"COLS", u"ALL"};
  const ThtString U = htUpperCase(ThtString(Text));
  for (int I = 0; I < int(std::size(Names)); ++I)
    if (U == Names[I]) {
      Rules = TTableRules(I);
      return true;
    }
  return false;
}

// ---- Cells

TCellObj::TCellObj(TTableBlock* Parent, ThtAlignmentStyle AVAlign, const TAttributeList* Attr, const TProperties* Prop)
    : FVAlign(AVAlign), FCell(Parent ? Parent->FDocument : nullptr, Parent) {
  ThtDocument* Doc = FCell.FDocument;
  FPad = TRect{-1, -1, -1, -1};
  FHeader = Prop && Prop->PropSym == THSy;
  if (Attr) {
    FCell.SetTitle(Attr->TheTitle());
    if (const TAttribute* A = Attr->Find(IDSy))
      if (ThtString Id = htTrim(A->Name); !Id.empty()) FHtmlId = std::make_unique<ThtString>(std::move(Id));
    for (int I = 0; I < Attr->Count(); ++I) {
      const TAttribute& A = (*Attr)[I];
      TColor C;
      switch (A.Which) {
        case BackgroundSy:
          if (!A.Name.empty() || FBackground) Background().Name = A.Name;
          break;
        case BGColorSy:
          if (TryStrToColor(A.Name, false, C)) {
            FCell.BkGnd = true;
            FCell.BkColor = C;
          }
          break;
        case ColSpanSy:
          if (A.Value > 1) FColSpan = std::min(A.Value, MaxColSpan);
          break;
        case RowSpanSy:
          if (A.Value > 1) FRowSpan = std::min(A.Value, MaxRowSpan);
          break;
        case HeightSy:
          if (A.Value >= 0) FSpecHt = ToSpecWidth(A.Value, A.Name);
          break;
        case WidthSy:
          if (A.Value >= 0) FSpecWd = ToSpecWidth(A.Value, A.Name);
          break;
        case HrefSy: FCell.SetUrl(A.Name); break;
        case TargetSy: FCell.SetTarget(A.Name); break;
        default: break;
      }
    }
  }
  if (!Prop) return;
  const TProperties& P = *Prop;
  FEmSize = P.GetEmSize();
  FExSize = P.GetExSize();
  ThtAlignmentStyle VA;
  if (P.GetVertAlign(VA) && (VA == aTop || VA == aMiddle || VA == aBottom)) FVAlign = VA;

  // The box values are shared with every element of an equal property set. The reader gives every
  // border colour a value, so the default border colour of quirks mode never shows in a cell.
  // Shared through the document, equal sets are one set whose box values are worked out once.
  const TSharedVMarginArray Shared = Doc ? Doc->FPropStack.Share(P)->SharedVMarginArray() : P.SharedVMarginArray();
  const ThtVMarginArray* VM = &static_cast<const ThtVMarginArray&>(Shared);
  int AutoCount = 0;
  ThtMarginArray MargArray;
  ConvMargArray(Shared, 100, 100, FEmSize, FExSize, 3, AutoCount, MargArray);
  const ThtPropertyIndex Widths[4] = {BorderLeftWidth, BorderTopWidth, BorderRightWidth, BorderBottomWidth};
  const ThtPropertyIndex Colors[4] = {BorderLeftColor, BorderTopColor, BorderRightColor, BorderBottomColor};
  const ThtPropertyIndex Styles[4] = {BorderLeftStyle, BorderTopStyle, BorderRightStyle, BorderBottomStyle};
  for (int Side = 0; Side < 4; ++Side) {
    FBorderColors[size_t(Side)] = TColor(MargArray[Colors[Side]]);
    FBorderStyles[size_t(Side)] = uint8_t(MargArray[Styles[Side]]);
    if (MargArray[Widths[Side]] > 0) FBorderWidthSides |= uint8_t(1u << Side);
  }

  // A length or percentage written in the style wins over the attributes.
  if (VarIsStr((*VM)[piWidth]) && MargArray[piWidth] >= 0)
    FSpecWd = ToSpecWidth(MargArray[piWidth], VarStr((*VM)[piWidth]));
  if (VarIsStr((*VM)[piHeight]) && MargArray[piHeight] >= 0)
    FSpecHt = ToSpecWidth(MargArray[piHeight], VarStr((*VM)[piHeight]));

  const TColor Bg = P.GetBackgroundColor();
  if (Bg != clNone) {
    FCell.BkGnd = true;
    FCell.BkColor = Bg;
  }
  ThtString Url;
  if (P.GetBackgroundImage(Url)) {
    if (htLowerCase(Url) == u"none") Url.clear();
    if (!Url.empty() || FBackground) Background().Name = Url;
  }
  if (!BGImageName().empty()) P.GetBackgroundPos(FEmSize, FExSize, FBackground->PRec);

  ThtMarginArray Pad;
  ConvMargArrayForCellPadding(Shared, FEmSize, FExSize, Pad);
  FPad = TRect{Pad[PaddingLeft], Pad[PaddingTop], Pad[PaddingRight], Pad[PaddingBottom]};
  FHasBorderStyle = false;
  if (ThtBorderStyle(MargArray[BorderTopStyle]) != bssNone)
    FHasBorderStyle = true, FBrd.Top = MargArray[BorderTopWidth];
  if (ThtBorderStyle(MargArray[BorderRightStyle]) != bssNone)
    FHasBorderStyle = true, FBrd.Right = MargArray[BorderRightWidth];
  if (ThtBorderStyle(MargArray[BorderBottomStyle]) != bssNone)
    FHasBorderStyle = true, FBrd.Bottom = MargArray[BorderBottomWidth];
  if (ThtBorderStyle(MargArray[BorderLeftStyle]) != bssNone)
    FHasBorderStyle = true, FBrd.Left = MargArray[BorderLeftWidth];

  P.GetPageBreaks(BreakBefore, BreakAfter, KeepIntact);
  FShowEmptyCells = P.ShowEmptyCells();
  FHideOverflow = P.IsOverflowHidden();
}

TCellObj::~TCellObj() {
  if (FCell.FDocument) FCell.FDocument->RemoveMissing(this);
  if (BGImage()) BGImage()->EndUse();
}

TCellObj::TBackground& TCellObj::Background() {
  if (!FBackground) FBackground = std::make_unique<TBackground>();
  return *FBackground;
}

TCellObj::THover& TCellObj::Hover() {
  if (!FHover) FHover = std::make_unique<THover>();
  return *FHover;
}

const ThtString& TCellObj::BGImageName() const {
  static const ThtString None;
  return FBackground ? FBackground->Name : None;
}

void TCellObjCell::SetLinkPart(ThtString TLink::*Part, const ThtString& V) {
  if (V.empty() && !FLink) return;
  if (!FLink) FLink = std::make_unique<TLink>();
  (*FLink).*Part = V;
}

const ThtString& TCellObj::HtmlId() const { return FHtmlId ? *FHtmlId : TCellObjCell::NoString(); }

const ThtString& TCellObjCell::NoString() {
  static const ThtString None;
  return None;
}

bool TCellObj::InsertImage(ThtImage* Image, bool Error) {
  TBackground& B = Background();
  if (B.Image) B.Image->EndUse();
  B.Image = Error ? nullptr : Image;
  if (Error) {
    if (Image) Image->EndUse();
    B.Name.clear();
  }
  if (FCell.FDocument && FCell.FDocument->OnInvalidate) FCell.FDocument->OnInvalidate();
  return false;
}

void TCellObj::Initialize(int TablePadding, const ThtString& BkImageName, const PtPositionRec& APRec, bool Border) {
  for (int* Side : {&FPad.Top, &FPad.Right, &FPad.Bottom, &FPad.Left})
    if (*Side < 0) *Side = TablePadding;
  if (Border && !FHasBorderStyle) {
    for (int* Side : {&FBrd.Left, &FBrd.Right, &FBrd.Top, &FBrd.Bottom}) *Side = std::max(1, *Side);
  }
  FHzSpace = FPad.Left + FBrd.Left + FBrd.Right + FPad.Right;
  FVrSpace = FPad.Top + FBrd.Top + FBrd.Bottom + FPad.Bottom;
  if (!BkImageName.empty() && BGImageName().empty()) {
    TBackground& B = Background();
    B.Name = BkImageName;
    B.PRec = APRec;
  }
}

// ---- Rows

TCellList::TCellList(const TAttributeList* Attr, const TProperties* Prop) {
  if (Attr) {
    for (int I = 0; I < Attr->Count(); ++I) {
      const TAttribute& A = (*Attr)[I];
      TColor C;
      switch (A.Which) {
        case BackgroundSy: BkImage = A.Name; break;
        case BGColorSy:
          if (TryStrToColor(A.Name, false, C)) {
            BkGnd = true;
            BkColor = C;
          }
          break;
        case HeightSy: SpecRowHeight = ToSpecWidth(std::clamp(A.Value, 0, 100), A.Name); break;
        default: break;
      }
    }
  }
  if (Prop) {
    const TColor Bg = Prop->GetBackgroundColor();
    if (Bg != clNone) {
      BkGnd = true;
      BkColor = Bg;
    }
    ThtString Url;
    if (Prop->GetBackgroundImage(Url)) {
      BkImage = htLowerCase(Url) == u"none" ? ThtString() : Url;
      Prop->GetBackgroundPos(Prop->GetEmSize(), Prop->GetExSize(), APRec);
    }
    Prop->GetPageBreaks(BreakBefore, BreakAfter, KeepIntact);
  }
}

void TCellList::Add(std::unique_ptr<TCellObjBase> Cell) {
  if (Cell && Cell->GetCell()) {
    auto& C = static_cast<TCellObj&>(*Cell);
    BreakBefore |= C.BreakBefore;
    BreakAfter |= C.BreakAfter;
    KeepIntact |= C.KeepIntact;
    // The row's height goes into the cell's: the same kind keeps the larger value, an unset or
    // different kind of cell height takes the row's (an absolute cell height stays against a
    // percentage or relative row height).
    TSpecWidth& H = C.FSpecHt;
    const TSpecWidth& R = SpecRowHeight;
    if (R.VType != wtNone) {
      if (H.VType == R.VType)
        H.Value = std::max(H.Value, R.Value);
      else if (!(H.VType == wtAbsolute && R.VType != wtAbsolute))
        H = R;
    }
  }
  Items.push_back(std::move(Cell));
}

void TCellList::Initialize() {
  if (HoverLook)
    for (auto& E : Items)
      if (E && E->GetCell()) {
        TCellObj::THover& H = static_cast<TCellObj&>(*E).Hover();
        H.Row = HoverLook.get();
        H.OwnBackground = E->GetCell()->BkGnd;
      }
  if (!BkGnd) return;
  for (auto& E : Items)
    if (E && E->GetCell() && !E->GetCell()->BkGnd) {
      E->GetCell()->BkGnd = true;
      E->GetCell()->BkColor = BkColor;
    }
}

// ---- The table

// The table's attributes are read here and not kept: the table block carries the element's ID.
THtmlTable::THtmlTable(TCellBasic* Parent, const TAttributeList* Attr, const TProperties* Prop)
    : TSectionBase(Parent, nullptr, Prop) {
  if (FDisplay == pdUnassigned) FDisplay = pdTable;
  if (Attr) {
    if (const TAttribute* A = Attr->Find(BorderSy)) {
      HasBorderWidthAttr = true;
      BorderWidth = A->Name.empty() ? 1 : std::clamp(A->Value, 0, 100);
      brdWidthAttr = BorderWidth;
      Frame = BorderWidth > 0 ? tfBorder : tfVoid;
      Rules = BorderWidth > 0 ? trAll : trNone;
    }
    for (int I = 0; I < Attr->Count(); ++I) {
      const TAttribute& A = (*Attr)[I];
      switch (A.Which) {
        case BorderColorSy: TryStrToColor(A.Name, false, BorderColor); break;
        case BorderColorDarkSy: TryStrToColor(A.Name, false, BorderColorDark); break;
        case BorderColorLightSy: TryStrToColor(A.Name, false, BorderColorLight); break;
        case CellPaddingSy: CellPadding = std::clamp(A.Value, 0, 50); break;
        case CellSpacingSy: CellSpacingHorz = CellSpacingVert = std::clamp(A.Value, -1, 40); break;
        case FrameAttrSy: TryStrToTableFrame(A.Name, Frame); break;
        case RulesSy: TryStrToTableRules(A.Name, Rules); break;
        default: break;
      }
    }
  }
  if (Prop) {
    if (Prop->Collapse()) {
      // Neighbouring cells share one pixel.
      CellSpacingHorz = CellSpacingVert = -1;
    } else if (Prop->HasBorderSpacing()) {
      // CELLSPACING arrives here too; no spacing is narrower than the overlap of collapsed cells.
      CellSpacingHorz = std::max(-1, Prop->GetBorderSpacingHorz());
      CellSpacingVert = std::max(-1, Prop->GetBorderSpacingVert());
    }
  }
}

THtmlTable::~THtmlTable() = default;

void THtmlTable::DoColumns(int Count, TSpecWidth SpecWidth, ThtAlignmentStyle VAlign, const ThtString& Align) {
  // The limit holds for the whole table, not per call: a long run of COL elements must not grow
  // every row of the grid without bound.
  const int N = std::clamp(Count, 0, MaxColSpecs - int(FColSpecs.size()));
  for (int I = 0; I < N; ++I) FColSpecs.push_back(TColSpec{SpecWidth, Align, VAlign});
}

// A cell and the grid position it takes.
struct THtmlTable::TCellPlace {
  TCellObj* Cell;
  int Row, Col;
};

namespace {

// A row span ends with its part of the table: header rows, body rows or footer rows. The row after
// the last of each row's part.
std::vector<int> PartEnds(const std::vector<std::unique_ptr<TCellList>>& Rows) {
  const int RowCount = int(Rows.size());
  std::vector<int> PartEnd(size_t(RowCount), RowCount);
  for (int R = RowCount - 2; R >= 0; --R)
    PartEnd[size_t(R)] = Rows[size_t(R)]->RowType == Rows[size_t(R) + 1]->RowType ? PartEnd[size_t(R) + 1] : R + 1;
  return PartEnd;
}

}  // namespace

void THtmlTable::Initialize() {
  if (Initialized) return;
  std::vector<int> RowLen(Rows.size(), 0);
  std::vector<TCellPlace> Places = PlaceCells(RowLen);
  DropSpannedColumns(Places, RowLen);
  BuildGrid(Places, RowLen);
  SetColumnArrays();
  Initialized = true;
}

// Cells are placed as browsers place them: each at the first column of its row that no cell from
// above still spans, its column span cut at the next taken position, so that no two cells ever
// share a position. Spans running down from earlier rows are kept as column ranges, sorted and
// never overlapping: a row steps over them without visiting every column.
std::vector<THtmlTable::TCellPlace> THtmlTable::PlaceCells(std::vector<int>& RowLen) {
  const int RowCount = int(Rows.size());
  struct TSpanDown {
    int End, Until;  // the columns [start, End) are taken up to row Until (exclusive)
  };
  std::map<int, TSpanDown> Down;
  std::vector<TCellPlace> Places;
  // Entries the grid will hold at most: a few kilobytes of markup can ask for spans covering
  // millions of positions, so spans are cut to what is left.
  int64_t Entries = 0;
  const std::vector<int> PartEnd = PartEnds(Rows);
  NumCols = 0;
  for (int R = 0; R < RowCount; ++R) {
    TCellList& Row = *Rows[size_t(R)];
    Row.Initialize();
    std::erase_if(Down, [&](const auto& E) { return E.second.Until <= R; });
    int Col = 0;
    auto It = Down.begin();
    for (auto& E : Row.Items) {
      TCellObj* Cell = E && E->GetCell() ? static_cast<TCellObj*>(E.release()) : nullptr;
      if (!Cell) continue;
      InitializeCell(*Cell, Row);
      for (; It != Down.end() && It->first <= Col; ++It) Col = std::max(Col, It->second.End);
      const int Limit = It != Down.end() ? It->first : INT32_MAX;
      int64_t Span = std::min<int64_t>(Cell->FColSpan, int64_t(Limit) - Col);
      Span =
          std::clamp<int64_t>(std::min<int64_t>(Span, MaxGridEntries - Entries - (Col - RowLen[size_t(R)])), 1, Span);
      Cell->FColSpan = int(Span);
      Cell->FRowSpan = std::clamp(Cell->FRowSpan, 1, PartEnd[size_t(R)] - R);
      const int End = Col + Cell->FColSpan;
      // Rows below may need placeholders up to the span's end.
      if (Cell->FRowSpan > 1 && Entries + int64_t(End) * (Cell->FRowSpan - 1) > MaxGridEntries) Cell->FRowSpan = 1;
      if (Cell->FRowSpan > 1) {
        Entries += int64_t(End) * (Cell->FRowSpan - 1);
        Down.emplace(Col, TSpanDown{End, R + Cell->FRowSpan});
      }
      Entries += std::max(0, End - RowLen[size_t(R)]);
      RowLen[size_t(R)] = std::max(RowLen[size_t(R)], End);
      Places.push_back(TCellPlace{Cell, R, Col});
      Col = End;
    }
    NumCols = std::max(NumCols, RowLen[size_t(R)]);
    if (!Down.empty()) NumCols = std::max(NumCols, std::prev(Down.end())->second.End);
  }
  return Places;
}

void THtmlTable::InitializeCell(TCellObj& Cell, const TCellList& Row) {
  Cell.Initialize(CellPadding, Row.BkImage, Row.APRec, BorderWidth > 0);
  if (BkGnd && !Cell.FCell.BkGnd) {
    Cell.FCell.BkGnd = true;
    Cell.FCell.BkColor = BkColor;
  }
}

// A column in which no cell starts, and that no column element describes, is only ever spanned:
// it is taken out, as browsers do, so that it adds neither width nor spacing. Columns that column
// elements describe are kept, with or without cells.
void THtmlTable::DropSpannedColumns(std::vector<TCellPlace>& Places, std::vector<int>& RowLen) {
  const int Specs = int(FColSpecs.size());
  std::vector<bool> Starts(size_t(NumCols), false);
  for (const TCellPlace& P : Places) Starts[size_t(P.Col)] = true;
  std::vector<int> Before(size_t(NumCols) + 1, 0);  // the columns kept before each column
  for (int C = 0; C < NumCols; ++C) Before[size_t(C) + 1] = Before[size_t(C)] + (Starts[size_t(C)] || C < Specs);
  for (TCellPlace& P : Places) {
    const int End = P.Col + P.Cell->FColSpan;
    P.Col = Before[size_t(P.Col)];
    P.Cell->FColSpan = Before[size_t(End)] - P.Col;
  }
  for (int& L : RowLen) L = Before[size_t(L)];
  NumCols = Before[size_t(NumCols)] + std::max(0, Specs - NumCols);
}

void THtmlTable::BuildGrid(const std::vector<TCellPlace>& Places, const std::vector<int>& RowLen) {
  const int RowCount = int(Rows.size());
  // A span from above ending beyond a row's last cell leaves the row short; so does a row with
  // fewer cells than others. Rows are made regular when the whole grid stays within bounds.
  const bool Regular = int64_t(NumCols) * RowCount <= MaxGridEntries;

  for (int R = 0; R < RowCount; ++R) {
    TCellList& Row = *Rows[size_t(R)];
    Row.Items.clear();
    const int Len = Regular ? NumCols : RowLen[size_t(R)];
    Row.Items.reserve(size_t(Len));
    for (int C = 0; C < Len; ++C) Row.Items.push_back(std::make_unique<TDummyCellObj>(1));
  }
  for (const TCellPlace& P : Places) {
    TCellObj& Cell = *P.Cell;
    Rows[size_t(P.Row)]->Items[size_t(P.Col)].reset(P.Cell);
    // Placeholders beside the cell carry its row span, so that a cell spanning rows and columns
    // reserves its whole rectangle.
    for (int C = P.Col + 1; C < P.Col + Cell.FColSpan; ++C)
      Rows[size_t(P.Row)]->Items[size_t(C)] = std::make_unique<TDummyCellObj>(Cell.FRowSpan);
    for (int K = P.Row + 1; K < P.Row + Cell.FRowSpan; ++K) {
      auto& Items = Rows[size_t(K)]->Items;
      for (int C = P.Col; C < std::min<int>(P.Col + Cell.FColSpan, int(Items.size())); ++C)
        Items[size_t(C)] = std::make_unique<TDummyCellObj>(0);
    }
  }
}

void THtmlTable::SetColumnArrays() {
  const size_t N = size_t(NumCols);
  for (TIntArray* A : {&Widths, &MaxWidths, &MinWidths, &Percents, &Multis}) A->resize(N, 0);
  ColumnSpecs.resize(N, wtNone);
}

}  // namespace quillon
