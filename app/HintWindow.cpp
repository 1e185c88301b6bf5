/*
 * A frameless tool-tip label with black text on pale yellow. CalcHintRect measures the wrapped
 * text so the caller can size and place it, then ActivateHint sets text and geometry and shows it
 * on top.
 */
#include "app/HintWindow.h"

namespace quillon {

THintWindow::THintWindow(QWidget* Owner) : QLabel(Owner, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("HintWindow"));
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
  setMargin(2);
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  QPalette P = palette();
  P.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xCC));
  P.setColor(QPalette::WindowText, Qt::black);
  setPalette(P);
}

QRect THintWindow::CalcHintRect(int MaxWidth, const QString& Text) const {
  // Margin and frame on both sides plus 4 pixels of slack; with margin 2 and a frame width of 1
  // this is 10.
  const int Extra = 2 * (margin() + frameWidth()) + 4;
  // The height of 10000 leaves wrapping alone to decide the height.
  const QRect R = fontMetrics().boundingRect(QRect(0, 0, MaxWidth - Extra, 10000), Qt::TextWordWrap, Text);
  return QRect(0, 0, R.width() + Extra, R.height() + Extra);
}

void THintWindow::ActivateHint(const QRect& Rect, const QString& Text) {
  setText(Text);
  setGeometry(Rect);
  show();
  raise();
}

}  // namespace quillon
