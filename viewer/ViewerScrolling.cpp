// The viewer laying its document out at its size, with the scroll bars that needs, and scrolling.
#include <QScrollBar>

#include "forms/FormControls.h"
#include "input/CodePages.h"
#include "input/UrlPaths.h"
#include "layout/ImageObj.h"
#include "layout/Section.h"
#include "platform/DisplayColors.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtPlatform.h"
#include "viewer/HtmlViewer.h"
#include "viewer/LocalFiles.h"
#include "viewer/NestedViewer.h"
#include "viewer/PaintPanel.h"

namespace quillon {

// ---- Layout and the scroll-bar decision

TScrollRoom THtmlViewer::Room() const {
  TScrollRoom R;
  R.ControlWidth = width();
  R.ControlHeight = height();
  // A border takes one pixel on each side whenever it is enabled, shown or not, matching the
  // one-pixel frame of DrawBorder.
  R.BorderWidth2 = FBorderStyle == htNone ? 0 : 2;
  R.SbWidth = sbWidth;
  R.ScrollBars = FScrollBars;
  R.ShowVScroll = FOptions.Contains(htShowVScroll);
  return R;
}

TLayoutPassResult THtmlViewer::LayoutPass(int Width, int Height) {
  ThtDocument& D = *FSectionList;
  // Negative sizes are clamped to 0, so a collapsed window lays out at width 0.
  D.FViewPort = TRect{0, 0, std::max(Width, 0), std::max(Height, 0)};
  int ScrollWidth = 0, Curs = 0;
  const int H = D.DoLogic(ViewerPlatform().ScreenCanvas(), 0, std::max(Width, 0), Height, 0, ScrollWidth, Curs);
  return TLayoutPassResult{ScrollWidth, H};
}

void THtmlViewer::DoLogic() {
  // The caller's vsDontDraw state is kept and restored afterwards. A missed paint is done here
  // only when drawing was allowed before.
  const bool WasDontDraw = FViewerState.Contains(vsDontDraw);
  FViewerState.Include(vsDontDraw);
  const TScrollRoom R = Room();
  // The height comes from a room with no content. LayoutWithScrollBars calls the pass with each
  // width it tries, for example with and without the vertical bar.
  const int Height = GetScrollInfo(R, 0, 0).VHeight;
  const TLayoutPassResult Res = LayoutWithScrollBars(R, [&](int W) { return LayoutPass(W, Height); });
  FScrollWidth = Res.ScrollWidth;
  FMaxVertical = Res.MaxVertical;
  FViewerState.Set(vsDontDraw, WasDontDraw);
  if (!WasDontDraw) FPaintPanel->PaintMissed();
  DoScrollBars();
}

void THtmlViewer::Layout() {
  if (IsProcessing()) return;
  SetProcessing(true);
  // Position is encoded relative to a section, so the place survives heights that change in the
  // new layout.
  const int64_t Pos = Position();
  FSectionList->ProgressStart = 0;
  htProgressInit();
  try {
    DoLogic();
    SetPosition(Pos);
  } catch (...) {
    htProgressEnd();
    SetProcessing(false);
    throw;
  }
  htProgressEnd();
  SetProcessing(false);
}

void THtmlViewer::DoScrollBars() {
  // The scroll width is capped at 100000, the same width limit the painting code passes to Draw.
  FScrollWidth = std::min(FScrollWidth, 100000);
  const TScrollInfo R = GetScrollInfo(Room(), FScrollWidth, FMaxVertical);
  FBorderPanel->setGeometry(0, 0, width(), height());
  FBorderPanel->setVisible(R.BWidth > 0);
  // The paint panel is inset by the border and sized to the room the scroll bars leave.
  FPaintPanel->setGeometry(R.BWidth, R.BWidth, std::max(R.HWidth, 0), std::max(R.VHeight, 0));
  const QRect P = FPaintPanel->geometry();
  // The bars' positions are the document's offsets; setting their ranges must not scroll it.
  const QSignalBlocker BlockV(FVScrollBar), BlockH(FHScrollBar);
  FHScrollBar->setVisible(R.HBar);
  if (R.HBar) {
    FHScrollBar->setGeometry(P.left(), P.top() + P.height(), P.width(), sbWidth);
    FHScrollBar->raise();
  }
  FHScrollBar->setPageStep(std::max(R.HWidth - HSmallChange, 16));
  FHScrollBar->setEnabled(R.HWidth < FScrollWidth);
  // For a width of 1200 in a view of 800, the range is 0 to 400. Content 600 wide gives a range of
  // 0 to 0, with the bar disabled.
  FHScrollBar->setRange(0, std::max(FScrollWidth - std::min(R.HWidth, FScrollWidth), 0));
  FVScrollBar->setVisible(R.VBar);
  if (R.VBar) {
    FVScrollBar->setGeometry(P.left() + P.width(), P.top(), sbWidth, P.height());
    FVScrollBar->raise();
  }
  FVScrollBar->setPageStep(std::max(R.VHeight - VSmallChange, 16));
  FVScrollBar->setEnabled(R.VHeight < FMaxVertical);
  FVScrollBar->setRange(0, std::max(FMaxVertical - std::min(R.VHeight, FMaxVertical), 0));
  // A range that shrank moved the bars: the document follows them.
  if (FSectionList->YOff != FVScrollBar->value()) FSectionList->SetYOffset(FVScrollBar->value());
  FPaintPanel->raise();
  FVScrollBar->raise();
  FHScrollBar->raise();
}

void THtmlViewer::resizeEvent(QResizeEvent* E) {
  THtBase::resizeEvent(E);
  if (FViewerState.Contains(vsCreating)) return;
  // While processing, only the geometry is updated. A layout would be refused, and the load in
  // progress does its own.
  if (IsProcessing()) {
    DoScrollBars();
  } else {
    Layout();
    // A window that another media query answers for needs the document's rules read again.
    const ThtDocument& D = *FSectionList;
    if (FDocument && D.Styles.MediaChangesAt(D.LastLayoutWidth, D.LastLayoutHeight)) Reparse();
  }
  // The bars are brought back within the new ranges after the size change.
  ScrollTo(FVScrollBar->value());
  SetHScrollBarPosition(std::min(FHScrollBar->value(), std::max(HScrollBarRange(), 0)));
}

// ---- Scrolling

int THtmlViewer::VScrollBarPosition() const { return FVScrollBar->value(); }

// The value is negative when the document is shorter than the panel.
int THtmlViewer::VScrollBarRange() const { return FMaxVertical - FPaintPanel->height(); }

int THtmlViewer::HScrollBarPosition() const { return FHScrollBar->value(); }

int THtmlViewer::HScrollBarRange() const { return FScrollWidth - FPaintPanel->width(); }

void THtmlViewer::SetVScrollBarPosition(int Value) {
  const int V = ClampScroll(Value, FMaxVertical, FPaintPanel->height());
  if (V != FVScrollBar->value()) ScrollTo(V);
}

void THtmlViewer::SetHScrollBarPosition(int Value) {
  const int V = ClampScroll(Value, FScrollWidth, FPaintPanel->width());
  // Nothing happens when the clamped value equals the current one.
  if (V == FHScrollBar->value()) return;
  const QSignalBlocker Block(FHScrollBar);
  FHScrollBar->setValue(V);
  FSectionList->XOffChange = true;
  // Controls count as not painted until painted at their new place, as after a vertical scroll.
  if (FSectionList->Forms) FSectionList->Forms->MarkNotShown();
  for (TControlObj* C : FSectionList->ControlObjList) C->ShowIt = false;
  FPaintPanel->update();
}

void THtmlViewer::ScrollTo(int Y) {
  Y = ClampScroll(Y, FMaxVertical, FPaintPanel->height());
  {
    const QSignalBlocker Block(FVScrollBar);
    FVScrollBar->setValue(Y);
  }
  FSectionList->SetYOffset(Y);
  FPaintPanel->update();
}

void THtmlViewer::ApplyVertical(int NewPos, int OldPos, bool MovePixels) {
  {
    const QSignalBlocker Block(FVScrollBar);
    FVScrollBar->setValue(NewPos);
  }
  FSectionList->SetYOffset(NewPos);
  // Form controls are placed where they are painted: with any, the whole window is painted.
  const bool HasControls = FSectionList->Forms && FSectionList->Forms->ControlCount() > 0;
  // A fixed background, controls, or a jump without moving pixels repaints everything.
  if (FViewerState.Contains(vsBGFixed) || !MovePixels || HasControls)
    FPaintPanel->update();
  else
    // The pixels still valid move; only the uncovered strip is painted.
    FPaintPanel->scroll(0, OldPos - NewPos);
}

void THtmlViewer::ScrollVert(int Position) {
  const int Old = FSectionList->YOff;
  const int New = ClampScroll(Position, FMaxVertical, FPaintPanel->height());
  if (New == Old) return;
  ApplyVertical(New, Old, true);
}

void THtmlViewer::ScrollHorz(int Position) {
  const int New = ClampScroll(Position, FScrollWidth, FPaintPanel->width());
  // The bar is reset only when Position was out of range. Otherwise it already shows that value.
  if (New != Position) {
    const QSignalBlocker Block(FHScrollBar);
    FHScrollBar->setValue(New);
  }
  FSectionList->XOffChange = true;
  // Controls count as not painted until painted at their new place, as after a vertical scroll.
  if (FSectionList->Forms) FSectionList->Forms->MarkNotShown();
  for (TControlObj* C : FSectionList->ControlObjList) C->ShowIt = false;
  FPaintPanel->update();
}

void THtmlViewer::ScrollXY(int Dx, int Dy) {
  // The sum is taken in 64 bits and clamped to int range, so a large Dy cannot overflow.
  if (Dy != 0) ScrollVert(int(std::clamp<int64_t>(int64_t(FVScrollBar->value()) + Dy, INT32_MIN, INT32_MAX)));
  if (Dx != 0)
    SetHScrollBarPosition(ClampScroll(int64_t(FHScrollBar->value()) + Dx, FScrollWidth, FPaintPanel->width()));
}

int64_t THtmlViewer::Position() const {
  int Top = 0, Index = -1;
  const int Pos = FVScrollBar->value();
  // When a section is found, its index and top are encoded with the pixel place. Otherwise the raw
  // pixel offset is returned.
  if (FSectionList->FindSectionAtPosition(Pos, Top, Index)) return EncodePosition(Index, Top, Pos);
  return Pos;
}

void THtmlViewer::SetPosition(int64_t Value) {
  const auto& List = FSectionList->PositionList;
  const int Y = DecodePosition(Value, int(List.size()), [&](int I) { return List[size_t(I)]->GetYPosition(); });
  // A negative decoded value leaves the view where it is.
  if (Y >= 0) ScrollTo(Y);
}

}  // namespace quillon
