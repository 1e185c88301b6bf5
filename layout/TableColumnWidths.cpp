// Column widths: the minimum/maximum pass, which gives every column a minimum, a maximum, a
// percentage, a relative weight and a width type, and the final distribution for the width the
// table may take. The rounding of every step is part of the result: MulDiv rounds half away from
// zero and answers -1 for a zero divisor, and the leftmost column of a walk takes the remainder.
#include <algorithm>
#include <array>
#include <map>

#include "input/HtmlMath.h"
#include "layout/Document.h"
#include "layout/Table.h"

namespace quillon {

namespace {

// Column widths stay 32-bit; the sums and running totals of thousands of columns are taken in 64
// bits and held to the 32-bit range where they are stored.
int SatInt(int64_t V) { return V > INT32_MAX ? INT32_MAX : (V < INT32_MIN ? INT32_MIN : int(V)); }
void AddTo(int& W, int64_t A) { W = SatInt(int64_t(W) + A); }

int Sum(const TIntArray& A, int StartIndex, int EndIndex) {
  int64_t S = 0;
  for (int I = StartIndex; I <= EndIndex; ++I) S += A[size_t(I)];
  return SatInt(S);
}
int Sum(const TIntArray& A) { return Sum(A, 0, int(A.size()) - 1); }

TIntArray SubArray(const TIntArray& A, const TIntArray& B) {
  TIntArray R = A;
  for (size_t I = 0; I < std::min(A.size(), B.size()); ++I) R[I] -= B[I];
  return R;
}

using TCounts = std::array<int, 4>;

TCounts CountsPerType(const TWidthTypeArray& Types, int StartIndex, int EndIndex) {
  TCounts C{};
  for (int I = StartIndex; I <= EndIndex; ++I) ++C[size_t(Types[size_t(I)])];
  return C;
}

int SumOfType(TWidthType T, const TWidthTypeArray& Types, const TIntArray& Values, int StartIndex, int EndIndex) {
  int64_t S = 0;
  for (int I = StartIndex; I <= EndIndex; ++I)
    if (Types[size_t(I)] == T) S += Values[size_t(I)];
  return SatInt(S);
}

int SumOfNotType(TWidthType T, const TWidthTypeArray& Types, const TIntArray& Values, int StartIndex, int EndIndex) {
  int64_t S = 0;
  for (int I = StartIndex; I <= EndIndex; ++I)
    if (Types[size_t(I)] != T) S += Values[size_t(I)];
  return SatInt(S);
}

// Precedence: absolute over percent over relative over none.
void UpdateColumnSpec(TWidthType& Old, TWidthType New) {
  switch (New) {
    case wtAbsolute: Old = wtAbsolute; break;
    case wtPercent:
      if (Old == wtNone || Old == wtRelative) Old = wtPercent;
      break;
    case wtRelative:
      if (Old == wtNone) Old = wtRelative;
      break;
    case wtNone: break;
  }
}

void MaxOfMinAndMax(TIntArray& MaxWidths, const TIntArray& MinWidths, int StartIndex, int EndIndex) {
  for (int I = StartIndex; I <= EndIndex; ++I)
    MaxWidths[size_t(I)] = std::max(MaxWidths[size_t(I)], MinWidths[size_t(I)]);
}

}  // namespace

// ---- Distribution primitives

void THtmlTable::IncreaseWidthsEvenly(TWidthType WidthType, TIntArray& W, int StartIndex, int EndIndex, int Required,
                                      int Spanned, int Count) {
  int64_t Remaining = Required;
  for (int I = EndIndex; I >= StartIndex; --I) {
    if (ColumnSpecs[size_t(I)] != WidthType) continue;
    if (Count < 2) {
      W[size_t(I)] = SatInt(Remaining);
      return;
    }
    W[size_t(I)] = MulDiv(W[size_t(I)], Required, Spanned);
    Remaining -= W[size_t(I)];
    --Count;
  }
}

void THtmlTable::IncreaseWidthsByWidth(TWidthType WidthType, TIntArray& W, int StartIndex, int EndIndex, int Required,
                                       int Spanned, int Count) {
  int64_t OldWidth = 0, NewWidth = 0;
  for (int I = EndIndex; I >= StartIndex; --I) {
    if (ColumnSpecs[size_t(I)] != WidthType) continue;
    if (Count < 2) {
      W[size_t(I)] = SatInt(Required - NewWidth);
      return;
    }
    OldWidth += W[size_t(I)];
    W[size_t(I)] = SatInt(MulDiv(SatInt(OldWidth), Required, Spanned) - NewWidth);
    NewWidth += W[size_t(I)];
    --Count;
  }
}

void THtmlTable::IncreaseWidthsByPercentage(TIntArray& W, int StartIndex, int EndIndex, int Required, int Spanned,
                                            int Percent, int Count) {
  const int Excess = SatInt(int64_t(Required) - Spanned);
  int64_t AddedPercent = 0, AddedExcess = 0;
  for (int I = EndIndex; I >= StartIndex; --I) {
    if (ColumnSpecs[size_t(I)] != wtPercent) continue;
    if (Count < 2) {
      AddTo(W[size_t(I)], Excess - AddedExcess);
      return;
    }
    AddedPercent += Percents[size_t(I)];
    const int64_t Add = MulDiv(Excess, SatInt(AddedPercent), Percent) - AddedExcess;
    AddTo(W[size_t(I)], Add);
    AddedExcess += Add;
    --Count;
  }
}

void THtmlTable::IncreaseWidthsByMinMaxDelta(TWidthType WidthType, TIntArray& W, int StartIndex, int EndIndex,
                                             int Excess, int DeltaWidth, int Count, const TIntArray& Deltas) {
  int64_t AddedDelta = 0, AddedExcess = 0;
  for (int I = EndIndex; I >= StartIndex; --I) {
    if (ColumnSpecs[size_t(I)] != WidthType) continue;
    if (Count < 2) {
      if (WidthType == wtNone) {
        // What the columns' slack cannot take goes to the unspecified columns in proportion to
        // their maximum widths.
        int64_t WidthSum = 0;
        for (int K = StartIndex; K <= EndIndex; ++K)
          if (ColumnSpecs[size_t(K)] == wtNone) WidthSum += int64_t(W[size_t(K)]) + Deltas[size_t(K)];
        const int64_t Remaining = Excess - AddedExcess - DeltaWidth;
        if (Remaining > 0 && WidthSum > 0) {
          for (int K = EndIndex; K > StartIndex; --K) {
            if (ColumnSpecs[size_t(K)] != wtNone) continue;
            // The product of two 32-bit values fits in 64 bits; its quotient by the sum of which
            // it is one part fits in 32.
            const int64_t Add = (int64_t(W[size_t(K)]) + Deltas[size_t(K)]) * Remaining / WidthSum;
            AddTo(W[size_t(K)], Add);
            AddedExcess += Add;
          }
        }
      }
      AddTo(W[size_t(I)], Excess - AddedExcess);
      return;
    }
    AddedDelta += Deltas[size_t(I)];
    const int64_t Add = MulDiv(Excess, SatInt(AddedDelta), DeltaWidth) - AddedExcess;
    AddTo(W[size_t(I)], Add);
    AddedExcess += Add;
    --Count;
  }
}

void THtmlTable::IncreaseWidthsRelatively(TIntArray& W, int StartIndex, int EndIndex, int Required, int SpannedMultis,
                                          bool ExactRelation) {
  double Factor = 0;
  int Count = 0;
  int64_t Req = Required;
  for (int I = EndIndex; I >= StartIndex; --I) {
    if (ColumnSpecs[size_t(I)] != wtRelative) continue;
    if (Multis[size_t(I)] < 1) {
      Req -= W[size_t(I)];
    } else {
      ++Count;
      if (ExactRelation) Factor = std::max(Factor, double(W[size_t(I)]) / Multis[size_t(I)]);
    }
  }
  if (SpannedMultis != 0) Factor = std::max(Factor, double(Req) / SpannedMultis);
  Req = std::min<int64_t>(Req, Trunc((long double)SpannedMultis * Factor));
  int64_t AddedMulti = 0, AddedWidth = 0;
  for (int I = EndIndex; I >= StartIndex; --I) {
    if (ColumnSpecs[size_t(I)] != wtRelative || Multis[size_t(I)] <= 0) continue;
    if (Count <= 1) {
      W[size_t(I)] = SatInt(Req - AddedWidth);
      return;
    }
    AddedMulti += Multis[size_t(I)];
    W[size_t(I)] = SatInt(Trunc((long double)AddedMulti * Factor) - AddedWidth);
    AddedWidth += W[size_t(I)];
    --Count;
  }
}

void THtmlTable::UpdateRelativeWidths(TIntArray& W, int StartIndex, int EndIndex) {
  int Factor = 100, Count = 0;
  int64_t Multi = 0;
  for (int I = StartIndex; I <= EndIndex; ++I) {
    if (ColumnSpecs[size_t(I)] != wtRelative || Multis[size_t(I)] <= 0) continue;
    Factor = std::max(Factor, MulDiv(W[size_t(I)], 100, Multis[size_t(I)]));
    Multi += Multis[size_t(I)];
    ++Count;
  }
  if (Count == 0) return;
  const int Required = MulDiv(Factor, SatInt(Multi), 100);
  int64_t AddedMulti = 0, AddedWidth = 0;
  for (int I = EndIndex; I >= StartIndex; --I) {
    if (ColumnSpecs[size_t(I)] != wtRelative || Multis[size_t(I)] <= 0) continue;
    if (Count <= 1) {
      W[size_t(I)] = SatInt(Required - AddedWidth);
      return;
    }
    AddedMulti += Multis[size_t(I)];
    W[size_t(I)] = SatInt(MulDiv(SatInt(AddedMulti), Factor, 100) - AddedWidth);
    AddedWidth += W[size_t(I)];
    --Count;
  }
}

void THtmlTable::IncreaseWidths(TWidthType WidthType, int MinWidth, int NewWidth, int Count) {
  const TIntArray Deltas = SubArray(MaxWidths, MinWidths);
  const int D = SumOfType(WidthType, ColumnSpecs, Deltas, 0, NumCols - 1);
  if (D != 0) {
    // Up to the columns' preferred widths, each grows by its share of the room between its
    // narrowest and its preferred width; past them, the rest is shared as among columns that all
    // have their preferred widths, in proportion to those, as browsers share it.
    int64_t ToMax = 0;
    for (int I = 0; I < NumCols; ++I)
      if (ColumnSpecs[size_t(I)] == WidthType) ToMax += std::max(0, MaxWidths[size_t(I)] - Widths[size_t(I)]);
    if (ToMax <= 0 || int64_t(NewWidth) - MinWidth < ToMax) {
      IncreaseWidthsByMinMaxDelta(WidthType, Widths, 0, NumCols - 1, NewWidth - MinWidth, D, Count, Deltas);
      return;
    }
    for (int I = 0; I < NumCols; ++I)
      if (ColumnSpecs[size_t(I)] == WidthType) Widths[size_t(I)] = std::max(Widths[size_t(I)], MaxWidths[size_t(I)]);
    MinWidth = SatInt(int64_t(MinWidth) + ToMax);
    if (MinWidth >= NewWidth) return;
  }
  // Shared in proportion to the cells' boxes: the spacing each column holds takes no part in the
  // proportion, as in browsers.
  const int Spacing = std::max(0, CellSpacingHorz);
  TIntArray Boxes = Widths;
  for (int I = 0; I < NumCols; ++I)
    if (ColumnSpecs[size_t(I)] == WidthType) Boxes[size_t(I)] = std::max(0, Widths[size_t(I)] - Spacing);
  const int S = SumOfType(WidthType, ColumnSpecs, Boxes, 0, NumCols - 1);
  if (S <= 0) {
    const int All = SumOfType(WidthType, ColumnSpecs, Widths, 0, NumCols - 1);
    IncreaseWidthsByWidth(WidthType, Widths, 0, NumCols - 1, NewWidth - MinWidth + All, All, Count);
    return;
  }
  const TIntArray Before = Boxes;
  IncreaseWidthsByWidth(WidthType, Boxes, 0, NumCols - 1, NewWidth - MinWidth + S, S, Count);
  for (int I = 0; I < NumCols; ++I)
    if (ColumnSpecs[size_t(I)] == WidthType) Widths[size_t(I)] += Boxes[size_t(I)] - Before[size_t(I)];
}

// ---- The minimum/maximum pass

void THtmlTable::GetMinMaxWidths(TCanvas& Canvas, int /*TheWidth*/) {
  Initialize();
  const bool InPass = FDocument && FDocument->InDoLogic;
  if (InPass && FMinMaxCycle == FDocument->CycleNumber) return;
  int MultiCount = 0;
  // A column holds the spacing to its left even where only spanning cells cross it, as browsers
  // keep it, so no column is narrower than that.
  const int Spacing = std::max(0, CellSpacingHorz);
  for (int C = 0; C < NumCols; ++C) {
    MinWidths[size_t(C)] = MaxWidths[size_t(C)] = Spacing;
    Percents[size_t(C)] = Multis[size_t(C)] = 0;
    if (C < int(FColSpecs.size())) {
      const TSpecWidth& S = FColSpecs[size_t(C)].FWidth;
      ColumnSpecs[size_t(C)] = S.VType;
      switch (S.VType) {
        // A column element gives the width of the cells' boxes; the column holds their spacing too,
        // as it does for a width a cell gives.
        case wtAbsolute:
          MinWidths[size_t(C)] = MaxWidths[size_t(C)] = std::max(0, SatAdd(S.Value, CellSpacingHorz));
          break;
        case wtPercent: Percents[size_t(C)] = S.Value; break;
        case wtRelative:
          Multis[size_t(C)] = S.Value;
          if (S.Value > 0) ++MultiCount;
          break;
        case wtNone: break;
      }
    }
  }

  // Cells are taken span by span, narrow spans first, each span in row and column order. Only
  // the spans present are visited, and each cell once: the order is the same as stepping
  // through every span and every row, without the cost of rows that hold no cell of the span.
  std::map<int, std::vector<std::pair<int, int>>> BySpan;  // span -> (row, column)
  for (int J = 0; J < int(Rows.size()); ++J) {
    const TCellList& Row = *Rows[size_t(J)];
    for (int I = 0; I < Row.Count(); ++I) {
      const TCellObjBase* E = Row[I];
      if (E && E->FColSpan > 0 && E->GetCell()) BySpan[E->FColSpan].emplace_back(J, I);
    }
  }
  for (auto& [Span, Places] : BySpan) {
    for (auto [J, I] : Places) {
      auto& Cell = static_cast<TCellObj&>(*(*Rows[size_t(J)])[I]);
      int CellMin = 0, CellMax = 0;
      Cell.FCell.MinMaxWidth(Canvas, CellMin, CellMax);
      const TWidthType CellSpec = Cell.FSpecWd.VType;
      int CellPercent = 0, CellRel = 0;
      switch (CellSpec) {
        case wtAbsolute: CellMax = std::max(CellMin, Cell.FSpecWd.Value); break;
        case wtPercent: CellPercent = Cell.FSpecWd.Value; break;
        case wtRelative: CellRel = Cell.FSpecWd.Value; break;
        case wtNone: break;
      }
      CellMin = SatAdd(CellMin, CellSpacingHorz + Cell.FHzSpace);
      CellMax = SatAdd(CellMax, CellSpacingHorz + Cell.FHzSpace);
      if (Span == 1) {
        const size_t C = size_t(I);
        MinWidths[C] = std::max(MinWidths[C], CellMin);
        MaxWidths[C] = std::max(MaxWidths[C], CellMax);
        Percents[C] = std::max(Percents[C], CellPercent);
        Multis[C] = std::max(Multis[C], CellRel);
        UpdateColumnSpec(ColumnSpecs[C], CellSpec);
        continue;
      }
      const int EndIndex = I + Span - 1;
      if (EndIndex >= NumCols) continue;
      DistributeSpanningCell(I, EndIndex, CellMin, CellMax, CellPercent);
    }
  }
  if (MultiCount > 0) {
    UpdateRelativeWidths(MinWidths, 0, NumCols - 1);
    UpdateRelativeWidths(MaxWidths, 0, NumCols - 1);
  }
  FMinMaxCycle = InPass ? FDocument->CycleNumber : -1;
}

void THtmlTable::DistributeSpanningCell(int I, int EndIndex, int CellMin, int CellMax, int CellPercent) {
  const int SpannedMin = Sum(MinWidths, I, EndIndex);
  const int SpannedMax = Sum(MaxWidths, I, EndIndex);
  const TCounts Counts = CountsPerType(ColumnSpecs, I, EndIndex);
  const int SpannedPercents = SumOfType(wtPercent, ColumnSpecs, Percents, I, EndIndex);
  // What the cell asks for beyond the percentages there are goes to the columns without one of
  // their own (unspecified ones, and ones such a cell made percentage columns in an earlier pass):
  // equally, the leftmost taking what division leaves, as browsers share it; also where the
  // columns are wide enough for the cell already.
  std::vector<int> Free;  // right to left
  if (CellPercent > SpannedPercents)
    for (int K = EndIndex; K >= I; --K)
      if ((ColumnSpecs[size_t(K)] == wtNone || ColumnSpecs[size_t(K)] == wtPercent) && Percents[size_t(K)] == 0)
        Free.push_back(K);
  if (!Free.empty()) {
    const int Rest = CellPercent - SpannedPercents, Each = Rest / int(Free.size());
    for (int K : Free) Percents[size_t(K)] = Each;
    Percents[size_t(Free.back())] += Rest - Each * int(Free.size());
  }
  auto MarkPercent = [&] {
    for (int K : Free) ColumnSpecs[size_t(K)] = wtPercent;
  };
  if (CellMin <= SpannedMin && CellMax <= SpannedMax) {
    MarkPercent();
    return;
  }

  auto EvenlyFor = [&](TWidthType T) {
    if (CellMin > SpannedMin) {
      const int Other = SumOfNotType(T, ColumnSpecs, MinWidths, I, EndIndex);
      IncreaseWidthsEvenly(T, MinWidths, I, EndIndex, CellMin - Other, SpannedMin - Other, Counts[T]);
    }
    if (CellMax > SpannedMax) {
      const int Other = SumOfNotType(T, ColumnSpecs, MaxWidths, I, EndIndex);
      IncreaseWidthsEvenly(T, MaxWidths, I, EndIndex, CellMax - Other, SpannedMax - Other, Counts[T]);
    }
    MaxOfMinAndMax(MaxWidths, MinWidths, I, EndIndex);
  };
  auto ByMinMaxDeltaFor = [&](TWidthType T) {
    const TIntArray Deltas = SubArray(MaxWidths, MinWidths);
    if (CellMin > SpannedMin)
      IncreaseWidthsByMinMaxDelta(T, MinWidths, I, EndIndex, CellMin - SpannedMin, SpannedMax - SpannedMin, Counts[T],
                                  Deltas);
    if (CellMax > SpannedMax)
      IncreaseWidthsByMinMaxDelta(T, MaxWidths, I, EndIndex, CellMax - SpannedMax, SpannedMax - SpannedMin, Counts[T],
                                  Deltas);
    MaxOfMinAndMax(MaxWidths, MinWidths, I, EndIndex);
  };

  if (CellPercent > 0 && CellPercent < SpannedPercents) return;
  if (Counts[wtNone] > 0) {
    EvenlyFor(wtNone);
  } else if (Counts[wtRelative] > 0) {
    const int SpannedMultis = SumOfType(wtRelative, ColumnSpecs, Multis, I, EndIndex);
    if (SpannedMultis >= 1) {
      if (CellMin > SpannedMin) IncreaseWidthsRelatively(MinWidths, I, EndIndex, CellMin, SpannedMultis, true);
      if (CellMax > SpannedMax) IncreaseWidthsRelatively(MaxWidths, I, EndIndex, CellMax, SpannedMultis, true);
    } else if (SpannedMax > SpannedMin) {
      ByMinMaxDeltaFor(wtRelative);
    } else {
      EvenlyFor(wtRelative);
    }
  } else if (Counts[wtPercent] > 0) {
    if (SpannedMax > SpannedMin) {
      ByMinMaxDeltaFor(wtPercent);
    } else {
      const int SpannedPercents = SumOfType(wtPercent, ColumnSpecs, Percents, I, EndIndex);
      if (SpannedPercents >= 1) {
        if (CellMin > SpannedMin)
          IncreaseWidthsByPercentage(MinWidths, I, EndIndex, CellMin, SpannedMin, SpannedPercents, Counts[wtPercent]);
        if (CellMax > SpannedMax)
          IncreaseWidthsByPercentage(MaxWidths, I, EndIndex, CellMax, SpannedMax, SpannedPercents, Counts[wtPercent]);
      } else {
        EvenlyFor(wtPercent);
      }
    }
  } else if (CellMin > SpannedMin && SpannedMax > 0) {
    // Only fixed columns: the cell's minimum is shared in proportion to their widths, as its
    // maximum is. Shared by their minimums instead, a column could take the larger of two unlike
    // shares and the table come out wider than the cell needs.
    TIntArray Share = MaxWidths;
    IncreaseWidthsEvenly(wtAbsolute, Share, I, EndIndex, CellMin, SpannedMax, Counts[wtAbsolute]);
    for (int K = I; K <= EndIndex; ++K) MinWidths[size_t(K)] = std::max(MinWidths[size_t(K)], Share[size_t(K)]);
    if (CellMax > SpannedMax)
      IncreaseWidthsEvenly(wtAbsolute, MaxWidths, I, EndIndex, CellMax, SpannedMax, Counts[wtAbsolute]);
    MaxOfMinAndMax(MaxWidths, MinWidths, I, EndIndex);
  } else {
    EvenlyFor(wtAbsolute);
  }
  MarkPercent();
}

void THtmlTable::MinMaxWidth(TCanvas& Canvas, int& Min, int& Max) {
  Initialize();
  GetMinMaxWidths(Canvas, tblWidthAttr);
  Min = std::max(SatAdd(Sum(MinWidths), CellSpacingHorz), tblWidthAttr);
  Max = std::max(SatAdd(Sum(MaxWidths), CellSpacingHorz), tblWidthAttr);
}

// ---- The final distribution

int THtmlTable::FindTableWidth(TCanvas& Canvas, TIndentManager& IMgr, int Y) {
  const bool Specified = tblWidthAttr > 0;
  int NewWidth = Specified ? tblWidthAttr : IMgr.RightSide(Y) - IMgr.LeftIndent(Y);
  NewWidth -= CellSpacingHorz;

  Initialize();
  GetMinMaxWidths(Canvas, NewWidth);
  const int MinWidth = Sum(MinWidths);
  const int MaxWidth = Sum(MaxWidths);
  auto Result = [&] { return SatAdd(Sum(Widths), CellSpacingHorz); };

  if (MinWidth > NewWidth) {
    Widths = MinWidths;  // the table overflows
    return Result();
  }
  int PercentCount = 0, PercentAbove0Count = 0, AbsoluteCount = 0;
  Widths = MinWidths;
  for (int I = 0; I < NumCols; ++I) {
    switch (ColumnSpecs[size_t(I)]) {
      case wtPercent:
        ++PercentCount;
        if (Percents[size_t(I)] > 0) ++PercentAbove0Count;
        break;
      case wtAbsolute:
        Widths[size_t(I)] = MaxWidths[size_t(I)];
        ++AbsoluteCount;
        break;
      default: break;
    }
  }
  int W = Sum(Widths);
  if (W > NewWidth) {
    // Absolute columns give back width in proportion to their slack.
    IncreaseWidths(wtAbsolute, W, NewWidth, AbsoluteCount);
    return Result();
  }

  if (PercentAbove0Count > 0 && NewWidth > 0) {
    const int SpecPercent = std::max(Sum(Percents), 1000);
    TIntArray PercentDeltas(size_t(NumCols), 0);
    int Count = 0;
    int64_t PercentSum = 0;
    for (int I = 0; I < NumCols; ++I) {
      if (ColumnSpecs[size_t(I)] != wtPercent) continue;
      const int D =
          int(Trunc((double(Percents[size_t(I)]) / SpecPercent - double(MinWidths[size_t(I)]) / NewWidth) * 1000));
      if (D > 0) {
        PercentDeltas[size_t(I)] = D;
        ++Count;
        PercentSum += D;
      }
    }
    const int Percent = SatInt(PercentSum);
    const int Excess = NewWidth - MinWidth;
    int64_t AddedPercent = 0, AddedExcess = 0;
    for (int I = NumCols - 1; I >= 0; --I) {
      if (ColumnSpecs[size_t(I)] != wtPercent || PercentDeltas[size_t(I)] <= 0) continue;
      const int MaxColWidth = MulDiv(NewWidth, Percents[size_t(I)], SpecPercent);
      if (Count < 2) {
        Widths[size_t(I)] = SatInt(std::min<int64_t>(Widths[size_t(I)] + Excess - AddedExcess, MaxColWidth));
        break;
      }
      AddedPercent += PercentDeltas[size_t(I)];
      const int64_t Add = MulDiv(Excess, SatInt(AddedPercent), Percent) - AddedExcess;
      Widths[size_t(I)] = SatInt(std::min<int64_t>(Widths[size_t(I)] + Add, MaxColWidth));
      AddedExcess += Add;
      --Count;
    }
  }

  W = Sum(Widths);
  if (W > NewWidth) {
    IncreaseWidths(wtPercent, W, NewWidth, PercentCount);
    return Result();
  }
  if (!Specified && MaxWidth <= NewWidth) {
    Widths = MaxWidths;  // an automatic width: the natural one
    return Result();
  }
  if (W < NewWidth) {
    const TCounts Counts = CountsPerType(ColumnSpecs, 0, NumCols - 1);
    if (Counts[wtNone] > 0) {
      IncreaseWidths(wtNone, W, NewWidth, Counts[wtNone]);
    } else if (Counts[wtRelative] > 0) {
      IncreaseWidthsRelatively(
          Widths, 0, NumCols - 1,
          SatInt(int64_t(SumOfType(wtRelative, ColumnSpecs, Widths, 0, NumCols - 1)) + (NewWidth - W)), Sum(Multis),
          false);
    } else if (Counts[wtPercent] > 0) {
      IncreaseWidths(wtPercent, W, NewWidth, Counts[wtPercent]);
    } else {
      IncreaseWidths(wtAbsolute, W, NewWidth, AbsoluteCount);
    }
  }
  return Result();
}

}  // namespace quillon
