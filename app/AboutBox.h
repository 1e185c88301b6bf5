// TAboutBox: a small modal window showing an HTML message, for a form control's onclick text.
#pragma once

#include <QDialog>

#include "input/HtmlGlobals.h"

namespace quillon {

class THtmlViewer;

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  // Takes Owner's caption and shows Message as the body of a document.
  TAboutBox(QWidget* Owner, const ThtString& Message);
  THtmlViewer* Viewer = nullptr;
};

}  // namespace quillon
