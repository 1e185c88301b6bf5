// A block's painting: its background, border and content in the paint passes, clipped where its
// overflow is hidden, and where a printed page breaks before, after or inside it; and the painting
// of a content list.
#include <algorithm>
#include <optional>

#include "layout/Block.h"
#include "layout/Borders.h"
#include "layout/Document.h"
#include "layout/Table.h"
#include "layout/TableBlocks.h"

namespace quillon {

namespace {

bool IsFloating(const TSectionBase& S) { return S.FFloating == aLeft || S.FFloating == aRight; }
int AutoAsZero(int V) { return V == Auto ? 0 : V; }

}  // namespace

// ---- The content list

int TCellBasic::DrawItem(TSectionBase& S, TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef,
                         int YRef) {
  ThtDocument* D = S.FDocument;
  if (S.AsBlock() || !D) return S.Draw1(Canvas, ARect, IMgr, X, XRef, YRef);
  // Text, rules and tables are content: painted whole in the content pass.
  if (D->PaintPhase == ppBackgrounds) return S.YDraw + S.SectionHeight;
  const TPaintPhase Phase = D->PaintPhase;
  D->PaintPhase = ppAll;
  const int R = S.Draw1(Canvas, ARect, IMgr, X, XRef, YRef);
  D->PaintPhase = Phase;
  return R;
}

int TCellBasic::Draw(TCanvas& Canvas, const TRect& ARect, int, int X, int Y, int XRef, int YRef) {
  int Result = Y;
  for (auto& S : FItems) Result = DrawItem(*S, Canvas, ARect, *IMgr, X, XRef, YRef);
  return Result;
}

// ---- The background colour and picture

void TBlock::DrawBackgroundOf(TCanvas& Canvas, const TRect& ARect, const TRect& Padding) {
  ThtDocument& D = *FDocument;
  TColor Bg = TColor(MargArray[BackgroundColor]);
  if (const THoverLook* H = HoverLook(); H && !D.Printing) Bg = H->Pick(Bg, &TBoxStateColors::Background);
  // Painting starts two pixels above the area.
  const TRect Area{Padding.Left, std::max(Padding.Top, ARect.Top - 2), Padding.Right,
                   std::min(Padding.Bottom, ARect.Bottom)};
  if (Area.Bottom <= Area.Top) return;
  // Paper shows backgrounds only when asked to: a table's with table backgrounds (which printing
  // all backgrounds includes), every other block's with all backgrounds.
  if (D.Printing && !(IsTableBlock() ? D.PrintTableBackground || D.PrintBackground : D.PrintBackground)) return;
  if (Bg != clNone) {
    Canvas.SetBrush(TBrush{Bg, bsSolid});
    Canvas.FillRect(Area);
  }
  if (BGImage() && D.ShowImages) {
    try {
      FRare->BGPainter.Paint(Canvas, *FRare->BGImage, FRare->PRec, Padding, Area);
    } catch (const EhtException&) {
      // A picture that cannot be painted leaves the colour.
    }
  }
}

// ---- Painting

bool TBlock::PageBreakStopsPainting(const TRect& ARect) {
  ThtDocument& D = *FDocument;
  const int T = YDraw, PageTop = ARect.Top, PageHeight = ARect.Height();
  if (BreakBefore && !D.FirstPageItem) {
    if (T + MargArray[MarginTop] > PageTop + D.YOff) {
      D.PageBottom = std::min(D.PageBottom, T + MargArray[MarginTop]);
      D.SkipDraw = true;
      return true;
    }
  } else if (KeepIntact) {
    if (PageTop < T - D.YOff && D.PageBottom < T + DrawHeight && DrawHeight - MargArray[MarginTop] < PageHeight) {
      D.PageBottom = std::min(D.PageBottom, T + MargArray[MarginTop]);
      return true;
    }
  } else if (BreakAfter) {
    int Bottom = T + SectionHeight;
    if (Bottom > PageTop + D.YOff && Bottom < D.PageBottom) D.PageBottom = Bottom;
  } else if (IsTableBlock()) {
    const THtmlTable* Table = static_cast<TTableBlock*>(this)->Table;
    if (!Table) return false;
    const int64_t Top = int64_t(T) - D.YOff;
    if (!Table->HeadOrFoot) {
      // A table starting in the lowest third of the page that would fit on a page of its own
      // starts on the next one.
      if (PageTop + int64_t(PageHeight) * 2 / 3 < Top && D.PageBottom < int64_t(T) + DrawHeight &&
          DrawHeight < PageHeight) {
        D.PageBottom = std::min(D.PageBottom, T + MargArray[MarginTop]);
        return true;
      }
    } else if (!D.PrintingTable || D.PrintingTable == Table) {
      // A table with header or footer rows starts on the next page unless they fit here with its
      // first body row.
      const size_t First = size_t(Table->HeaderRowCount);
      const int64_t H = int64_t(First < Table->Rows.size() ? Table->Rows[First]->RowHeight : 0) + Table->HeaderHeight +
                        Table->FootHeight;
      if (Top > PageTop && D.PageBottom < T + H && H < PageHeight) {
        const int B = T + Table->CellSpacingVert / 2;
        if (B < D.PageBottom) {
          D.PageShortened = true;
          D.PageBottom = B;
        }
        return true;
      }
    }
  }
  return false;
}

TPoint TBlock::PaintShift() const {
  if (FPositioning == posRelative) return TPoint{LeftP, TopP};
  if (FPositioning == posFixed && FDocument) return TPoint{0, FDocument->YOff};
  return TPoint{};
}

int TBlock::Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef, int YRef) {
  if (CalcDisplayIntern() == pdNone) return 0;
  const int Result = YDraw + SectionHeight;
  if (Visibility == viHidden || !FDocument) return Result;
  ThtDocument& D = *FDocument;
  if (D.SkipDraw) {
    D.SkipDraw = false;
    return Result;
  }
  const bool LayerRoot = D.PaintingLayer == this;
  // Printed pages pass over what cannot show on them (PrintedFarFrom).
  if (D.Printing && !LayerRoot && PrintedFarFrom(ARect)) return Result;
  if (D.Printing && !LayerRoot && FPositioning != posAbsolute && PageBreakStopsPainting(ARect)) return Result;
  // Far from the area to paint: nothing of the block or inside it can show. The slack covers
  // glyphs reaching beyond their lines and the background painted above the area.
  constexpr int Slack = 32;
  if (!D.Printing && (int64_t(PaintBot) - D.YOff < int64_t(ARect.Top) - Slack ||
                      int64_t(PaintTop) - D.YOff > int64_t(ARect.Bottom) + Slack))
    return Result;
  // A positioned box is painted above the flow it stands in, as a layer of its own.
  if (Positioned() && !LayerRoot) {
    if (D.PaintPhase != ppContent) D.DeferBlock(*this, Canvas, ARect, IMgr, X, XRef, YRef);
    return Result;
  }
  // A table is painted whole, with the content of the flow.
  if (IsTableBlock() && D.PaintPhase == ppBackgrounds) return Result;
  const TPaintPhase Phase = D.PaintPhase;
  if (IsTableBlock()) D.PaintPhase = ppAll;
  const TPoint Shift = PaintShift();
  const TPoint Org = Canvas.WindowOrg();
  if (Shift.X != 0 || Shift.Y != 0) Canvas.SetWindowOrg(TPoint{Org.X - Shift.X, Org.Y - Shift.Y});
  const TRect Area{ARect.Left - Shift.X, ARect.Top - Shift.Y, ARect.Right - Shift.X, ARect.Bottom - Shift.Y};
  if (FPositioning == posAbsolute || FPositioning == posFixed)
    DrawBlock(Canvas, Area, IMgr, LeftP, TopP, 0, 0);
  else
    DrawBlock(Canvas, Area, IMgr, X, YDraw, XRef, YRef);
  if (Shift.X != 0 || Shift.Y != 0) Canvas.SetWindowOrg(Org);
  D.PaintPhase = Phase;
  return Result;
}

void TBlock::DrawBlock(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int Y, int XRef, int YRef) {
  ThtDocument& D = *FDocument;
  const ThtMarginArray& M = MargArray;
  const int YO = D.YOff;
  const bool OwnBox = D.PaintPhase != ppContent, Inner = D.PaintPhase != ppBackgrounds;
  const int CX = X + FIndent;
  TRect Box;
  Box.Right = CX + ContentWidth + M[PaddingRight] + M[BorderRightWidth];
  if (!IsFloating(*this)) {
    Box.Left = X + AutoAsZero(M[MarginLeft]);
    Box.Top = Y + ClearAddon + M[MarginTop] - YO;
    Box.Bottom = ContentBot - M[MarginBottom] - YO;
  } else {
    Box.Left = CX - M[PaddingLeft] - M[BorderLeftWidth];
    Box.Top = DrawTop - YO;
    Box.Bottom = ContentBot - M[MarginBottom] - YO;
  }
  MyRect = Box;
  if (THoverLook* H = HoverLook()) {
    H->PaintedCycle = D.CycleNumber;
    H->PaintedYOff = YO;
  }
  // Inside a table a positioned block, or one pulled out by a negative margin, is not held to the
  // clip of the cell it stands in.
  std::optional<std::optional<TRegion>> ClipBeforeTable;
  if (D.TableNestLevel > 0 && Canvas.HasClip() &&
      (Positioned() || M[MarginLeft] < 0 || M[MarginTop] < 0 || M[MarginRight] < 0 || M[MarginBottom] < 0)) {
    ClipBeforeTable.emplace(Canvas.ClipRegion());
    Canvas.SelectClipRegion(nullptr);
  }
  struct TClipBack {
    TCanvas& C;
    std::optional<std::optional<TRegion>>& Saved;
    ~TClipBack() {
      if (Saved) C.SelectClipRegion(*Saved ? &**Saved : nullptr);
    }
  } ClipBack{Canvas, ClipBeforeTable};
  const TRect Padding{Box.Left + M[BorderLeftWidth], Box.Top + M[BorderTopWidth], Box.Right - M[BorderRightWidth],
                      Box.Bottom - M[BorderBottomWidth]};
  const TRect Content{Padding.Left + M[PaddingLeft], Padding.Top + M[PaddingTop], Padding.Right - M[PaddingRight],
                      Padding.Bottom - M[PaddingBottom]};
  // Counting pages (NoOutput) paints nothing but still walks the content, whose lines and rows
  // decide where each page ends.
  if (OwnBox && Box.Bottom > ARect.Top && Box.Top < ARect.Bottom && !D.NoOutput) {
    // The background covers the padding box; painting starts two pixels above the area.
    DrawBackgroundOf(Canvas, ARect, Padding);
    // The border goes with the background, under the content, when they are painted apart.
    if (!Inner && HasBorderStyle && !(Box == Padding)) DrawBlockBorder(Canvas, Box, Padding);
  }
  std::optional<TRegion> SavedClip;
  const bool Clip = HideOverflow;
  if (Clip) {
    if (Canvas.HasClip()) SavedClip = Canvas.ClipRegion();
    Canvas.IntersectClipRect(IsFloating(*this) ? Padding : Content);
  }
  const void* SavedID = IMgr.CurrentID;
  IMgr.CurrentID = this;
  int XRefc = XRef, YRefc = YRef;
  switch (FPositioning) {
    case posRelative:
      XRefc = Box.Left + M[BorderLeftWidth] + M[PaddingLeft];
      YRefc = Y + M[MarginTop] + M[BorderTopWidth] + M[PaddingTop];
      break;
    case posAbsolute:
      XRefc = Box.Left + M[BorderLeftWidth];
      YRefc = Y + M[MarginTop] + M[BorderTopWidth];
      break;
    case posFixed:
      XRefc = Padding.Left;
      YRefc = Padding.Top;
      break;
    default: break;
  }
  DrawTheList(Canvas, ARect, ContentWidth, CX, XRefc, YRefc);
  if (Inner && !D.NoOutput) DrawDecorations(Canvas, ARect, X);
  IMgr.CurrentID = SavedID;
  if (Clip) Canvas.SelectClipRegion(SavedClip ? &*SavedClip : nullptr);
  if (OwnBox && Inner && HasBorderStyle && !(Box == Padding)) DrawBlockBorder(Canvas, Box, Padding);
}

void TBlock::DrawBlockBorder(TCanvas& Canvas, const TRect& BRect, const TRect& IRect) {
  if (!HasBorderStyle || BRect == IRect) return;
  const ThtMarginArray& M = MargArray;
  ThtColorArray C = htColors(TColor(M[BorderLeftColor]), TColor(M[BorderTopColor]), TColor(M[BorderRightColor]),
                             TColor(M[BorderBottomColor]));
  if (const THoverLook* H = HoverLook(); H && !(FDocument && FDocument->Printing))
    for (int Side = 0; Side < 4; ++Side) C[size_t(Side)] = H->PickBorder(C[size_t(Side)], Side);
  const ThtBorderStyleArray S = htStyles(ThtBorderStyle(M[BorderLeftStyle]), ThtBorderStyle(M[BorderTopStyle]),
                                         ThtBorderStyle(M[BorderRightStyle]), ThtBorderStyle(M[BorderBottomStyle]));
  DrawBorder(Canvas, BRect, IRect, C, S, TColor(M[BackgroundColor]), FDocument && FDocument->Printing,
             FDocument ? FDocument->FStyleElements : AllStyleElements);
}

// A block paints its box, which a negative bottom margin takes below the end of its flow, and what
// it holds. A positioned block is painted as a layer of its own and is never passed over. A break
// before a block below the page sets what the next block painted reads, so such a block is passed
// over only above a page, where the break does nothing.
void TBlock::PrintExtent(int64_t& Top, int64_t& Bot) const {
  if (Positioned()) {
    Top = INT64_MIN;
    Bot = INT64_MAX;
    return;
  }
  Top = BreakBefore ? INT64_MIN : int64_t(PaintTop);
  Bot = std::max<int64_t>(PaintBot, int64_t(ContentBot) - MargArray[MarginBottom]);
}

void TBlock::DrawTheList(TCanvas& Canvas, const TRect& ARect, int, int X, int XRef, int YRef) {
  TIndentManager* CM = MyCell->IMgr;
  if (!CM) return;
  if (!IsInFlow() && RefIMgr) {
    const void* Keep = CM->CurrentID;
    // A fixed box does not follow the page sideways either.
    CM->Reset(FPositioning == posFixed ? 0 : RefIMgr->LfEdge);
    CM->CurrentID = Keep;
  }
  size_t I = 0;
  const size_t N = DrawList.size();
  const ThtDocument::TListReach* Reach = nullptr;
  if (FDocument && FDocument->Printing && N >= 64) {
    // A printed page starts at the first item whose content reaches it, and stops where all that
    // is left starts below where it can end: the items in between, and only they, are looked at.
    Reach = &FDocument->ListReachOf(this, [this] {
      ThtDocument::TListReach R;
      const size_t Count = DrawList.size();
      R.Bot.resize(Count);
      R.Top.resize(Count);
      int64_t Bot = INT64_MIN, Top = INT64_MAX;
      for (size_t K = 0; K < Count; ++K) {
        int64_t B;
        DrawList[K]->PrintExtent(R.Top[K], B);
        R.Bot[K] = Bot = std::max(Bot, B);
      }
      for (size_t K = Count; K-- > 0;) R.Top[K] = Top = std::min(Top, R.Top[K]);
      return R;
    });
    const ThtDocument& D = *FDocument;
    I = size_t(
        std::partition_point(Reach->Bot.begin(), Reach->Bot.end(), [&D](int64_t B) { return EndsAbovePage(B, D); }) -
        Reach->Bot.begin());
  }
  for (; I < N; ++I) {
    // What is left would each be passed over, and none of it reads the break a block before it set.
    if (Reach && !FDocument->SkipDraw && StartsBelowPage(Reach->Top[I], *FDocument, ARect)) break;
    TCellBasic::DrawItem(*DrawList[I], Canvas, ARect, *CM, X, XRef, YRef);
  }
}

}  // namespace quillon
