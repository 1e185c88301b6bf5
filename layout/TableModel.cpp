// The table's data: what the table, row and cell elements say, and the normalisation of the grid
// once reading is done.
#include <algorithm>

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
    : FVAlign(AVAlign) {
  ThtDocument* Doc = Parent ? Parent->FDocument : nullptr;
  FCell = std::make_unique<TCellObjCell>(Doc, Parent);
  FPad = TRect{-1, -1, -1, -1};
  if (Prop) TagName = Prop->PropTag;
  if (Attr) {
    FCell->Title = Attr->TheTitle();
    if (const TAttribute* A = Attr->Find(IDSy)) HtmlId = htTrim(A->Name);
    for (int I = 0; I < Attr->Count(); ++I) {
      const TAttribute& A = (*Attr)[I];
      TColor C;
      switch (A.Which) {
        case BackgroundSy: BGImageName = A.Name; break;
        case BGColorSy:
          if (TryStrToColor(A.Name, false, C)) {
            FCell->BkGnd = true;
            FCell->BkColor = C;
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
        case HrefSy: FCell->Url = A.Name; break;
        case TargetSy: FCell->Target = A.Name; break;
        default: break;
      }
    }
  }
  if (!Prop) {
    MargArrayO = TSharedVMarginArray();
    return;
  }
  const TProperties& P = *Prop;
  FEmSize = P.GetEmSize();
  FExSize = P.GetExSize();
  ThtAlignmentStyle VA;
  if (P.GetVertAlign(VA) && (VA == aTop || VA == aMiddle || VA == aBottom)) FVAlign = VA;

  // The box values are shared with every element of an equal property set. The reader gives every
  // border colour a value, so the default border colour of quirks mode never shows in a cell.
  // Shared through the document, equal sets are one set whose box values are worked out once.
  MargArrayO = Doc ? Doc->FPropStack.Share(P)->SharedVMarginArray() : P.SharedVMarginArray();
  const ThtVMarginArray* VM = &static_cast<const ThtVMarginArray&>(MargArrayO);
  int AutoCount = 0;
  ConvMargArray(*VM, 100, 100, FEmSize, FExSize, 3, AutoCount, MargArray);

  // A length or percentage written in the style wins over the attributes.
  if (VarIsStr((*VM)[piWidth]) && MargArray[piWidth] >= 0)
    FSpecWd = ToSpecWidth(MargArray[piWidth], VarStr((*VM)[piWidth]));
  if (VarIsStr((*VM)[piHeight]) && MargArray[piHeight] >= 0)
    FSpecHt = ToSpecWidth(MargArray[piHeight], VarStr((*VM)[piHeight]));

  const TColor Bg = P.GetBackgroundColor();
  if (Bg != clNone) {
    FCell->BkGnd = true;
    FCell->BkColor = Bg;
  }
  ThtString Url;
  if (P.GetBackgroundImage(Url)) BGImageName = htLowerCase(Url) == u"none" ? ThtString() : Url;
  if (!BGImageName.empty()) P.GetBackgroundPos(FEmSize, FExSize, FPRec);

  ThtMarginArray Pad;
  ConvMargArrayForCellPadding(*VM, FEmSize, FExSize, Pad);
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
  if (FCell && FCell->FDocument) FCell->FDocument->RemoveMissing(this);
  if (BGImage) BGImage->EndUse();
}

bool TCellObj::InsertImage(ThtImage* Image, bool Error) {
  if (BGImage) BGImage->EndUse();
  BGImage = Error ? nullptr : Image;
  if (Error) {
    if (Image) Image->EndUse();
    BGImageName.clear();
  }
  if (FCell && FCell->FDocument && FCell->FDocument->OnInvalidate) FCell->FDocument->OnInvalidate();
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
  if (!BkImageName.empty() && BGImageName.empty()) {
    BGImageName = BkImageName;
    FPRec = APRec;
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

void THtmlTable::Initialize() {
  if (Initialized) return;
  const int RowCount = int(Rows.size());
  int64_t Entries = 0;
  for (auto& R : Rows) Entries += R->Count();
  auto Budget = [&](int64_t More) { return Entries + More <= MaxGridEntries; };

  // Column spans: placeholders after each cell; they carry the cell's row span so that a cell
  // spanning rows and columns reserves its whole rectangle.
  NumCols = 0;
  for (int R = 0; R < RowCount; ++R) {
    TCellList& Row = *Rows[size_t(R)];
    Row.Initialize();
    std::vector<std::unique_ptr<TCellObjBase>> Grid;
    Grid.reserve(Row.Items.size());
    for (auto& E : Row.Items) {
      TCellObj* Cell = E && E->GetCell() ? static_cast<TCellObj*>(E.get()) : nullptr;
      Grid.push_back(std::move(E));
      if (!Cell) continue;
      Cell->Initialize(CellPadding, Row.BkImage, Row.APRec, BorderWidth > 0);
      if (BkGnd && !Cell->FCell->BkGnd) {
        Cell->FCell->BkGnd = true;
        Cell->FCell->BkColor = BkColor;
      }
      Cell->FRowSpan = std::min(Cell->FRowSpan, RowCount - R);
      if (!Budget(Cell->FColSpan - 1)) Cell->FColSpan = int(std::max<int64_t>(1, MaxGridEntries - Entries + 1));
      const int PlaceRowSpan = Cell->FRowSpan >= 2 ? Cell->FRowSpan : 1;
      for (int K = 1; K < Cell->FColSpan; ++K) Grid.push_back(std::make_unique<TDummyCellObj>(PlaceRowSpan));
      Entries += Cell->FColSpan - 1;
    }
    Row.Items = std::move(Grid);
    NumCols = std::max(NumCols, Row.Count());
  }

  // Row spans: a placeholder in each following row the span covers. Column by column, visiting
  // only the rows that reach the column: a wide first row must not make every short row cost.
  std::vector<int> Reaching(static_cast<size_t>(RowCount));
  for (int R = 0; R < RowCount; ++R) Reaching[size_t(R)] = R;
  for (int C = 0; C < NumCols && !Reaching.empty(); ++C) {
    std::erase_if(Reaching, [&](int R) { return Rows[size_t(R)]->Count() <= C; });
    for (int R : Reaching) {
      TCellList& Row = *Rows[size_t(R)];
      if (!Row[C]) continue;
      TCellObjBase& E = *Row[C];
      E.FRowSpan = std::min(E.FRowSpan, RowCount - R);
      if (E.FRowSpan > 1 && !Budget(E.FRowSpan - 1)) E.FRowSpan = 1;
      for (int K = R + 1; K < R + E.FRowSpan; ++K) {
        TCellList& Below = *Rows[size_t(K)];
        while (Below.Count() < C) {
          Below.Items.push_back(std::make_unique<TDummyCellObj>(0));
          ++Entries;
        }
        if (Below.Count() < NumCols) {
          Below.Items.insert(Below.Items.begin() + C, std::make_unique<TDummyCellObj>(0));
          ++Entries;
        }
      }
    }
  }
  for (auto& R : Rows) NumCols = std::max(NumCols, R->Count());

  // Short rows ending in a real cell are padded; rows ending in placeholders of a span from above
  // are left as they are.
  for (int R = 0; R < RowCount;) {
    TCellList& Row = *Rows[size_t(R)];
    int Step = 1;
    if (Row.Count() < NumCols) {
      int Last = Row.Count() - 1;
      while (Last >= 0 && !(Row[Last] && Row[Last]->FColSpan > 0)) --Last;
      if (Last >= 0) {
        TCellObjBase& E = *Row[Last];
        if (Last + E.FColSpan >= Row.Count() && Budget(NumCols - Row.Count())) {
          Entries += NumCols - Row.Count();
          while (Row.Count() < NumCols) Row.Items.push_back(std::make_unique<TDummyCellObj>(1));
        }
        if (E.FRowSpan >= 1) Step = E.FRowSpan;
      }
    }
    R += Step;
  }

  for (int R = 0; R < RowCount; ++R) {
    TCellList& Row = *Rows[size_t(R)];
    for (int C = 0; C < Row.Count(); ++C) {
      if (!Row[C]) Row.Items[size_t(C)] = std::make_unique<TDummyCellObj>(0);
      Row[C]->FColSpan = std::min(Row[C]->FColSpan, NumCols - C);
      Row[C]->FRowSpan = std::min(Row[C]->FRowSpan, RowCount - R);
    }
  }
  SetColumnArrays();
  Initialized = true;
}

void THtmlTable::SetColumnArrays() {
  const size_t N = size_t(NumCols);
  for (TIntArray* A : {&Widths, &MaxWidths, &MinWidths, &Percents, &Multis}) A->resize(N, 0);
  ColumnSpecs.resize(N, wtNone);
}

}  // namespace quillon
