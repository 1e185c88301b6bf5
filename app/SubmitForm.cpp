/*
 * A dialog with read-only Action and Method fields, a list of result lines and a Close button.
 * SetResults fills it in, replacing any earlier contents.
 */
#include "app/SubmitForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/qt/QtPlatform.h"

namespace quillon {

// Only a close button is asked for in the title bar.
TSubmitForm::TSubmitForm(QWidget* Owner) : QDialog(Owner, Qt::Dialog | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("SubmitForm"));
  setWindowTitle(QStringLiteral("Submit Results"));
  resize(427, 273);
  auto* Grid = new QGridLayout(this);
  ActionText = new QLineEdit(this);
  MethodText = new QLineEdit(this);
  for (QLineEdit* E : {ActionText, MethodText}) {
    E->setReadOnly(true);
    // NoFocus keeps the focus away from these read-only fields.
    E->setFocusPolicy(Qt::NoFocus);
  }
  ResultBox = new QListWidget(this);
  Button1 = new QPushButton(QStringLiteral("&Close"), this);
  Button1->setDefault(true);
  // Close hides the dialog; the dialog object itself stays in memory.
  connect(Button1, &QPushButton::clicked, this, &QDialog::close);
  Grid->addWidget(new QLabel(QStringLiteral("Action:"), this), 0, 0);
  Grid->addWidget(ActionText, 0, 1);
  Grid->addWidget(new QLabel(QStringLiteral("Method:"), this), 1, 0);
  Grid->addWidget(MethodText, 1, 1);
  Grid->addWidget(new QLabel(QStringLiteral("Results"), this), 2, 0, 1, 2);
  Grid->addWidget(ResultBox, 3, 0, 1, 2);
  Grid->addWidget(Button1, 4, 1, Qt::AlignRight);
}

void TSubmitForm::SetResults(const ThtString& Action, const ThtString& Method, const std::vector<ThtString>& Results) {
  ActionText->setText(ToQString(Action));
  MethodText->setText(ToQString(Method));
  // Cleared first, so calling this again does not add to the old lines.
  ResultBox->clear();
  for (const ThtString& Line : Results) ResultBox->addItem(ToQString(Line));
}

}  // namespace quillon
