// TSubmitForm: shows what a submitted form would send: its action, its method and one
// name=value line per field.
#pragma once

#include <QDialog>
#include <vector>

#include "input/HtmlGlobals.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace quillon {

class TSubmitForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSubmitForm(QWidget* Owner);
  void SetResults(const ThtString& Action, const ThtString& Method, const std::vector<ThtString>& Results);

  QLineEdit* ActionText = nullptr;
  QLineEdit* MethodText = nullptr;
  QListWidget* ResultBox = nullptr;
  QPushButton* Button1 = nullptr;
};

}  // namespace quillon
