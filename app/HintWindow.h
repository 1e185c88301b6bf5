// THintWindow: the small pale-yellow window that shows a link's title or the word under a right
// click next to the mouse.
#pragma once

#include <QLabel>

namespace quillon {

class THintWindow : public QLabel {
  Q_OBJECT
 public:
  explicit THintWindow(QWidget* Owner);
  // The rectangle, at (0, 0), that Text needs when lines wrap at MaxWidth pixels.
  QRect CalcHintRect(int MaxWidth, const QString& Text) const;
  // Shows Text in Rect (screen coordinates).
  void ActivateHint(const QRect& Rect, const QString& Text);
  // Takes the window off the screen.
  void ReleaseHandle() { hide(); }
};

}  // namespace quillon
