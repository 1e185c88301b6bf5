// The image window: one picture of a page in a window of its own, sized to the picture.
#pragma once

#include <QDialog>

class QLabel;

namespace quillon {

class ThtImage;

class TImageForm : public QDialog {
 public:
  explicit TImageForm(QWidget* Owner);
  // The picture shown (one of the document's; nothing is kept of it but its pixels).
  void SetImage(const ThtImage* Value);

 private:
  QLabel* Image1;
};

}  // namespace quillon
