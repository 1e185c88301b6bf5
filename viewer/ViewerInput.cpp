// The viewer answering keys, the wheel, the mouse, drags and focus: scrolling, selecting and following links.
#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>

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

// ---- Keys

void THtmlViewer::keyPressEvent(QKeyEvent* E) {
  int Key = 0;
  switch (E->key()) {
    case Qt::Key_Space: Key = vkSpace; break;
    case Qt::Key_PageUp: Key = vkPrior; break;
    case Qt::Key_PageDown: Key = vkNext; break;
    case Qt::Key_End: Key = vkEnd; break;
    case Qt::Key_Home: Key = vkHome; break;
    case Qt::Key_Left: Key = vkLeft; break;
    case Qt::Key_Up: Key = vkUp; break;
    case Qt::Key_Right: Key = vkRight; break;
    case Qt::Key_Down: Key = vkDown; break;
    case Qt::Key_F5: Key = vkF5; break;
    default: THtBase::keyPressEvent(E); return;
  }
  KeyDown(Key, ShiftBits(E->modifiers()));
  E->accept();
}

bool THtmlViewer::event(QEvent* E) {
  // The arrow keys and Tab-free navigation keys are the viewer's, not the focus chain's.
  if (E->type() == QEvent::ShortcutOverride) {
    auto* K = static_cast<QKeyEvent*>(E);
    if (K->key() == Qt::Key_Space || K->key() == Qt::Key_Home || K->key() == Qt::Key_End) {
      E->accept();
      return true;
    }
  }
  return THtBase::event(E);
}

void THtmlViewer::KeyDown(int Key, unsigned Shift) {
  if (FViewerState.Contains(vsMiddleScrollOn)) {
    EndMiddleScroll();
    return;
  }
  if (Key == vkF5 && (Shift & (ssShift | ssAlt | ssCtrl)) == 0) {
    Reload();
    return;
  }
  const int P = FVScrollBar->value();
  const int N =
      KeyScrollPosition(Key, Shift, P, VSmallChange, FVScrollBar->pageStep(), FMaxVertical, FPaintPanel->height());
  if (N != P) ApplyVertical(N, P, std::abs(N - P) == VSmallChange);
  SetHScrollBarPosition(
      KeyScrollHorizontal(Key, Shift, FHScrollBar->value(), HSmallChange, FScrollWidth, FPaintPanel->width()));
}

// ---- Wheel and gestures

void THtmlViewer::HTMLMouseWheel(unsigned /*Shift*/, int WheelDelta, bool& Handled) {
  Handled = FPaintPanel->height() < FMaxVertical;
  if (!Handled) return;
  // Touchpads send parts of a notch; they add up to whole notches before anything scrolls.
  const int Notches = FWheel.Add(WheelDelta);
  const int Lines = QApplication::wheelScrollLines();
  int Pos = FVScrollBar->value();
  for (int I = 0; I < std::abs(Notches); ++I) Pos = WheelScrollPosition(Pos, Notches > 0 ? 120 : -120, Lines);
  if (Notches != 0) SetVScrollBarPosition(Pos);
}

void THtmlViewer::wheelEvent(QWheelEvent* E) {
  if (FOptions.Contains(htNoWheelMouse)) {
    E->ignore();
    return;
  }
  bool Handled = false;
  HTMLMouseWheel(ShiftBits(E->modifiers()), E->angleDelta().y(), Handled);
  E->setAccepted(Handled);
}

void THtmlViewer::HtmlGesture(int Dx, int Dy) { ScrollXY(Dx, Dy); }

// ---- Mouse

void THtmlViewer::EndMiddleScroll() {
  FViewerState.Exclude(vsMiddleScrollOn);
  FPaintPanel->setCursor(cursor());
}

void THtmlViewer::HTMLMouseDown(Qt::MouseButton Button, unsigned Shift, int X, int Y) {
  setFocus(Qt::MouseFocusReason);
  if (FViewerState.Contains(vsMiddleScrollOn)) {
    EndMiddleScroll();
    return;
  }
  if (Button == Qt::MiddleButton && !FOptions.Contains(htNoWheelMouse)) {
    FViewerState.Include(vsMiddleScrollOn);
    MiddleY = Y;
    FPaintPanel->setCursor(Qt::SizeVerCursor);
    return;
  }
  if (Button != Qt::LeftButton) return;
  FViewerState.Include(vsLeftButtonDown);
  FViewerState.Exclude(vsHotSpotAction);
  TUrlTarget Target;
  TFormControlObj* Control = nullptr;
  const ThtguResultType Hit = LinkAt(X, Y, Target, Control);
  FPressLinkID = (Hit & guUrl) ? Target.ID : 0;
  // A drag selects, unless it starts on a link whose highlighting is off.
  if (!(FOptions.Contains(htNoLinkHilite) && !FURL.empty())) FViewerState.Include(vsHiliting);
  Sel1 = XYToDisplayPos(X, Y);
  if (Sel1 < 0) {
    // A click beside the text lets go of the selection.
    if (!(Shift & ssShift) && FSectionList->SelB != FSectionList->SelE) {
      FSectionList->SelB = FSectionList->SelE = -1;
      FPaintPanel->update();
    }
    FSectionList->LButtonDown(true);
    return;
  }
  ThtDocument& D = *FSectionList;
  if (D.SelB != D.SelE || (Shift & ssShift)) FPaintPanel->update();
  if (Shift & ssShift) {
    D.SelB = std::min(FCaretPos, Sel1);
    D.SelE = std::max(FCaretPos, Sel1);
  } else {
    D.SelB = D.SelE = Sel1;
    FCaretPos = Sel1;
  }
  D.LButtonDown(true);
}

void THtmlViewer::ControlMouseMove(unsigned Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void THtmlViewer::ControlMouseMove(TFormControlObj* Control, unsigned Shift, int X, int Y) {
  const int PX = Control->GetClientLeft() + X, PY = Control->GetClientTop() + Y;
  FTitleAttr = Control->FTitle;
  if (FTitleAttr.empty()) {
    // The title of what the control stands in, such as a link.
    TUrlTarget Target;
    TFormControlObj* Under = nullptr;
    FSectionList->GetURL(ViewerPlatform().ScreenCanvas(), PX + FHScrollBar->value(), PY + FSectionList->YOff, Target,
                         Under, FTitleAttr);
  }
  ControlMouseMove(Shift, PX, PY);
}

void THtmlViewer::HTMLMouseMove(unsigned Shift, int X, int Y) {
  ControlMouseMove(Shift, X, Y);
  if (FViewerState.Contains(vsMiddleScrollOn)) {
    if (std::abs(Y - MiddleY) > 20 && !FViewerState.Contains(vsMouseScrolling)) {
      FViewerState.Include(vsMouseScrolling);
      QTimer::singleShot(0, this, [this] { WMMouseScroll(); });
    }
    return;
  }
  if (FViewerState.Contains(vsLeftButtonDown) && !FNoSelect) DoHilite(X, Y);
  if (FViewerState.Contains(vsLeftButtonDown) && !FViewerState.Contains(vsMouseScrolling) &&
      (Y <= 0 || Y >= height())) {
    FViewerState.Include(vsMouseScrolling);
    QTimer::singleShot(0, this, [this] { WMMouseScroll(); });
  }
  // What lies under the mouse: a link changes the cursor and the status line.
  TUrlTarget Target;
  TFormControlObj* Control = nullptr;
  ThtString Title;
  const ThtguResultType R = FSectionList->GetURL(ViewerPlatform().ScreenCanvas(), X + FHScrollBar->value(),
                                                 Y + FSectionList->YOff, Target, Control, Title);
  if (OnSectionOver) {
    int IX, IY;
    if (TSectionBase* Obj = SectionAt(X, Y, IX, IY)) OnSectionOver(this, Obj, Shift, X, Y, IX, IY);
  }
  if (OnImageOver) {
    int IX, IY;
    if (void* Img = ImageAt(X, Y, IX, IY)) OnImageOver(this, Img, Shift, IX, IY);
  }
  FTitleAttr = (R & guTitle) ? Title : ThtString();
  FPaintPanel->setCursor((R & (guUrl | guControl)) ? Qt::PointingHandCursor : cursor().shape());
  SetLinkUnderMouse(R, Target);
  if (R & guUrl)
    FHTMLTimer->start();
  else
    FHTMLTimer->stop();
}

ThtguResultType THtmlViewer::LinkAt(int X, int Y, TUrlTarget& Target, TFormControlObj*& Control) {
  ThtString Title;
  const ThtguResultType R = FSectionList->GetURL(ViewerPlatform().ScreenCanvas(), X + FHScrollBar->value(),
                                                 Y + FSectionList->YOff, Target, Control, Title);
  SetLinkUnderMouse(R, Target);
  return R;
}

void THtmlViewer::SetLinkUnderMouse(ThtguResultType R, const TUrlTarget& Target) {
  const ThtString NewUrl = (R & guUrl) ? Target.Url : ThtString();
  FTarget = (R & guUrl) ? Target.Target : ThtString();
  if ((R & guUrl) && Target.ID != FLinkID) {
    FLinkAttributes = Target.Attr;
    FLinkText = GetTextByIndices(Target.Start, Target.Last);
  } else if (!(R & guUrl)) {
    FLinkAttributes.clear();
    FLinkText.clear();
  }
  FLinkID = (R & guUrl) ? Target.ID : 0;
  if (NewUrl != FURL) {
    FURL = NewUrl;
    if (OnHotSpotCovered) OnHotSpotCovered(this, FURL);
  }
}

void THtmlViewer::MouseLeft() {
  FHTMLTimer->stop();
  // A drag goes on outside the window; the auto-scroll takes care of it.
  if (FViewerState.Contains(vsLeftButtonDown)) return;
  FSectionList->CancelActives();
  FTitleAttr.clear();
  SetLinkUnderMouse(0, TUrlTarget());
  FPaintPanel->setCursor(cursor().shape());
}

void THtmlViewer::HTMLMouseUp(Qt::MouseButton Button, unsigned Shift, int X, int Y) {
  if (FViewerState.Contains(vsMiddleScrollOn)) {
    if (Button != Qt::MiddleButton || Y != MiddleY) EndMiddleScroll();
    return;
  }
  const bool WasLeft = FViewerState.Contains(vsLeftButtonDown);
  FViewerState.Exclude(vsLeftButtonDown);
  // What is under the pointer now decides: the link of the last mouse move may lie elsewhere
  // (the document changed under a still mouse, or the button went up without a move).
  TUrlTarget Target;
  TFormControlObj* Control = nullptr;
  const ThtguResultType Hit = LinkAt(X, Y, Target, Control);
  if (OnSectionClick) {
    int IX, IY;
    if (TSectionBase* Obj = SectionAt(X, Y, IX, IY)) OnSectionClick(this, Obj, Button, Shift, X, Y, IX, IY);
  }
  if (OnImageClick) {
    int IX, IY;
    if (void* Img = ImageAt(X, Y, IX, IY)) OnImageClick(this, Img, Button, Shift, IX, IY);
  }
  if (Button == Qt::LeftButton && WasLeft) {
    FViewerState.Exclude(vsMouseScrolling);
    DoHilite(X, Y);
    FViewerState.Exclude(vsHiliting);
    SelectionToPrimary();
    FSectionList->LButtonDown(false);
    // An image submit button under the mouse submits where it was clicked.
    if (Hit & guControl)
      if (auto* Img = dynamic_cast<TImageFormControlObj*>(Control)) {
        Img->ImageClick();
        return;
      }
  }
  if (Button == Qt::RightButton && OnRightClick) {
    TRightClickParameters P;
    P.URL = FURL;
    P.Target = FTarget;
    P.Image = ImageAt(X, Y, P.ImageX, P.ImageY);
    int St, En;
    GetWordAtCursor(X, Y, St, En, P.ClickWord);
    FHTMLTimer->stop();
    OnRightClick(this, P);
    FHTMLTimer->start();
    return;
  }
  // A link is followed when the button went down and up on it, as anywhere on the desktop.
  if (Button == Qt::LeftButton && WasLeft && !FURL.empty() && FLinkID == FPressLinkID &&
      FSectionList->SelB >= FSectionList->SelE) {
    // Ctrl+click asks for a new window, which the application sees as the link's target.
    if (Shift & ssCtrl) FTarget = u"_blank";
    if (!FOptions.Contains(htAllowHotSpotDblClick)) FViewerState.Include(vsHotSpotAction);
    TriggerUrlAction();
  }
}

void THtmlViewer::TriggerUrlAction() {
  // The click finishes first: loading another document from inside its handler would pull the
  // document out from under the code that handles it.
  QPointer<THtmlViewer> Self(this);
  QTimer::singleShot(0, this, [Self] {
    if (Self) Self->UrlAction();
  });
}

TSectionBase* THtmlViewer::SectionAt(int X, int Y, int& IX, int& IY) {
  TSectionBase* Obj = nullptr;
  IX = IY = 0;
  if (FSectionList->PtInObject(X + FHScrollBar->value(), Y + FSectionList->YOff, Obj, IX, IY)) return Obj;
  return nullptr;
}

ThtString THtmlViewer::ExpandDocumentName(const ThtString& Name) {
  if (OnExpandName) {
    ThtString Result;
    OnExpandName(this, Name, Result);
    if (!Result.empty()) return Result;
  }
  return HtmlExpandFilename(Name);
}

void* THtmlViewer::ImageAt(int X, int Y, int& IX, int& IY) {
  TSectionBase* Obj = nullptr;
  IX = IY = 0;
  if (FSectionList->PtInObject(X + FHScrollBar->value(), Y + FSectionList->YOff, Obj, IX, IY))
    if (auto* Img = dynamic_cast<TImageObj*>(Obj)) return Img;
  return nullptr;
}

bool THtmlViewer::ToggleIDExpand(const ThtString& URL) {
  // A link "IDEXPAND_name" shows or hides the elements "namePlus" and "nameMinus" in turn.
  if (htUpperCase(URL).rfind(u"IDEXPAND_", 0) != 0) return false;
  const ThtString N = URL.substr(9);
  const ThtDisplayStyle Plus = IDDisplay(N + u"Plus"), Minus = IDDisplay(N + u"Minus");
  SetIDDisplay(N + u"Plus", Minus);
  SetIDDisplay(N + u"Minus", Plus);
  Reformat();
  return true;
}

void THtmlViewer::FollowLink(const ThtString& Url) {
  QMetaObject::invokeMethod(
      this,
      [this, Url] {
        FURL = Url;
        UrlAction();
      },
      Qt::QueuedConnection);
}

void THtmlViewer::UrlAction() {
  const ThtString Url = FURL;
  if (Url.empty()) return;
  if (ToggleIDExpand(Url)) return;
  bool Handled = false;
  if (OnHotSpotClick) OnHotSpotClick(this, Url, Handled);
  if (Handled) return;
  ThtString S, Dest;
  SplitDest(Url, S, Dest);
  const int64_t P = Position();
  if (S.empty()) {
    if (PositionTo(Dest)) BumpHistory(FCurrentFile, FTitle, P, FCurrentFileType);
    return;
  }
  S = HtmlExpandFilename(S);
  const ThtDocType T = GetFileType(S);
  try {
    switch (T) {
      case TextType:
      case ImgType: LoadFromFile(S + Dest, T); break;
      case OtherType: break;
      default:
        if (S != FCurrentFile) {
          LoadFromFile(S + Dest, T);
          AddVisitedLink(S + Dest);
        } else if (PositionTo(Dest)) {
          BumpHistory(FCurrentFile, FTitle, P, FCurrentFileType);
        }
        break;
    }
  } catch (const std::exception& E) {
    // This runs from the event loop, where nothing else would catch it.
    if (OnLinkError)
      OnLinkError(this, E.what());
    else
      QMessageBox::warning(window(), QStringLiteral("Quillon"), QString::fromUtf8(E.what()));
  }
}

void THtmlViewer::WMMouseScroll() {
  // A step at once, then one every 100 ms from the event loop for as long as the mouse stays
  // away: no loop of our own spins while the user holds it there.
  AutoScrollStep();
  if (FViewerState.Contains(vsMouseScrolling)) FAutoScroll->start();
}

void THtmlViewer::AutoScrollStep() {
  const QPoint P = FPaintPanel->mapFromGlobal(QCursor::pos());
  const bool Drag = FViewerState.Contains(vsMouseScrolling) && FViewerState.Contains(vsLeftButtonDown) &&
                    (P.y() <= 0 || P.y() > height());
  const bool Middle = FViewerState.Contains(vsMiddleScrollOn) && std::abs(P.y() - MiddleY) > 20;
  if (!Drag && !Middle) {
    FAutoScroll->stop();
    FViewerState.Exclude(vsMouseScrolling);
    if (FViewerState.Contains(vsMiddleScrollOn)) FPaintPanel->setCursor(Qt::SizeVerCursor);
    return;
  }
  int Step;
  if (Drag) {
    Step = DragScrollStep(P.y(), height(), VSmallChange);
  } else {
    Step = MiddleScrollStep(P.y() - MiddleY);
    // Qt has no downward arrow cursor; the two-way one shows either direction.
    FPaintPanel->setCursor(P.y() > MiddleY ? Qt::SizeVerCursor : Qt::UpArrowCursor);
  }
  ScrollTo(ClampScroll(int64_t(FVScrollBar->value()) + Step, FMaxVertical, FPaintPanel->height()));
  // The selection follows the text that scrolls in under the pointer.
  if (Drag && !FNoSelect) DoHilite(P.x(), P.y());
  FPaintPanel->repaint();
}

// ---- Drags and focus

void THtmlViewer::dragEnterEvent(QDragEnterEvent* E) {
  if (!OnDragOver && !OnDragDrop) {
    E->ignore();  // the window around takes it
    return;
  }
  E->acceptProposedAction();
  if (OnDragOver) OnDragOver(this, E);
}

void THtmlViewer::dragMoveEvent(QDragMoveEvent* E) {
  if (!OnDragOver && !OnDragDrop) {
    E->ignore();
    return;
  }
  if (OnDragOver) OnDragOver(this, E);
}

void THtmlViewer::dropEvent(QDropEvent* E) {
  if (!OnDragDrop) {
    E->ignore();
    return;
  }
  OnDragDrop(this, E);
}

void THtmlViewer::focusInEvent(QFocusEvent* E) {
  THtBase::focusInEvent(E);
  DrawBorder();
}

void THtmlViewer::focusOutEvent(QFocusEvent* E) {
  THtBase::focusOutEvent(E);
  DrawBorder();
}

}  // namespace quillon
