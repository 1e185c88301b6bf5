// Reading a TABLE element: rows, cells, captions and column specifications into the table model,
// wrapped in its blocks. Any structure is accepted: cells without rows get a row, stray end tags
// end the cell or row they would end, and content outside the cells goes before the table.
#include <algorithm>

#include "layout/Section.h"
#include "layout/TableBlocks.h"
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

// Which grid positions cells already take, given the column specifications: a cell's column,
// found before the cell exists, decides which specification applies to it. Cells arrive row by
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
  // enclosing list. When reading stops inside it (an unterminated comment), they go with this
  // call: nothing of the builder may still point into them.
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

  const ThtString& OuterAlign = VarStr(TopProp().Props[TextAlign]);
  const ThtJustify DefaultJustify = OuterAlign == u"center" ? Centered : (OuterAlign == u"right" ? Right : NoJustify);

  TProperties& TableProp = PushNewProp(TableSy);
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
  auto CaptionBlockPtr = std::make_unique<TTableAndCaptionBlock>(SaveSectionList, &Attributes, &TableProp, &Block);
  const int TableDepth = PropStack().Count();
  Next();

  std::unique_ptr<TBlock> Caption;
  bool TopCaption = true;
  // Footer rows go after the body whatever their place in the source, so they keep their own
  // record of taken positions.
  std::unique_ptr<TCellManager> CellManager, FootManager;
  std::vector<std::unique_ptr<TCellList>> FootRows;
  std::unique_ptr<TCellList> Row;
  std::unique_ptr<TCellObj> Cell;
  TRowType RowType = TBody;
  // The record for the current row, with the row's index in its part of the table.
  auto Manager = [&](int& RowIndex) {
    RowIndex = int(RowType == TFoot ? FootRows.size() : Table.Rows.size());
    return RowType == TFoot ? FootManager.get() : CellManager.get();
  };
  ThtAlignmentStyle RowVAlign = aMiddle;
  int RowDepth = TableDepth, GroupDepth = TableDepth;
  bool ColOK = true;
  ThtDisplayStyle RowDisplay = pdUnassigned;

  auto PopTo = [&](int Depth) {
    while (PropStack().Count() > std::max(Depth, 1)) PropStack().PopProp();
  };
  // The end of a cell.
  auto AddSection = [&] {
    if (SectionList) {
      CloseSection();  // an empty section goes away as it is added
      if (Cell && SectionList == Cell->FCell.get()) {
        CheckLastBottomMargin(*Cell->FCell);
        if (Row) {
          int RowIndex;
          if (TCellManager* M = Manager(RowIndex)) M->AddCell(RowIndex, *Cell);
          Row->Add(std::move(Cell));
        }
        Cell.reset();
      }
    }
    Section.reset();
    SectionList = nullptr;
  };
  // The end of a row.
  auto AddRow = [&] {
    if (InHref) DoAEnd();
    if (!Row) return;
    AddSection();
    if (RowDisplay != pdNone) {
      Row->RowType = RowType;
      if (RowType == TFoot)
        FootRows.push_back(std::move(Row));
      else
        Table.Rows.push_back(std::move(Row));
    }
    Row.reset();
    PopTo(RowDepth);
  };
  auto RestoreStyle = [&] {
    if (InHref) DoAEnd();
    SetNoBreak(false);
  };
  auto ReadCell = [&] {
    const TElemSymb CellSym = Sy;
    ColOK = false;
    RestoreStyle();
    ListLevel = 0;
    if (Row) {
      AddSection();
      PopTo(RowDepth + 1);
    } else {
      // A cell without a row starts one.
      RowVAlign = aMiddle;
      RowDepth = PropStack().Count();
      PropStack().PushNewProp(TRSy, nullptr, nullptr, ThtString());
      RowDisplay = pdUnassigned;
      Row = std::make_unique<TCellList>(nullptr, &TopProp());
    }
    TProperties& P = PushNewProp(CellSym);
    ThtAlignmentStyle VAlign = GetVAlign(Attributes, RowVAlign);
    int RowIndex;
    if (TCellManager* M = Manager(RowIndex)) {
      const int Col = M->FindColNum(RowIndex);
      if (Col >= 0 && Col < int(Table.FColSpecs.size())) {
        const TColSpec& Spec = Table.FColSpecs[size_t(Col)];
        if (!Spec.FAlign.empty()) P.Assign(TPropString(Spec.FAlign), TextAlign);
        if (Spec.FVAlign != aNone) VAlign = Spec.FVAlign;
      }
    }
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
        const TSharedVMarginArray& TB = Block.MargArrayO;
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
    Cell = std::make_unique<TCellObj>(&Block, VAlign, &Attributes, &P);
    SectionList = Cell->FCell.get();
    if (Cell->FSpecWd.VType == wtAbsolute && Cell->FSpecWd.Value != 0)
      SetNoBreak(false);
    else if (Attributes.Find(NoWrapSy))
      SetNoBreak(true);
    else
      SetNoBreak(P.GetWhiteSpace() == wsNoWrap);
    OpenSection();
    SkipWhiteSpace();
    Next();
    DoBody(TableTermSet);
  };

  for (bool Done = false; !Done;) {
    switch (Sy) {
      case EofSy:
      case TableEndSy:
      case CaptionEndSy: Done = true; break;
      case ColGroupSy:
      case ColSy:
        DoColGroup(Table, ColOK);
        if (!CellManager && !Table.FColSpecs.empty()) {
          CellManager = std::make_unique<TCellManager>(Table);
          FootManager = std::make_unique<TCellManager>(Table);
        }
        break;
      case CaptionSy: {
        RestoreStyle();
        AddSection();
        if (const TAttribute* A = Attributes.Find(AlignSy)) TopCaption = htLowerCase(htTrim(A->Name)) != u"bottom";
        TProperties& P = PushNewProp(CaptionSy);
        if (!Caption) Caption = std::make_unique<TBlock>(SaveSectionList, &Attributes, &P);
        SectionList = Caption->MyCell.get();
        OpenSection();
        Next();
        DoBody(TableTermSet);
        CloseSection();
        PopAProp(CaptionSy);
        SectionList = nullptr;
        if (Sy == CaptionEndSy) Next();
        break;
      }
      case THeadSy:
      case TBodySy:
      case TFootSy:
      case THeadEndSy:
      case TBodyEndSy:
      case TFootEndSy:
        AddRow();
        PopTo(GroupDepth);
        GroupDepth = PropStack().Count();
        if (Sy == THeadSy) {
          if (!Table.Rows.empty()) {
            RowType = TBody;  // a head after body rows is read as body
          } else {
            RowType = THead;
            PushNewProp(THeadSy);
          }
        } else if (Sy == TBodySy) {
          RowType = TBody;
          PushNewProp(TBodySy);
        } else if (Sy == TFootSy) {
          RowType = TFoot;
          PushNewProp(TFootSy);
        } else {
          RowType = TBody;
        }
        Next();
        break;
      case TRSy: {
        AddRow();
        RowDepth = PropStack().Count();
        TProperties& P = PushNewProp(TRSy);
        RowDisplay = P.GetDisplay();
        CheckForAlign();
        Row = std::make_unique<TCellList>(&Attributes, &TopProp());
        RowVAlign = GetVAlign(Attributes, aMiddle);
        Next();
        break;
      }
      case TREndSy:
        AddRow();
        Next();
        break;
      case THSy:
      case TDSy: ReadCell(); break;
      case THEndSy:
      case TDEndSy:
        AddSection();
        Next();
        break;
      default:
        if ((Sy == StringSy && LCToken.S() == u" ") || Sy == CommandSy) {
          Next();
        } else {
          // Content outside the cells goes before the table.
          TCellBasic* Keep = SectionList;
          SectionList = SaveSectionList;
          DoBody(TableTermSet);
          CloseSection();
          SectionList = Keep;
        }
        break;
    }
  }

  if (InHref) DoAEnd();
  AddSection();
  AddRow();
  PopTo(GroupDepth);
  for (auto& R : FootRows) Table.Rows.push_back(std::move(R));
  SectionList = SaveSectionList;
  if (Caption) {
    TTableAndCaptionBlock& Outer = *CaptionBlockPtr;
    Outer.TopCaption = TopCaption;
    Outer.SetCaptionBlock(Caption.get());
    Caption->FOwnerCell = Outer.MyCell.get();
    Caption->FOwnerBlock = &Outer;
    Block.FOwnerCell = Outer.MyCell.get();
    Block.FOwnerBlock = &Outer;
    if (TopCaption) {
      Outer.MyCell->Add(std::move(Caption), TagIndex);
      Outer.MyCell->Add(std::move(TableBlockPtr), TagIndex);
    } else {
      Outer.MyCell->Add(std::move(TableBlockPtr), TagIndex);
      Outer.MyCell->Add(std::move(Caption), TagIndex);
    }
    SectionList->Add(std::move(CaptionBlockPtr), TagIndex);
  } else {
    const ThtString ID = CaptionBlockPtr->TableID;
    CaptionBlockPtr.reset();
    // The outer block named the table while it existed; the table block does now.
    if (!ID.empty() && FDocument) FDocument->IDNameList.AddObject(ID, &Block);
    SectionList->Add(std::move(TableBlockPtr), TagIndex);
  }
  UnwindGuard.Done = true;
  PopAProp(TableSy);
  SetNoBreak(SaveNoBreak);
  ListLevel = SaveListLevel;
  Next();
}

}  // namespace quillon
