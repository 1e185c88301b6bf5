/*
 * Shows one image in a dialog that stays on top and deletes itself on close. SetImage sizes the
 * dialog to the pixmap and centres it over its parent.
 */
#include "app/ImageForm.h"

#include <QLabel>
#include <QVBoxLayout>

#include "images/Images.h"
#include "platform/qt/QtCanvas.h"

namespace quillon {

TImageForm::TImageForm(QWidget* Owner) : QDialog(Owner), Image1(new QLabel(this)) {
  setWindowTitle("ImageForm");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(Image1);
  // A fixed size makes the dialog follow the label's size exactly.
  Layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TImageForm::SetImage(const ThtImage* Value) {
  const TBitmap* B = Value ? Value->GetBitmap() : nullptr;
  // A null image or one without a bitmap shows an empty pixmap.
  Image1->setPixmap(B ? QPixmap::fromImage(ToQImage(*B)) : QPixmap());
  adjustSize();
  // Aligns the dialog's centre with the parent's, using the parent's geometry.
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
}

}  // namespace quillon
