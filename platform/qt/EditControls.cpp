#include "platform/qt/EditControls.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextCursor>

namespace quillon {

ThtMemo::ThtMemo(QWidget* Parent) : QPlainTextEdit(Parent) {
  // The document makes room for its rows and 5 pixels more: 2 above and 2 below the lines, as
  // the printed picture has them.
  document()->setDocumentMargin(2);
  connect(this, &QPlainTextEdit::textChanged, this, &ThtMemo::EnforceMaxLength);
}

void ThtMemo::SetTextHint(const QStringList& Lines) {
  FTextHint = Lines;
  viewport()->update();
}

void ThtMemo::SetMaxLength(int Value) {
  FMaxLength = Value < 0 ? 0 : Value;
  EnforceMaxLength();
}

void ThtMemo::EnforceMaxLength() {
  if (FEnforcing || FMaxLength <= 0) return;
  const QString Text = toPlainText();
  if (Text.size() <= FMaxLength) return;
  // Cutting the text changes it again; the guard keeps that from coming back here.
  FEnforcing = true;
  QTextCursor C = textCursor();
  int Pos = C.position();
  setPlainText(Text.left(FMaxLength));
  C = textCursor();
  C.setPosition(qMin(Pos, FMaxLength));
  setTextCursor(C);
  FEnforcing = false;
}

void ThtMemo::paintEvent(QPaintEvent* Event) {
  QPlainTextEdit::paintEvent(Event);
  if (FTextHint.isEmpty() || hasFocus() || !document()->isEmpty()) return;
  QPainter P(viewport());
  P.setPen(palette().color(QPalette::Disabled, QPalette::Text));
  const QFontMetrics M(font());
  const int LineHeight = M.boundingRect(QStringLiteral("MLZ")).height();
  int Y = 1;
  for (const QString& Line : FTextHint) {
    P.drawText(1, Y + M.ascent(), Line);
    Y += LineHeight;
  }
}

void ThtMemo::focusInEvent(QFocusEvent* Event) {
  QPlainTextEdit::focusInEvent(Event);
  viewport()->update();
}

void ThtMemo::focusOutEvent(QFocusEvent* Event) {
  QPlainTextEdit::focusOutEvent(Event);
  viewport()->update();
}

void ThtEdit::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_A && (Event->modifiers() & Qt::ControlModifier)) {
    selectAll();
    Event->accept();
    return;
  }
  QLineEdit::keyPressEvent(Event);
}

}  // namespace quillon
