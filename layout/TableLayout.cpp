// A table laid out vertically and painted: row heights with row spans and given heights, the
// vertical alignment of cell content, painting rows and cells, and hit tests through the cells.
//
// A cell's content is laid out at x 0, like any cell; the cell's place is added where it is
// painted and taken off where a point is tested against the content.
#include <algorithm>
#include <map>
#include <optional>

#include "input/HtmlMath.h"
#include "layout/Borders.h"
#include "layout/Document.h"
#include "layout/Table.h"
#include "layout/TableBlocks.h"

namespace quillon {

namespace {

// The row spans present, each with the rows that hold a cell of that span.
std::map<int, std::vector<int>> RowsBySpanOf(const std::vector<std::unique_ptr<TCellList>>& Rows) {
  std::map<int, std::vector<int>> RowsBySpan;  // row span -> rows holding a cell of that span
  for (int J = 0; J < int(Rows.size()); ++J) {
    int LastSpan = 0;
    std::vector<int> Spans;
    for (auto& E : Rows[size_t(J)]->Items)
      if (E && E->GetCell() && E->FColSpan > 0 && E->FRowSpan > 1) Spans.push_back(E->FRowSpan);
    std::sort(Spans.begin(), Spans.end());
    for (int S : Spans)
      if (S != LastSpan) {
        RowsBySpan[S].push_back(J);
        LastSpan = S;
      }
  }
  return RowsBySpan;
}

// What a cell spanning the rows J..J + Span - 1 needs beyond their Total goes to them equally, the
// last taking the remainder.
void SpreadOverRows(std::vector<int>& Hts, int J, int Span, int64_t Total, int Need) {
  if (Need <= Total) return;
  const int64_t Extra = Need - Total;
  const int64_t Each = Extra / Span;
  for (int K = J; K < J + Span; ++K) Hts[size_t(K)] = SatAdd(Hts[size_t(K)], int(Each));
  Hts[size_t(J + Span - 1)] = SatAdd(Hts[size_t(J + Span - 1)], int(Extra - Each * Span));
}

// Raises the document's table nesting for the duration, also when layout throws.
struct TNestGuard {
  ThtDocument* D;
  explicit TNestGuard(ThtDocument* Doc) : D(Doc) {
    if (D) ++D->TableNestLevel;
  }
  ~TNestGuard() {
    if (D) --D->TableNestLevel;
  }
};

// Sets the document's InLogic2 for the duration when the table is the outermost one.
struct TLogic2Guard {
  ThtDocument* D;
  bool Set = false;
  explicit TLogic2Guard(ThtDocument* Doc) : D(Doc) {
    if (D && D->TableNestLevel == 1) {
      Set = true;
      D->InLogic2 = true;
    }
  }
  ~TLogic2Guard() {
    if (Set) D->InLogic2 = false;
  }
};

bool InLogic2(const ThtDocument* D) { return D && D->InLogic2; }

}  // namespace

// ---- Layout

int THtmlTable::DrawLogic1(TCanvas& Canvas, int X, int Y, int, int, int, int AHeight, int, TIndentManager& IMgr,
                           int& MaxWidth, int& Curs) {
  ThtDocument* D = FDocument;
  TNestGuard Nest(D);
  const int Cycle = D ? D->CycleNumber : 0;
  // Collapsed cells overlap their neighbours by a pixel; the outer ones must not overlap what is
  // above and below the table.
  const int Overlap = std::max(0, -CellSpacingVert);
  Y = SatAdd(Y, Overlap);
  DrawX = X;
  if (!(CycleNumber == Cycle && YDraw == Y && ContentTop == Y && DrawTop == Y && StartCurs == Curs &&
        !Heights.empty())) {
    YDraw = ContentTop = DrawTop = Y;
    StartCurs = Curs;
    int* FirstLine = D && D->FirstLineHtPtr && *D->FirstLineHtPtr == 0 ? D->FirstLineHtPtr : nullptr;
    TableWidth = FindTableWidth(Canvas, IMgr, Y);
    SectionHeight = FindTableHeight(Canvas, AHeight, Curs);
    // Laid out, a cell's objects may have taken other sizes: asked again, the cells are measured
    // again.
    FMinMaxCycle = -1;
    Len = Curs - StartCurs;
    DrawHeight = SectionHeight;
    ContentBot = DrawBot = SatAdd(Y, SatAdd(SectionHeight, Overlap));
    if (FirstLine) *FirstLine = SatAdd(YDraw, SectionHeight);
    CycleNumber = Cycle;
  } else {
    TLogic2Guard Logic2(D);
    if (InLogic2(D))
      DrawLogicYIndent(Canvas, Y, Curs);
    else
      Curs += Len;
  }
  DrawRect = TRect{X, YDraw, X + TableWidth, YDraw + DrawHeight};
  MaxWidth = TableWidth;
  return SatAdd(SectionHeight, 2 * Overlap);
}

void THtmlTable::DrawLogicYIndent(TCanvas& Canvas, int Y, int& Curs) {
  for (size_t R = 0; R < Rows.size(); ++R) {
    TCellList& Row = *Rows[R];
    Row.RowHeight = R < Heights.size() ? Heights[R] : 0;
    Row.DrawLogicYIndent(Canvas, Y, CellSpacingHorz, CellSpacingVert, Curs);
    Y = SatAdd(Y, Row.RowHeight);
  }
}

void TCellList::DrawLogicYIndent(TCanvas& Canvas, int Y, int CellSpacingHorz, int CellSpacingVert, int& Curs) {
  for (auto& E : Items)
    if (E && E->GetCell()) static_cast<TCellObj&>(*E).DrawLogic2(Canvas, Y, CellSpacingHorz, CellSpacingVert, Curs);
}

int THtmlTable::FindTableHeight(TCanvas& Canvas, int AHeight, int& Curs) {
  ThtDocument* D = FDocument;
  if (!(D && CycleNumber == D->CycleNumber && !Heights.empty())) FindRowHeights(Canvas, AHeight);
  Heights.resize(Rows.size(), 0);
  // Sums of the heights above each row, for the cells spanning rows.
  std::vector<int64_t> Above(Rows.size() + 1, 0);
  for (size_t R = 0; R < Rows.size(); ++R) Above[R + 1] = Above[R] + Heights[R];

  int64_t T = 0;
  int Y = YDraw;
  bool HasBody = false;
  HeaderHeight = HeaderRowCount = FootHeight = 0;
  FootStartRow = -1;
  TLogic2Guard Logic2(D);
  for (int R = 0; R < int(Rows.size()); ++R) {
    TCellList& Row = *Rows[size_t(R)];
    Row.RowHeight = Heights[size_t(R)];
    switch (Row.RowType) {
      case THead:
        ++HeaderRowCount;
        HeaderHeight = SatAdd(HeaderHeight, Row.RowHeight);
        break;
      case TBody: HasBody = true; break;
      case TFoot:
        if (FootStartRow < 0) {
          FootStartRow = R;
          FootOffset = int(std::min<int64_t>(T, MaxLayoutPosition));
        }
        FootHeight = SatAdd(FootHeight, Row.RowHeight);
        break;
    }
    Row.RowSpanHeight = 0;
    T += Row.RowHeight;
    for (auto& E : Row.Items) {
      if (!E || !E->GetCell()) continue;
      auto& Cell = static_cast<TCellObj&>(*E);
      const int Last = std::min<int>(int(Rows.size()), R + std::max(Cell.FRowSpan, 1));
      Cell.FHt = int(std::min<int64_t>(Above[size_t(Last)] - Above[size_t(R)], MaxLayoutPosition));
      Row.RowSpanHeight = std::max(Row.RowSpanHeight, Cell.FHt);
    }
    if (InLogic2(D)) Row.DrawLogicYIndent(Canvas, Y, CellSpacingHorz, CellSpacingVert, Curs);
    Y = SatAdd(Y, Row.RowHeight);
  }
  HeadOrFoot = (HeaderHeight > 0 || FootHeight > 0) && HasBody;
  return int(std::min<int64_t>(T + CellSpacingVert, MaxLayoutPosition));
}

// What the rows need, row by row: their minimum heights, the heights their content asks for, and
// whether a cell in them gives a height.
struct THtmlTable::TRowNeeds {
  std::vector<int> MinHts, DesiredHts;
  std::vector<bool> SpecHts;
};

void THtmlTable::FindRowHeights(TCanvas& Canvas, int AHeight) {
  const int N = int(Rows.size());
  if (N == 0) {
    Heights.clear();
    return;
  }
  AHeight -= CellSpacingVert;
  Heights.assign(size_t(N), 0);
  TRowNeeds Needs{std::vector<int>(size_t(N), 0), std::vector<int>(size_t(N), 0), std::vector<bool>(size_t(N), false)};
  MeasureRowNeeds(Canvas, AHeight, Needs);
  ShareRowHeights(Needs, AHeight);
}

void THtmlTable::MeasureRowNeeds(TCanvas& Canvas, int AHeight, TRowNeeds& Needs) {
  const int N = int(Rows.size());
  std::vector<int>& MinHts = Needs.MinHts;
  std::vector<int>& DesiredHts = Needs.DesiredHts;
  std::vector<bool>& SpecHts = Needs.SpecHts;

  // Rows are measured span by span, one row span after the other: each row for the cells that
  // span one row, then for those spanning two, and so on. Only the spans present are visited,
  // and for each only the rows that hold such a cell: a sweep over other rows changes nothing.
  const std::map<int, std::vector<int>> RowsBySpan = RowsBySpanOf(Rows);
  auto Measure = [&](int J, int Span, int& H, int& Desired, bool& Spec) {
    bool More = false;
    H = Rows[size_t(J)]->DrawLogicA(Canvas, Widths, Span, CellSpacingHorz, CellSpacingVert, AHeight, N, Desired, Spec,
                                    More);
    H = SatAdd(H, CellSpacingVert);
    Desired = SatAdd(Desired, CellSpacingVert);
  };
  for (int J = 0; J < N; ++J) {
    int H, Desired;
    bool Spec = false;
    Measure(J, 1, H, Desired, Spec);
    MinHts[size_t(J)] = H;
    DesiredHts[size_t(J)] = Desired;
    if (Spec) SpecHts[size_t(J)] = true;
  }
  for (const auto& Entry : RowsBySpan) {
    const int Span = Entry.first;
    for (int J : Entry.second) {
      if (J + Span > N) continue;
      int H, Desired;
      bool Spec = false;
      Measure(J, Span, H, Desired, Spec);
      if (H <= CellSpacingVert) continue;
      int64_t TotalMinHt = 0, TotalDesHt = 0;
      for (int K = J; K < J + Span; ++K) {
        if (Spec) SpecHts[size_t(K)] = true;
        TotalMinHt += MinHts[size_t(K)];
        TotalDesHt += DesiredHts[size_t(K)];
      }
      SpreadOverRows(MinHts, J, Span, TotalMinHt, H);
      SpreadOverRows(DesiredHts, J, Span, TotalDesHt, Desired);
    }
  }
}

void THtmlTable::ShareRowHeights(const TRowNeeds& Needs, int AHeight) {
  const int N = int(Rows.size());
  const std::vector<int>& MinHts = Needs.MinHts;
  const std::vector<int>& DesiredHts = Needs.DesiredHts;
  const std::vector<bool>& SpecHts = Needs.SpecHts;
  int64_t TotalMinHt = 0, TotalDesHt = 0;
  int UnSpec = 0;
  for (int I = 0; I < N; ++I) {
    TotalMinHt += MinHts[size_t(I)];
    TotalDesHt += DesiredHts[size_t(I)];
    if (!SpecHts[size_t(I)]) ++UnSpec;
  }
  if (TotalMinHt >= AHeight) {
    Heights = MinHts;
  } else if (TotalDesHt < AHeight) {
    if (UnSpec > 0) {
      Heights = DesiredHts;
      const int64_t Extra = AHeight - TotalDesHt;
      const int Each = int(Extra / UnSpec);
      int LastUnSpec = N - 1;
      while (SpecHts[size_t(LastUnSpec)]) --LastUnSpec;
      for (int I = 0; I < N; ++I)
        if (!SpecHts[size_t(I)]) Heights[size_t(I)] += Each;
      Heights[size_t(LastUnSpec)] += int(Extra - int64_t(Each) * UnSpec);
    } else if (TotalDesHt > 0) {
      int64_t Given = 0;
      for (int I = 0; I < N - 1; ++I) {
        Heights[size_t(I)] = Round((long double)DesiredHts[size_t(I)] * AHeight / TotalDesHt);
        Given += Heights[size_t(I)];
      }
      Heights[size_t(N - 1)] = int(AHeight - Given);
    }
  } else {
    const long double F = (long double)(AHeight - TotalMinHt) / (TotalDesHt - TotalMinHt);
    int64_t Given = 0;
    for (int I = 0; I < N - 1; ++I) {
      Heights[size_t(I)] = MinHts[size_t(I)] + Round((DesiredHts[size_t(I)] - MinHts[size_t(I)]) * F);
      Given += Heights[size_t(I)];
    }
    Heights[size_t(N - 1)] = int(AHeight - Given);
  }
}

int TCellList::DrawLogicA(TCanvas& Canvas, const TIntArray& Widths, int Span, int CellSpacingHorz,
                          int /*CellSpacingVert*/, int AHeight, int Rows, int& Desired, bool& Spec, bool& More) {
  int Result = 0;
  Desired = 0;
  Spec = More = false;
  for (int I = 0; I < Count(); ++I) {
    TCellObjBase* E = Items[size_t(I)].get();
    if (!E || !E->GetCell() || E->FColSpan <= 0) continue;
    auto& Cell = static_cast<TCellObj&>(*E);
    int64_t Wd = 0;
    for (int K = I; K < std::min<int>(I + Cell.FColSpan, int(Widths.size())); ++K) Wd += Widths[size_t(K)];
    Cell.FWd = int(std::min<int64_t>(Wd, MaxLayoutPosition));
    if (Cell.FRowSpan == Span) {
      int GuessHt = 0;
      if (Cell.FSpecHt.VType == wtAbsolute)
        GuessHt = Cell.FSpecHt.Value;
      else if (Cell.FSpecHt.VType == wtPercent)
        GuessHt = Trunc((long double)AHeight * Cell.FSpecHt.Value / 1000);
      if (GuessHt == 0 && Rows == 1) GuessHt = AHeight;
      int Dummy = 0, ScrollWidth = 0;
      Cell.FVSize = Cell.FCell.DoLogic(Canvas, 0, std::max(0, Cell.FWd - Cell.FHzSpace - CellSpacingHorz),
                                        std::max(0, GuessHt - Cell.FVrSpace), 0, ScrollWidth, Dummy);
      Result = std::max(Result, SatAdd(Cell.FVSize, Cell.FVrSpace));
      if (Cell.FSpecHt.VType == wtAbsolute) {
        Result = std::max(Result, Cell.FSpecHt.Value);
        Spec = true;
      } else if (Cell.FSpecHt.VType == wtPercent) {
        Desired = std::max(Desired, GuessHt);
        Spec = true;
      }
    } else if (Cell.FRowSpan > Span) {
      More = true;
    }
  }
  Desired = std::max(Desired, Result);
  return Result;
}

void TCellObj::DrawLogic2(TCanvas& Canvas, int Y, int CellSpacingHorz, int CellSpacingVert, int& Curs) {
  if (FCell.Count() == 0) return;
  const int Free = FHt - FVSize - (FVrSpace + CellSpacingVert);
  switch (FVAlign) {
    case aTop: FYIndent = 0; break;
    case aMiddle: FYIndent = Free / 2; break;
    case aBaseline:
    case aBottom: FYIndent = Free; break;
    default: break;
  }
  int ScrollWidth = 0;
  FCell.DoLogic(Canvas, SatAdd(Y, CellSpacingVert + FPad.Top + FBrd.Top + FYIndent),
                 std::max(0, FWd - (FHzSpace + CellSpacingHorz)), std::max(0, FHt - FVrSpace - CellSpacingVert), 0,
                 ScrollWidth, Curs);
  // The background picture is fetched at the first layout.
  ThtDocument* D = FCell.FDocument;
  TBackground* B = FBackground.get();
  if (B && !B->Image && !B->Name.empty() && D && D->ShowImages && !D->IsMissing(B->Name)) {
    ThtImageTransparency Tr = itrNone;
    bool FromCache, Delay;
    B->Image = D->GetTheImage(B->Name, Tr, FromCache, Delay);
    if (!B->Image && Delay) D->AddMissing(B->Name, this);
    if (!B->Image && !Delay) B->Name.clear();  // none to be had
  }
}

// ---- Painting

int THtmlTable::Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager&, int X, int, int) {
  ThtDocument* D = FDocument;
  const int Result = SatAdd(YDraw, SectionHeight);
  if (!D) return Result;
  TNestGuard Nest(D);
  const int Y = YDraw + (Float ? VSpace : 0);
  DrawX = X;
  DrawRect = TRect{X, Y, X + TableWidth, Y + DrawHeight};
  const int64_t Top = int64_t(Y) - D->YOff;
  if (!D->Printing && !(ARect.Top <= Top + DrawHeight && Top < ARect.Bottom)) return Result;
  if (D->Printing && D->TableNestLevel == 1 && HeadOrFoot && Y < D->PageBottom &&
      (!D->PrintingTable || D->PrintingTable == this))
    DrawPaged(Canvas, ARect, X, Y);
  else
    DrawRows(Canvas, ARect, 0, int(Rows.size()) - 1, X, Y);
  return Result;
}

// A printed table that crosses page ends repeats its header rows at the top of every page and
// its footer rows at the bottom. The paginator draws each page in parts (header band, body,
// footer band) and this state says which part comes next and where it starts.
void THtmlTable::DrawPaged(TCanvas& Canvas, const TRect& ARect, int X, int YY) {
  ThtDocument& D = *FDocument;
  TTablePartRec& P = TablePartRec;
  int TopBorder = 0, BottomBorder = 0;
  if (auto* Block = dynamic_cast<TTableBlock*>(FOwnerBlock)) {
    TopBorder = Block->TableBorder ? BorderWidth : Block->MargArray[BorderTopWidth];
    BottomBorder = Block->TableBorder ? BorderWidth : Block->MargArray[BorderBottomWidth];
  }
  const int Spacing = CellSpacingVert / 2;
  const int Last = int(Rows.size()) - 1;
  auto PaintAll = [&] { DrawRows(Canvas, ARect, 0, Last, X, YY); };
  auto ScheduleNext = [&] {
    if (FootStartRow >= 0) {
      P.TablePart = DoFoot;
      P.PartStart = SatAdd(YY, FootOffset);
      P.PartHeight = std::max(2 * CellSpacingVert, CellSpacingVert + 1) + FootHeight + BottomBorder;
    } else if (HeaderRowCount > 0) {
      P.TablePart = DoHead;
      P.PartStart = YY - TopBorder;
      P.PartHeight = HeaderHeight + TopBorder;
    }
    D.TablePartRec = &P;
  };
  const bool FitsHere = int64_t(SectionHeight) + YY + BottomBorder < D.PageBottom;
  switch (P.TablePart) {
    case Normal: {
      D.PrintingTable = this;
      if (int64_t(SectionHeight) + BottomBorder <= int64_t(D.PageBottom) - YY) {
        PaintAll();
        D.PrintingTable = nullptr;
        return;
      }
      const size_t First = size_t(HeaderRowCount);
      const int64_t Needed = int64_t(HeaderHeight) + FootHeight + (First < Rows.size() ? Rows[First]->RowHeight : 0);
      if (int64_t(YY) - D.YOff > ARect.Top && YY + Needed > D.PageBottom && Needed < ARect.Height()) {
        // Not even the header, the footer and one body row fit: the table starts on the next page.
        if (YY + Spacing < D.PageBottom) {
          D.PageShortened = true;
          D.PageBottom = YY + Spacing;
        }
        return;
      }
      D.PageBottom = D.PageBottom - FootHeight - CellSpacingVert - BottomBorder - 5;
      PaintAll();
      BodyBreak = D.PageBottom;
      ScheduleNext();
      return;
    }
    case DoHead:
      DrawRows(Canvas, ARect, 0, HeaderRowCount - 1, X, YY);
      P.TablePart = DoBody1;
      P.PartStart = BodyBreak - 1;
      P.FootHeight = std::max(CellSpacingVert, 1) + FootHeight + BottomBorder;
      D.TablePartRec = &P;
      return;
    case DoBody1:
    case DoBody3:
      // After a footer band without a header the body goes on as after a header: the page's end
      // leaves room for the next footer band.
      if (FitsHere) {
        PaintAll();
        P.TablePart = Normal;
        return;
      }
      D.PageBottom = D.PageBottom - P.FootHeight + std::max(CellSpacingVert, 1) - BottomBorder;
      PaintAll();
      BodyBreak = D.PageBottom;
      ScheduleNext();
      return;
    case DoBody2: {
      if (FitsHere) {
        PaintAll();
        P.TablePart = Normal;
        D.PrintingTable = nullptr;
        return;
      }
      const int Remembered = D.PageBottom;
      PaintAll();
      BodyBreak = D.PageBottom;
      if (FootStartRow < 0) D.PageBottom = Remembered;
      ScheduleNext();
      return;
    }
    case DoFoot:
      DrawRows(Canvas, ARect, FootStartRow, Last, X, P.PartStart);
      if (HeaderRowCount == 0) {
        P.TablePart = DoBody3;
        P.PartStart = BodyBreak - 1;
        P.FootHeight = std::max(CellSpacingVert, 1) + FootHeight;
      } else {
        P.TablePart = DoHead;
        P.PartStart = YY - TopBorder;
        P.PartHeight = HeaderHeight + TopBorder;
      }
      D.TablePartRec = &P;
      return;
  }
}

int THtmlTable::DrawRows(TCanvas& Canvas, const TRect& ARect, int From, int To, int X, int Y) {
  for (int R = From; R <= To; ++R)
    Y = Rows[size_t(R)]->Draw(Canvas, *FDocument, ARect, Widths, X, Y, FDocument->YOff, CellSpacingHorz,
                              CellSpacingVert, BorderWidth > 0);
  return Y;
}

int TCellList::Draw(TCanvas& Canvas, ThtDocument& Document, const TRect& ARect, const TIntArray& Widths, int X, int Y,
                    int YOffset, int CellSpacingHorz, int CellSpacingVert, bool Border) {
  const int Result = SatAdd(Y, RowHeight);
  const int YO = Y - YOffset;
  const int Spacing = CellSpacingVert / 2;
  ThtDocument& D = Document;
  auto MovePageEnd = [&](int P) {
    if (P < D.PageBottom) {
      D.PageShortened = true;
      D.PageBottom = P;
    }
  };
  if (D.Printing) {
    if (BreakBefore && YO > ARect.Top) {
      MovePageEnd(Y + Spacing);
      return Result;
    }
    if (KeepIntact && YO > ARect.Top) {
      if (Y + RowSpanHeight > D.PageBottom && RowSpanHeight < ARect.Height()) {
        MovePageEnd(Y);
        return Result;
      }
      if (Y + RowHeight > D.PageBottom && RowHeight < ARect.Height()) {
        MovePageEnd(Y + Spacing);
        return Result;
      }
    }
    if (BreakAfter && ARect.Top + D.YOff < Y + RowHeight) MovePageEnd(Y + RowHeight + Spacing);
    // Short rows are never split across pages; taller ones are, and so is one that starts at the
    // top of a page too short for it, or it would never be printed.
    if (RowSpanHeight <= 100 && Y + RowSpanHeight > D.PageBottom && YO > ARect.Top && RowSpanHeight < ARect.Height()) {
      MovePageEnd(Y);
      return Result;
    }
  }
  if (int64_t(YO) + RowSpanHeight < ARect.Top || YO >= ARect.Bottom || (D.Printing && Y >= D.PageBottom)) return Result;
  int64_t XX = X;
  for (int I = 0; I < Count(); ++I) {
    TCellObjBase* E = Items[size_t(I)].get();
    if (E && E->GetCell() && E->FColSpan > 0 && E->FRowSpan > 0)
      static_cast<TCellObj&>(*E).Draw(Canvas, ARect, int(std::clamp<int64_t>(XX, INT32_MIN / 2, INT32_MAX / 2)), Y,
                                      CellSpacingHorz, CellSpacingVert, Border);
    if (I < int(Widths.size())) XX += Widths[size_t(I)];
  }
  return Result;
}

void TCellObj::Draw(TCanvas& Canvas, const TRect& ARect, int X, int Y, int CellSpacingHorz, int CellSpacingVert,
                    bool Border) {
  ThtDocument* D = FCell.FDocument;
  if (!D) return;
  const int YO = Y - D->YOff;
  const TRect BorderBox{X + CellSpacingHorz, YO + CellSpacingVert, X + FWd, YO + FHt};
  const TRect Padding{BorderBox.Left + FBrd.Left, BorderBox.Top + FBrd.Top, BorderBox.Right - FBrd.Right,
                      BorderBox.Bottom - FBrd.Bottom};
  FCell.MyRect = BorderBox;
  if (BorderBox.Top > ARect.Bottom) return;

  const int FT = std::max(Padding.Top, ARect.Top - 2);
  const int IH = std::min(Padding.Bottom - FT, ARect.Bottom - FT);
  // On paper cell backgrounds are printed only when the user asks for them.
  const bool Backgrounds = !D->Printing || D->PrintTableBackground;
  const bool UseImage = BGImage() && D->ShowImages && Backgrounds;
  // Hovered, the cell takes its own hovered colours, else the row's background when it has none.
  bool BkGnd = FCell.BkGnd;
  TColor BkColor = FCell.BkColor;
  ThtColorArray BorderColors = FBorderColors;
  if (FHover && !D->Printing) {
    const THoverLook* Own = FHover->Own ? &*FHover->Own : nullptr;
    const THoverLook* Row = FHover->Row;
    TColor Hovered = clNone;
    if (Own && Own->Now().Background != Own->Normal.Background)
      Hovered = Own->Now().Background;
    else if (Row && !FHover->OwnBackground && Row->Now().Background != Row->Normal.Background)
      Hovered = Row->Now().Background;
    if (Hovered != clNone) {
      BkGnd = true;
      BkColor = Hovered;
    }
    if (Own)
      for (int Side = 0; Side < 4; ++Side)
        BorderColors[size_t(Side)] = Own->PickBorder(BorderColors[size_t(Side)], Side);
  }
  if (BkGnd && Backgrounds && !D->NoOutput && !(D->Printing && UseImage)) {
    TRect Fill{Padding.Left, FT, Padding.Right, FT + IH};
    if (!FHasBorderStyle) {
      // Without a border of its own the background reaches under the border the table drew.
      if (FBorderWidthSides & 1) --Fill.Left;
      if (FBorderWidthSides & 2) --Fill.Top;
      if (FBorderWidthSides & 4) ++Fill.Right;
      if (FBorderWidthSides & 8) ++Fill.Bottom;
    } else if (Border) {
      Fill = TRect{Fill.Left - 1, Fill.Top - 1, Fill.Right + 1, Fill.Bottom + 1};
    }
    if (Fill.Bottom > Fill.Top && Fill.Right > Fill.Left) {
      Canvas.SetBrush(TBrush{BkColor, bsSolid});
      Canvas.FillRect(Fill);
    }
  }
  if (UseImage && IH > 0 && !D->NoOutput) {
    try {
      // The picture covers the padding box, drawn where the box is being painted.
      FBackground->Painter.Paint(Canvas, *FBackground->Image, FBackground->PRec, Padding,
                                 TRect{Padding.Left, FT, Padding.Right, FT + IH});
    } catch (const EhtException&) {
      // A picture that fails to draw leaves the cell's colour.
    }
  }

  const bool Near = YO < ARect.Bottom + 200 && YO + FHt >= -199;
  const bool HasContent = FCell.Count() > 0;
  if (Near && HasContent) {
    std::optional<TRegion> SavedClip;
    if (FHideOverflow) {
      if (Canvas.HasClip()) SavedClip = Canvas.ClipRegion();
      Canvas.IntersectClipRect(BorderBox);
    }
    struct TClipRestore {
      TCanvas& C;
      bool Active;
      std::optional<TRegion>& Saved;
      ~TClipRestore() {
        if (Active) C.SelectClipRegion(Saved ? &*Saved : nullptr);
      }
    } Restore{Canvas, FHideOverflow, SavedClip};
    try {
      FCell.Draw(Canvas, ARect, FWd - FHzSpace - CellSpacingHorz, X + CellSpacingHorz + FBrd.Left + FPad.Left, Y, 0,
                  0);
    } catch (const EhtException&) {
      // A cell that fails to paint leaves the rest of the table painted.
    }
  }
  FCell.DrawYY = Y;
  if (Near && (HasContent || FShowEmptyCells) && !D->NoOutput) {
    const ThtBorderStyleArray S =
        htStyles(ThtBorderStyle(FBorderStyles[0]), ThtBorderStyle(FBorderStyles[1]), ThtBorderStyle(FBorderStyles[2]),
                 ThtBorderStyle(FBorderStyles[3]));
    DrawBorder(Canvas, BorderBox, Padding, BorderColors, S, BkGnd ? BkColor : clNone, D->Printing, D->FStyleElements);
  }
}

// ---- Hit tests, search and copy

TCellObj* THtmlTable::CellAt(int X, int Y, int& ContentLeft) const {
  if (Y < ContentTop || Y >= ContentBot || X < DrawX || X > DrawX + TableWidth) return nullptr;
  TCellObj* Found = nullptr;
  ForEachCellWithLeft([&](TCellObj& Cell, int64_t XX) {
    const int Top = Cell.FCell.DrawYY;
    if (!(X >= XX && X < XX + Cell.FWd && Y >= Top && Y < int64_t(Top) + Cell.FHt)) return false;
    ContentLeft = ContentLeftOf(Cell, XX);
    Found = &Cell;
    return true;
  });
  return Found;
}

ThtguResultType THtmlTable::GetURL(TCanvas& Canvas, int X, int Y, TUrlTarget& UrlTarg, TFormControlObj*& FormControl,
                                   ThtString& ATitle) {
  int Left = 0;
  TCellObj* Cell = CellAt(X, Y, Left);
  if (!Cell) return 0;
  TCellObjCell& C = Cell->FCell;
  ThtguResultType R = C.GetURL(Canvas, X - Left, Y, UrlTarg, FormControl, ATitle);
  if (Cell->FHover && FDocument) {
    if (Cell->FHover->Own) FDocument->HoverHits.push_back(&*Cell->FHover->Own);
    if (Cell->FHover->Row) FDocument->HoverHits.push_back(Cell->FHover->Row);
  }
  // The cell's own title and link answer over its whole border box where its content does not.
  const int YOff = FDocument ? FDocument->YOff : 0;
  if (X >= C.MyRect.Left && X < C.MyRect.Right && Y - YOff >= C.MyRect.Top && Y - YOff < C.MyRect.Bottom) {
    if (!(R & guTitle) && !C.Title().empty()) {
      ATitle = C.Title();
      R |= guTitle;
    }
    if (!(R & guUrl) && !C.Url().empty()) {
      UrlTarg.Clear();
      UrlTarg.Url = C.Url();
      UrlTarg.Target = C.Target();
      R |= guUrl;
    }
  }
  return R;
}

bool THtmlTable::PtInObject(int X, int Y, TSectionBase*& Obj, int& IX, int& IY) {
  int Left = 0;
  if (TCellObj* Cell = CellAt(X, Y, Left)) return Cell->FCell.PtInObject(X - Left, Y, Obj, IX, IY);
  return TSectionBase::PtInObject(X, Y, Obj, IX, IY);
}

int THtmlTable::FindCursor(TCanvas& Canvas, int X, int Y, int& XR, int& YR, int& CaretHt, bool& Intext) {
  int Left = 0;
  TCellObj* Cell = CellAt(X, Y, Left);
  if (!Cell) return -1;
  const int P = Cell->FCell.FindCursor(Canvas, X - Left, Y, XR, YR, CaretHt, Intext);
  if (P >= 0) XR += Left;
  return P;
}

bool THtmlTable::CursorToXY(TCanvas& Canvas, int Cursor, int& X, int& Y) {
  if (Cursor < StartCurs || Cursor >= StartCurs + Len) return false;
  return ForEachCellWithLeft([&](TCellObj& Cell, int64_t XX) {
    if (!Cell.FCell.CursorToXY(Canvas, Cursor, X, Y)) return false;
    X += ContentLeftOf(Cell, XX);
    return true;
  });
}

int THtmlTable::FindString(int From, const ThtString& ToFind, bool MatchCase) {
  int Found = -1;
  ForEachCellUntil([&](TCellObj& C) { return (Found = C.FCell.FindString(From, ToFind, MatchCase)) >= 0; });
  return Found;
}

int THtmlTable::FindStringR(int From, const ThtString& ToFind, bool MatchCase) {
  for (auto R = Rows.rbegin(); R != Rows.rend(); ++R)
    for (auto E = (*R)->Items.rbegin(); E != (*R)->Items.rend(); ++E)
      if (*E && (*E)->GetCell())
        if (int P = (*E)->GetCell()->FindStringR(From, ToFind, MatchCase); P >= 0) return P;
  return -1;
}

int THtmlTable::FindDocPos(int SourcePos, bool Prev) {
  if (Prev) {
    for (auto R = Rows.rbegin(); R != Rows.rend(); ++R)
      for (auto E = (*R)->Items.rbegin(); E != (*R)->Items.rend(); ++E)
        if (*E && (*E)->GetCell())
          if (int P = (*E)->GetCell()->FindDocPos(SourcePos, true); P >= 0) return P;
    return -1;
  }
  int Found = -1;
  ForEachCellUntil([&](TCellObj& C) { return (Found = C.FCell.FindDocPos(SourcePos, false)) >= 0; });
  return Found;
}

int THtmlTable::FindSourcePos(int DocPos) {
  int Found = -1;
  ForEachCellUntil([&](TCellObj& C) { return (Found = C.FCell.FindSourcePos(DocPos)) >= 0; });
  return Found;
}

bool THtmlTable::GetChAtPos(int Pos, ThtChar& Ch, TSectionBase*& Obj) {
  Ch = 0;
  Obj = nullptr;
  if (Pos < StartCurs || Pos >= StartCurs + Len) return false;
  bool Found = false;
  ForEachCellUntil([&](TCellObj& C) { return Found = C.FCell.GetChAtPos(Pos, Ch, Obj); });
  return Found;
}

void THtmlTable::CopyToClipboard() {
  ForEachCell([](TCellObj& C) { C.FCell.CopyToClipboard(); });
}

void THtmlTable::AddSectionsToList() {
  TSectionBase::AddSectionsToList();
  ForEachCell([](TCellObj& C) { C.FCell.AddSectionsToList(); });
}

}  // namespace quillon
