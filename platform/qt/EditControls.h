// The edit controls that form fields are made of: a multi-line edit that shows a hint while it is
// empty and can limit its length, and a single-line edit that selects all on Ctrl+A.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

namespace quillon {

class ThtMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit ThtMemo(QWidget* Parent = nullptr);

  // Lines shown in grey while the memo is empty and has no focus.
  void SetTextHint(const QStringList& Lines);
  const QStringList& TextHint() const { return FTextHint; }
  // Longest text accepted, in characters; 0 for no limit. Longer text is cut.
  void SetMaxLength(int Value);
  int MaxLength() const { return FMaxLength; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  void EnforceMaxLength();
  QStringList FTextHint;
  int FMaxLength = 0;
  bool FEnforcing = false;
};

class ThtEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit ThtEdit(QWidget* Parent = nullptr) : QLineEdit(Parent) {}

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
};

}  // namespace quillon
