#include "layout/InlineBlock.h"

#include <algorithm>
#include <climits>

#include "layout/Document.h"
#include "layout/Section.h"

namespace quillon {

// ---- The block inside

TInlineBlock::TInlineBlock(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop)
    : TBlock(Parent, Attributes, Prop, false) {
  // The vertical margins are taken once, as for any block, but collapse with nothing.
  ThtConvData CD = ConvData(100, 100, FEmSize, FExSize, GetBorderWidth());
  ConvVertMargins(MargArrayO, CD, MargArray);
}

int TInlineBlock::FindWidth(TCanvas& Canvas, int AWidth, int, int) {
  ThtMarginArray& M = MargArray;
  for (int I : {MarginLeft, MarginRight})
    if (M[I] == Auto) M[I] = 0;
  if (M[piWidth] != Auto) return M[piWidth];  // given, and limited by min- and max-width already
  int CMin, CMax;
  ContentMinMaxWidth(Canvas, CMin, CMax);
  const int BordPad = M[BorderLeftWidth] + M[BorderRightWidth] + M[PaddingLeft] + M[PaddingRight];
  // Shrink-to-fit: the preferred width, down to the room there is, but never below the minimum.
  int W = std::min(CMax, std::max(CMin, AWidth - BordPad - M[MarginLeft] - M[MarginRight]));
  if (!(FDocument && FDocument->FUseQuirksMode)) {
    const int Less = M[BoxSizing] == BorderBox ? BordPad : 0;
    if (M[piMaxWidth] > 0) W = std::min(W, std::max(0, M[piMaxWidth] - Less));
    if (M[piMinWidth] > 0) W = std::max(W, M[piMinWidth] - Less);
  }
  M[piWidth] = std::max(W, 0);
  return M[piWidth];
}

bool TInlineBlock::LastBaseline(const TCellBasic& Cell, int& Y) {
  for (int I = Cell.Count() - 1; I >= 0; --I) {
    TSectionBase& S = Cell[I];
    if (S.FDisplay == pdNone || !S.IsInFlow()) continue;
    if (auto* T = dynamic_cast<const TSection*>(&S)) {
      for (auto It = T->Lines.rbegin(); It != T->Lines.rend(); ++It)
        if (It->Ln > 0) {
          Y = It->Baseline();
          return true;
        }
    } else if (TBlock* B = S.AsBlock(); B && !B->IsTableBlock() && B->FPositioning != posAbsolute) {
      if (LastBaseline(*B->MyCell, Y)) {
        Y += B->PaintShift().Y;
        return true;
      }
    }
  }
  return false;
}

int TInlineBlock::BaselineFromTop() const {
  const int Top = DrawTop - MargArray[MarginTop];
  int Y;
  if (!HideOverflow && LastBaseline(*MyCell, Y)) return Y - Top;
  return ContentBot - Top;
}

// ---- The object in the line

TInlineBlockObj::TInlineBlockObj(TCellBasic* Parent, int Position, const TAttributeList* Attributes,
                                 const TProperties* Prop)
    : TFloatingObj(Parent, Position, nullptr, Prop) {
  FBlock = std::make_unique<TInlineBlock>(Parent, Attributes, Prop);
  // The box is in its line: it neither floats nor leaves it. A relative offset moves the block
  // as it is painted, as for any block.
  FFloating = aNone;
  FPositioning = posStatic;
  ThtAlignmentStyle A = aBaseline;
  if (Prop && Prop->GetVertAlign(A))
    VertAlign = A;
  else
    VertAlign = aBaseline;
}

TInlineBlockObj::~TInlineBlockObj() = default;

int TInlineBlockObj::LayOut(TCanvas& Canvas, int X, int Y, int AvailableWidth, int AvailableHeight, int& Curs) {
  // Floats inside stay inside: the content has an indent manager of its own.
  FIMgr.Init(0, X + std::max(AvailableWidth, 0));
  int MaxWidth = 0;
  FLayoutX = X;
  return FBlock->DrawLogic1(Canvas, X, Y, 0, 0, AvailableWidth, AvailableHeight, AvailableHeight, FIMgr, MaxWidth,
                            Curs);
}

void TInlineBlockObj::TakeSize() {
  const ThtMarginArray& M = FBlock->MargArray;
  HSpaceL = M[MarginLeft];
  HSpaceR = M[MarginRight];
  VSpaceT = M[MarginTop];
  VSpaceB = M[MarginBottom];
  FWidth = M[BorderLeftWidth] + M[PaddingLeft] + FBlock->ContentWidth + M[PaddingRight] + M[BorderRightWidth];
  FHeight = std::max(0, FBlock->ContentBot - M[MarginBottom] - FBlock->DrawTop);
  FBaseline = FBlock->BaselineFromTop();
}

void TInlineBlockObj::DrawLogicInline(TCanvas& Canvas, TFontObj*, int AvailableWidth, int AvailableHeight) {
  const bool InPass = FDocument && FDocument->InDoLogic;
  if (InPass && FCycle == FDocument->CycleNumber && FAvailWidth == AvailableWidth && FAvailHeight == AvailableHeight)
    return;
  int Scratch = 0;
  LayOut(Canvas, 0, 0, AvailableWidth, AvailableHeight, Scratch);
  TakeSize();
  FAvailWidth = AvailableWidth;
  FAvailHeight = AvailableHeight;
  FCycle = InPass ? FDocument->CycleNumber : -1;
}

void TInlineBlockObj::Place(TCanvas& Canvas, int X, int Y, int& Curs) {
  FPosStart = Curs;
  LayOut(Canvas, X - HSpaceL, Y - VSpaceT, std::max(FAvailWidth, 0), std::max(FAvailHeight, 0), Curs);
  FPosEnd = Curs;
  TakeSize();
  FPlaced = TRect{X, Y, X + FWidth, Y + FHeight};
  DrawXX = X - HSpaceL;
  DrawYY = Y - VSpaceT;
}

void TInlineBlockObj::MinMaxWidths(TCanvas& Canvas, int& Min, int& Max) {
  // Kept for the layout pass: laying the block out drops the block's own answer, and every
  // enclosing box asks again.
  const bool InPass = FDocument && FDocument->InDoLogic;
  if (InPass && FMinMaxCycle == FDocument->CycleNumber) {
    Min = FMin;
    Max = FMax;
    return;
  }
  FBlock->MinMaxWidth(Canvas, Min, Max);
  FMin = Min;
  FMax = Max;
  FMinMaxCycle = InPass ? FDocument->CycleNumber : -1;
}

void TInlineBlockObj::DrawInline(TCanvas& Canvas, int X, int, int, TFontObj*) {
  // The block was laid out where it stands; painting may be moved sideways from there (a table
  // cell's content), and the lines inside move with it.
  const int Left = X - HSpaceL;
  FIMgr.Reset(Left - FLayoutX);
  constexpr int Far = INT_MAX / 4;
  // Printed, the block goes on the page with its line, which the page's end was found for: the
  // lines inside it do not end the page again (counting pages, which paints no lines, never sees
  // them).
  struct TKeepPageEnd {
    ThtDocument* D;
    int PageBottom;
    ~TKeepPageEnd() {
      if (D) D->PageBottom = PageBottom;
    }
  } Keep{FDocument && FDocument->Printing ? FDocument : nullptr, FDocument ? FDocument->PageBottom : 0};
  if (Keep.D) Keep.D->PageBottom = Far;
  FBlock->Draw1(Canvas, TRect{-Far, -Far, Far, Far}, FIMgr, Left, 0, 0);
}

}  // namespace quillon
