// Reading a TABLE element: rows, cells, captions and the columns COL and COLGROUP describe into the
// table model, wrapped in its blocks. Any structure is accepted: cells without rows get a row, stray end tags
// end the cell or row they would end, and content outside the cells goes before the table.
#include <algorithm>
#include <exception>

#include "layout/Section.h"
#include "layout/TableBlocks.h"
#include "reader/BuilderInternal.h"
#include "reader/HtmlBuilder.h"

namespace quillon {

namespace {

// Cell and caption content ends at any of these.
const TElemSymbSet TableTermSet = [] {
  TElemSymbSet S;
  for (TElemSymb Sy : {TableEndSy, ColGroupSy, ColSy, CaptionSy, CaptionEndSy, THeadSy, TBodySy, TFootSy, THeadEndSy,
                       TBodyEndSy, TFootEndSy, TRSy, TREndSy, THSy, TDSy, THEndSy, TDEndSy})
    S.set(Sy);
  return S;
}();

// Which grid positions cells already take, given the columns COL and COLGROUP describe: a cell's
// column, found before the cell exists, decides which column's alignment applies to it. Cells arrive row by
// row, so what a column holds is always a run of rows ending at the row kept for it.
class TCellManager {
 public:
  explicit TCellManager(const THtmlTable& ATable) : Table(ATable) {}

  // The first free column of Row, or -1.
  int FindColNum(int Row) {
    Fit();
    for (int C = 0; C < int(FreeFrom.size()); ++C)
      if (FreeFrom[size_t(C)] <= Row) return C;
    return -1;
  }

  // The cell takes the free positions of Row from the first on, up to a position a cell spanning
  // down from an earlier row still takes: the table places it so. Positions past the last column
  // a COL describes need no record: no COL settings apply to them.
  void AddCell(int Row, const TCellObj& Cell) {
    const int C = FindColNum(Row);
    if (C < 0) return;
    const int Until = Row + std::max(Cell.FRowSpan, 1);
    int Marked = 0;
    for (int K = C; K < int(FreeFrom.size()) && Marked < Cell.FColSpan && FreeFrom[size_t(K)] <= Row; ++K) {
      FreeFrom[size_t(K)] = Until;
      ++Marked;
    }
  }

 private:
  void Fit() {
    if (FreeFrom.size() < Table.FColSpecs.size()) FreeFrom.resize(Table.FColSpecs.size(), 0);
  }
  const THtmlTable& Table;
  std::vector<int> FreeFrom;  // per column: the first row from which it is free
};

// Alignment names as column and cell attributes give them.
ThtAlignmentStyle AlignmentFromString(const ThtString& S) {
  const ThtString L = htLowerCase(htTrim(S));
  ThtAlignmentStyle A;
  if (TryStrToAlignmentStyle(L, A)) return A;
  if (L == u"absmiddle" || L == u"center") return aMiddle;
  return aNone;
}

ThtAlignmentStyle GetVAlign(const TAttributeList& Attributes, ThtAlignmentStyle Default) {
  const TAttribute* A = Attributes.Find(VAlignSy);
  if (!A) return Default;
  const ThtString S = htLowerCase(htTrim(A->Name));
  if (S == u"top" || S == u"baseline") return aTop;
  if (S == u"middle") return aMiddle;
  if (S == u"bottom") return aBottom;
  return Default;
}

struct TColAttributes {
  TSpecWidth Width;
  ThtAlignmentStyle VAlign = aNone;
  ThtString Align;
  int Span = 1;
};

void ReadColAttributes(const TAttributeList& Attributes, TColAttributes& Col) {
  for (int I = 0; I < Attributes.Count(); ++I) {
    const TAttribute& A = Attributes[I];
    switch (A.Which) {
      case AlignSy: {
        const ThtAlignmentStyle V = AlignmentFromString(A.Name);
        if (V == aMiddle || V == aLeft || V == aRight || V == aJustify) Col.Align = htLowerCase(htTrim(A.Name));
        break;
      }
      case SpanAttrSy: Col.Span = std::max(1, A.Value); break;
      case VAlignSy: {
        const ThtAlignmentStyle V = AlignmentFromString(A.Name);
        if (V == aTop || V == aMiddle || V == aBaseline || V == aBottom) Col.VAlign = V;
        break;
      }
      case WidthSy:
        if (A.Name.find(u'%') != ThtString::npos)
          Col.Width = TSpecWidth{std::clamp(A.Value, 0, 100) * 10, wtPercent};
        else if (A.Name.find(u'*') != ThtString::npos)
          Col.Width = TSpecWidth{A.Value, wtRelative};
        else
          Col.Width = TSpecWidth{A.Value, wtAbsolute};
        break;
      default: break;
    }
  }
}

// The table block's style on one side with inset and outset exchanged, so that cells look set
// into a raised table; Default where the table has none.
ThtBorderStyle DefaultCellBorderStyle(const TPropValue& TableStyle, ThtBorderStyle Default) {
  if (VarIsEmptyOrIntNull(TableStyle)) return Default;
  ThtBorderStyle S = Default;
  if (VarIsInt(TableStyle)) {
    const int32_t V = std::get<int32_t>(TableStyle);
    if (V < 0 || V > int(bssDouble)) return Default;
    S = ThtBorderStyle(V);
  } else if (!TryStrToBorderStyle(VarStr(TableStyle), S)) {
    return Default;
  }
  if (S == bssInset) return bssOutset;
  if (S == bssOutset) return bssInset;
  return S;
}

}  // namespace

void THtmlBuilder::DoColGroup(THtmlTable& Table, bool ColOK) {
  TColAttributes Group;
  bool HadCols = false;
  if (Sy == ColGroupSy) {
    if (ColOK) ReadColAttributes(Attributes, Group);
    SkipWhiteSpace();
    Next();
  }
  while (Sy == ColSy) {
    HadCols = true;
    if (ColOK) {
      TColAttributes Col = Group;
      Col.Span = 1;
      ReadColAttributes(Attributes, Col);
      Table.DoColumns(Col.Span, Col.Width, Col.VAlign, Col.Align);
    }
    SkipWhiteSpace();
    Next();
  }
  if (!HadCols && ColOK) Table.DoColumns(Group.Span, Group.Width, Group.VAlign, Group.Align);
  if (Sy == ColGroupEndSy) Next();
}

// Where the reading of a table stands.
struct THtmlBuilder::TTableReading {
  explicit TTableReading(TCellBasic* ASaveSectionList) : SaveSectionList(ASaveSectionList) {}

  // The record for the current row, with the row's index in its part of the table.
  TCellManager* Manager(int& RowIndex) {
    RowIndex = int(RowType == TFoot ? FootRows.size() : Table->Rows.size());
    return RowType == TFoot ? FootManager.get() : CellManager.get();
  }

  TCellBasic* const SaveSectionList;
  THtmlTable* Table = nullptr;
  TTableBlock* Block = nullptr;
  std::unique_ptr<TTableBlock> TableBlockPtr;
  std::unique_ptr<TTableAndCaptionBlock> CaptionBlockPtr;
  std::unique_ptr<TBlock> Caption;
  bool TopCaption = true;
  // Footer rows go after the body whatever their place in the source, so they keep their own
  // record of taken positions.
  std::unique_ptr<TCellManager> CellManager, FootManager;
  std::vector<std::unique_ptr<TCellList>> FootRows;
  std::unique_ptr<TCellList> Row;
  std::unique_ptr<TCellObj> Cell;
  TRowType RowType = TBody;
  ThtAlignmentStyle RowVAlign = aMiddle;
  int RowDepth = 0, GroupDepth = 0;
  bool ColOK = true;
  ThtDisplayStyle RowDisplay = pdUnassigned;
};

void THtmlBuilder::DoTable() {
  if (TableLevel >= MaxTableLevel || !EnterConstruct()) {
    // Too deep: the tag is passed over and its content read as if it were not there.
    if (TableLevel >= MaxTableLevel) Next();
    return;
  }
  struct TDepthGuard {
    int& Depth;
    ~TDepthGuard() { --Depth; }
  } DepthGuard{++FBlockDepth};
  ++TableLevel;
  struct TLevelGuard {
    int& Level;
    ~TLevelGuard() { --Level; }
  } LevelGuard{TableLevel};

  if (InHref) DoAEnd();
  CloseSection();
  TCellBasic* const SaveSectionList = SectionList;
  const bool SaveNoBreak = FNoBreak;
  const int SaveListLevel = ListLevel;
  SectionList = nullptr;
  // The table, its rows and cells belong to this call until the end, where the table joins the
  // enclosing list. When reading stops inside it (an unterminated comment), what was read of it is
  // kept like everything before it: the fields, pictures and names in it are the document's already.
  // Should even that fail, the table goes with this call and nothing of the builder may still point
  // into it.
  struct TUnwindGuard {
    THtmlBuilder& B;
    TCellBasic* Saved;
    bool Done = false;
    ~TUnwindGuard() {
      if (Done) return;
      B.Section.reset();
      B.SectionList = Saved;
    }
  } UnwindGuard{*this, SaveSectionList};

  TTableReading T(SaveSectionList);
  try {
    StartTable(T);
    while (ReadTablePart(T)) {
    }
  } catch (const std::exception&) {
    if (T.Table) {
      // The open section goes where it was being read (a block in a cell, the caption); the open
      // cell then ends as at a cell's end tag.
      CloseSection();
      SectionList = T.Cell ? &T.Cell->FCell : nullptr;
      FinishTable(T);
      UnwindGuard.Done = true;
    }
    throw;
  }
  FinishTable(T);
  UnwindGuard.Done = true;
  PopAProp(TableSy);
  SetNoBreak(SaveNoBreak);
  ListLevel = SaveListLevel;
  Next();
}

// The table and its blocks for the current TABLE tag; reading goes on past the tag.
void THtmlBuilder::StartTable(TTableReading& T) {
  TCellBasic* const SaveSectionList = T.SaveSectionList;
  const ThtString& OuterAlign = VarStr(TopProp().Props[TextAlign]);
  const ThtJustify DefaultJustify = OuterAlign == u"center" ? Centered : (OuterAlign == u"right" ? Right : NoJustify);

  const TProperties& TableProp = PushNewProp(TableSy);
  auto TablePtr = std::make_unique<THtmlTable>(SaveSectionList, &Attributes, &TableProp);
  THtmlTable& Table = *TablePtr;
  auto TableBlockPtr =
      std::make_unique<TTableBlock>(SaveSectionList, &Attributes, &TableProp, TablePtr.get(), TableLevel);
  TTableBlock& Block = *TableBlockPtr;
  Table.FOwnerCell = Block.MyCell.get();
  Table.FOwnerBlock = &Block;
  Block.MyCell->Add(std::move(TablePtr), TagIndex);
  if (Block.Justify != Centered && Block.FFloating != aLeft && Block.FFloating != aRight)
    Block.Justify = DefaultJustify;
  T.CaptionBlockPtr = std::make_unique<TTableAndCaptionBlock>(SaveSectionList, &Attributes, &TableProp, &Block);
  Spend(int64_t(sizeof(THtmlTable) + sizeof(TTableBlock) + sizeof(TTableAndCaptionBlock)) +
        3 * builder_internal::BlockOverhead);
  T.Table = &Table;
  T.Block = &Block;
  T.TableBlockPtr = std::move(TableBlockPtr);
  const int TableDepth = PropStack().Count();
  T.RowDepth = T.GroupDepth = TableDepth;
  Next();
}

bool THtmlBuilder::ReadTablePart(TTableReading& T) {
  // Past the budget, rows and cells are no longer made: their content joins the open cell's.
  if (OverBudget() && T.Cell && SectionList == &T.Cell->FCell) {
    switch (Sy) {
      case TRSy:
      case TDSy:
      case THSy:
        BreakInsteadOfBox();
        Next();
        DoBody(TableTermSet);
        return true;
      case TREndSy:
      case TDEndSy:
      case THEndSy: Next(); return true;
      default: break;
    }
  }
  switch (Sy) {
    case EofSy:
    case TableEndSy:
    case CaptionEndSy: return false;
    case ColGroupSy:
    case ColSy:
      DoColGroup(*T.Table, T.ColOK);
      if (!T.CellManager && !T.Table->FColSpecs.empty()) {
        T.CellManager = std::make_unique<TCellManager>(*T.Table);
        T.FootManager = std::make_unique<TCellManager>(*T.Table);
      }
      break;
    case CaptionSy: ReadTableCaption(T); break;
    case THeadSy:
    case TBodySy:
    case TFootSy:
    case THeadEndSy:
    case TBodyEndSy:
    case TFootEndSy: ReadRowGroupTag(T); break;
    case TRSy: ReadTableRowTag(T); break;
    case TREndSy:
      EndTableRow(T);
      Next();
      break;
    case THSy:
    case TDSy: ReadTableCell(T); break;
    case THEndSy:
    case TDEndSy:
      EndTableCell(T);
      Next();
      break;
    default:
      if ((Sy == StringSy && LCToken.S() == u" ") || Sy == CommandSy) {
        Next();
      } else {
        // Content outside the cells goes before the table.
        TCellBasic* Keep = SectionList;
        SectionList = T.SaveSectionList;
        DoBody(TableTermSet);
        CloseSection();
        SectionList = Keep;
      }
      break;
  }
  return true;
}

void THtmlBuilder::ReadTableCaption(TTableReading& T) {
  RestoreTableStyle();
  EndTableCell(T);
  if (const TAttribute* A = Attributes.Find(AlignSy)) T.TopCaption = htLowerCase(htTrim(A->Name)) != u"bottom";
  const TProperties& P = PushNewProp(CaptionSy);
  if (!T.Caption) T.Caption = std::make_unique<TBlock>(T.SaveSectionList, &Attributes, &P);
  SectionList = T.Caption->MyCell.get();
  OpenSection();
  Next();
  DoBody(TableTermSet);
  CloseSection();
  PopAProp(CaptionSy);
  SectionList = nullptr;
  if (Sy == CaptionEndSy) Next();
}

void THtmlBuilder::ReadRowGroupTag(TTableReading& T) {
  EndTableRow(T);
  PopPropsTo(T.GroupDepth);
  T.GroupDepth = PropStack().Count();
  if (Sy == THeadSy) {
    if (!T.Table->Rows.empty()) {
      T.RowType = TBody;  // a head after body rows is read as body
    } else {
      T.RowType = THead;
      PushNewProp(THeadSy);
    }
  } else if (Sy == TBodySy) {
    T.RowType = TBody;
    PushNewProp(TBodySy);
  } else if (Sy == TFootSy) {
    T.RowType = TFoot;
    PushNewProp(TFootSy);
  } else {
    T.RowType = TBody;
  }
  Next();
}

void THtmlBuilder::ReadTableRowTag(TTableReading& T) {
  EndTableRow(T);
  T.RowDepth = PropStack().Count();
  const TProperties& P = PushNewProp(TRSy);
  T.RowDisplay = P.GetDisplay();
  CheckForAlign();
  T.Row = std::make_unique<TCellList>(&Attributes, &TopProp());
  Spend(int64_t(sizeof(TCellList)) + builder_internal::CellOverhead);
  if (THoverLook Look; HoverColors(&TopProp(), Look)) T.Row->HoverLook = std::make_unique<THoverLook>(Look);
  T.RowVAlign = GetVAlign(Attributes, aMiddle);
  Next();
}

void THtmlBuilder::ReadTableCell(TTableReading& T) {
  const TElemSymb CellSym = Sy;
  T.ColOK = false;
  RestoreTableStyle();
  ListLevel = 0;
  if (T.Row) {
    EndTableCell(T);
    PopPropsTo(T.RowDepth + 1);
  } else {
    // A cell without a row starts one.
    T.RowVAlign = aMiddle;
    T.RowDepth = PropStack().Count();
    PropStack().PushNewProp(TRSy, nullptr, nullptr, ThtString());
    T.RowDisplay = pdUnassigned;
    T.Row = std::make_unique<TCellList>(nullptr, &TopProp());
  }
  PushNewProp(CellSym);
  const TColSpec* Column = CellColumn(T);
  ThtAlignmentStyle VAlign = GetVAlign(Attributes, T.RowVAlign);
  if (Column && Column->FVAlign != aNone) VAlign = Column->FVAlign;
  // Cells alike in tables alike get the same defaults: a cell takes what one before it got.
  const ThtString Key = CellDefaultsKey(T, Column);
  if (!PropStack().TakeChanged(Key)) {
    SetCellDefaults(T, Column, CellSym);
    PropStack().KeepChanged(Key);
  }
  const TProperties& P = TopProp();
  T.Cell = std::make_unique<TCellObj>(T.Block, VAlign, &Attributes, &P);
  Spend(int64_t(sizeof(TCellObj)) + builder_internal::CellOverhead);
  if (THoverLook Look; HoverColors(&P, Look)) T.Cell->Hover().Own = Look;
  SectionList = &T.Cell->FCell;
  if (T.Cell->FSpecWd.VType == wtAbsolute && T.Cell->FSpecWd.Value != 0)
    SetNoBreak(false);
  else if (Attributes.Find(NoWrapSy))
    SetNoBreak(true);
  else
    SetNoBreak(P.GetWhiteSpace() == wsNoWrap);
  OpenSection();
  SkipWhiteSpace();
  Next();
  DoBody(TableTermSet);
}

const TColSpec* THtmlBuilder::CellColumn(TTableReading& T) const {
  const THtmlTable& Table = *T.Table;
  int RowIndex;
  TCellManager* M = T.Manager(RowIndex);
  if (!M) return nullptr;
  const int Col = M->FindColNum(RowIndex);
  return Col >= 0 && Col < int(Table.FColSpecs.size()) ? &Table.FColSpecs[size_t(Col)] : nullptr;
}

ThtString THtmlBuilder::CellDefaultsKey(const TTableReading& T, const TColSpec* Column) const {
  const THtmlTable& Table = *T.Table;
  ThtString Key = Column ? Column->FAlign : ThtString();
  Key += ThtChar(0);
  Key += ThtChar(Table.Rules);
  if (Table.Rules == trAll)
    for (int Side = BorderTopStyle; Side <= BorderLeftStyle; ++Side)
      Key += ThtChar(DefaultCellBorderStyle(T.Block->MargArrayO[Side], bssInset));
  Key += ThtChar(Table.BorderWidth > 0 ? 1 : 3);
  Key += ThtChar(uint32_t(Table.BorderColor) & 0xFFFF);
  Key += ThtChar(uint32_t(Table.BorderColor) >> 16);
  return Key;
}

void THtmlBuilder::SetCellDefaults(TTableReading& T, const TColSpec* Column, TElemSymb CellSym) {
  const THtmlTable& Table = *T.Table;
  TProperties& P = OwnTopProp();
  if (Column && !Column->FAlign.empty()) P.Assign(TPropString(Column->FAlign), TextAlign);
  CheckForAlign();
  if (VarStr(P.Props[TextAlign]) == u"none") P.Assign(TPropString(CellSym == THSy ? u"center" : u"left"), TextAlign);
  switch (Table.Rules) {
    case trRows:
      P.SetPropertyDefaults({BorderTopStyle, BorderBottomStyle}, int32_t(bssSolid));
      P.SetPropertyDefaults({BorderLeftStyle, BorderRightStyle}, int32_t(bssNone));
      break;
    case trCols:
      P.SetPropertyDefaults({BorderTopStyle, BorderBottomStyle}, int32_t(bssNone));
      P.SetPropertyDefaults({BorderLeftStyle, BorderRightStyle}, int32_t(bssSolid));
      break;
    case trAll: {
      const TSharedVMarginArray& TB = T.Block->MargArrayO;
      for (int Side = BorderTopStyle; Side <= BorderLeftStyle; ++Side)
        P.SetPropertyDefault(ThtPropertyIndex(Side), int32_t(DefaultCellBorderStyle(TB[Side], bssInset)));
      break;
    }
    default: break;
  }
  P.SetPropertyDefaults({BorderTopWidth, BorderRightWidth, BorderBottomWidth, BorderLeftWidth},
                        int32_t(Table.BorderWidth > 0 ? 1 : 3));
  P.SetPropertyDefaults({BorderTopColor, BorderRightColor, BorderBottomColor, BorderLeftColor},
                        int32_t(Table.BorderColor));
}

// The end of a cell.
void THtmlBuilder::EndTableCell(TTableReading& T) {
  if (SectionList) {
    CloseSection();  // an empty section goes away as it is added
    if (T.Cell && SectionList == &T.Cell->FCell) {
      CheckLastBottomMargin(T.Cell->FCell);
      if (T.Row) {
        int RowIndex;
        if (TCellManager* M = T.Manager(RowIndex)) M->AddCell(RowIndex, *T.Cell);
        T.Row->Add(std::move(T.Cell));
      }
      T.Cell.reset();
    }
  }
  Section.reset();
  SectionList = nullptr;
}

// The end of a row.
void THtmlBuilder::EndTableRow(TTableReading& T) {
  if (InHref) DoAEnd();
  if (!T.Row) return;
  EndTableCell(T);
  if (T.RowDisplay != pdNone) {
    T.Row->RowType = T.RowType;
    if (T.RowType == TFoot)
      T.FootRows.push_back(std::move(T.Row));
    else
      T.Table->Rows.push_back(std::move(T.Row));
  }
  T.Row.reset();
  PopPropsTo(T.RowDepth);
}

void THtmlBuilder::PopPropsTo(int Depth) {
  while (PropStack().Count() > std::max(Depth, 1)) PropStack().PopProp();
}

void THtmlBuilder::RestoreTableStyle() {
  if (InHref) DoAEnd();
  SetNoBreak(false);
}

void THtmlBuilder::FinishTable(TTableReading& T) {
  THtmlTable& Table = *T.Table;
  TTableBlock& Block = *T.Block;
  if (InHref) DoAEnd();
  EndTableCell(T);
  EndTableRow(T);
  PopPropsTo(T.GroupDepth);
  for (auto& R : T.FootRows) Table.Rows.push_back(std::move(R));
  SectionList = T.SaveSectionList;
  if (T.Caption) {
    TTableAndCaptionBlock& Outer = *T.CaptionBlockPtr;
    Outer.TopCaption = T.TopCaption;
    Outer.SetCaptionBlock(T.Caption.get());
    T.Caption->FOwnerCell = Outer.MyCell.get();
    T.Caption->FOwnerBlock = &Outer;
    Block.FOwnerCell = Outer.MyCell.get();
    Block.FOwnerBlock = &Outer;
    if (T.TopCaption) {
      Outer.MyCell->Add(std::move(T.Caption), TagIndex);
      Outer.MyCell->Add(std::move(T.TableBlockPtr), TagIndex);
    } else {
      Outer.MyCell->Add(std::move(T.TableBlockPtr), TagIndex);
      Outer.MyCell->Add(std::move(T.Caption), TagIndex);
    }
    SectionList->Add(std::move(T.CaptionBlockPtr), TagIndex);
  } else {
    const ThtString ID = T.CaptionBlockPtr->TableID;
    T.CaptionBlockPtr.reset();
    // The outer block named the table while it existed; the table block does now.
    if (!ID.empty() && FDocument) FDocument->IDNameList.AddObject(ID, &Block);
    SectionList->Add(std::move(T.TableBlockPtr), TagIndex);
  }
}

}  // namespace quillon
