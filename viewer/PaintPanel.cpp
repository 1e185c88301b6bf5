#include "viewer/PaintPanel.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPanGesture>
#include <QWheelEvent>

#include "platform/DisplayColors.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPlatform.h"
#include "viewer/HtmlViewer.h"

namespace quillon {

TQtPlatform& ViewerPlatform() {
  if (auto* Qt = dynamic_cast<TQtPlatform*>(&CurrentPlatform())) return *Qt;
  static std::unique_ptr<TQtPlatform> Own;
  if (!Own) Own = std::make_unique<TQtPlatform>();
  SetCurrentPlatform(Own.get());
  return *Own;
}

unsigned ShiftBits(Qt::KeyboardModifiers M) {
  unsigned S = 0;
  if (M & Qt::ShiftModifier) S |= ssShift;
  if (M & Qt::AltModifier) S |= ssAlt;
  if (M & Qt::ControlModifier) S |= ssCtrl;
  return S;
}

TPaintPanel::TPaintPanel(QWidget* AOwner, THtmlViewer* Viewer) : QWidget(AOwner), FViewer(Viewer) {
  // Every pixel is painted here; Qt need not clear anything first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::IBeamCursor);
  grabGesture(Qt::PanGesture);
}

void TPaintPanel::SetColor(TColor C) {
  if (C == FColor) return;
  FColor = C;
  update();
}

void TPaintPanel::PaintMissed() {
  if (FMissed.isEmpty()) return;
  update(FMissed);
  FMissed = QRegion();
}

void TPaintPanel::paintEvent(QPaintEvent* E) {
  if (FViewer->ViewerState().Contains(vsDontDraw)) {
    // Another widget's repaint may flush this one's pending paint while a document is read; the
    // window would go on showing the old page.
    FMissed += E->region();
    return;
  }
  FMissed -= E->region();
  const QRect Clip = E->rect();
  if (Clip.isEmpty()) return;
  const qreal Ratio = devicePixelRatioF();
  QImage Buffer(Clip.size() * Ratio, QImage::Format_RGB32);
  if (Buffer.isNull()) throw EOutOfResources("Out of Resources");
  Buffer.setDevicePixelRatio(Ratio);
  {
    QPainter P(&Buffer);
    // Drawing in panel coordinates lands in the buffer.
    P.translate(-Clip.topLeft());
    TQtCanvas Canvas(ViewerPlatform(), P);
    Canvas.SetBrush(TBrush{ThemedColor(FColor), bsSolid});
    FViewer->HTMLPaint(Canvas, TRect{Clip.left(), Clip.top(), Clip.right() + 1, Clip.bottom() + 1});
  }
  QPainter Window(this);
  Window.drawImage(Clip.topLeft(), Buffer);
}

void TPaintPanel::mousePressEvent(QMouseEvent* E) {
  const QPoint P = E->position().toPoint();
  // The mouse's back and forward buttons go through the history.
  if (E->button() == Qt::BackButton || E->button() == Qt::ForwardButton) {
    if (E->button() == Qt::BackButton)
      FViewer->HistoryBack();
    else
      FViewer->HistoryForward();
    E->accept();
    return;
  }
  FViewer->HTMLMouseDown(E->button(), ShiftBits(E->modifiers()), P.x(), P.y());
}

void TPaintPanel::mouseMoveEvent(QMouseEvent* E) {
  const QPoint P = E->position().toPoint();
  FViewer->HTMLMouseMove(ShiftBits(E->modifiers()), P.x(), P.y());
}

void TPaintPanel::mouseReleaseEvent(QMouseEvent* E) {
  const QPoint P = E->position().toPoint();
  FViewer->HTMLMouseUp(E->button(), ShiftBits(E->modifiers()), P.x(), P.y());
}

void TPaintPanel::mouseDoubleClickEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton) {
    mousePressEvent(E);
    return;
  }
  // The second press of a double click is a press as well: after a first click that followed a
  // link, it acts on what is under the pointer now, as any click does. Elsewhere it takes a word.
  const bool FollowedLink = FViewer->ViewerState().Contains(vsHotSpotAction);
  mousePressEvent(E);
  if (FollowedLink) return;
  const QPoint P = E->position().toPoint();
  FViewer->HTMLMouseDblClk(P.x(), P.y(), ShiftBits(E->modifiers()));
}

void TPaintPanel::wheelEvent(QWheelEvent* E) {
  bool Handled = false;
  FViewer->HTMLMouseWheel(ShiftBits(E->modifiers()), E->angleDelta().y(), Handled);
  E->setAccepted(Handled);
}

void TPaintPanel::leaveEvent(QEvent* E) {
  QWidget::leaveEvent(E);
  FViewer->MouseLeft();
}

bool TPaintPanel::event(QEvent* E) {
  if (E->type() == QEvent::Gesture) {
    auto* G = static_cast<QGestureEvent*>(E);
    if (auto* Pan = static_cast<QPanGesture*>(G->gesture(Qt::PanGesture))) {
      // The first event of a pan only records where it starts.
      if (Pan->state() != Qt::GestureStarted) {
        const QPointF D = Pan->delta();
        FViewer->HtmlGesture(-int(D.x()), -int(D.y()));
      }
      G->accept(Pan);
      return true;
    }
  }
  return QWidget::event(E);
}

}  // namespace quillon
