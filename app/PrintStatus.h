// Printing from the main window: the print dialog, and the small window that says which page is
// being printed and lets the user cancel.
#pragma once

#include <QDialog>

#include "viewer/HtmlViewer.h"

class QLabel;
class QPrinter;
class QPushButton;

namespace quillon {

class TPrnStatusForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPrnStatusForm(QWidget* Owner);
  // Prints Copies copies of pages FromPage..ToPage of Viewer's document on Printer, showing the
  // progress; Abort tells whether the user cancelled.
  void Print(THtmlViewer& Viewer, ThtPrinter& Printer, int FromPage, int ToPage, int Copies, bool& Abort);
  // The text that says what is being printed.
  static QString Info(bool Previewing, int Copies, int FromPage, int ToPage);
  void PageEvent(int NumPage, bool& StopPrinting);
  void CancelButtonClick();

  QLabel* InfoLabel = nullptr;
  QLabel* StatusLabel = nullptr;
  QPushButton* CancelButton = nullptr;

 private:
  int FCopies = 1, FCopyNo = 1;
  bool FCanceled = false;
};

// The pages Viewer's document prints on Printer's page.
int CountPrintedPages(THtmlViewer& Viewer, QPrinter& Printer);
// Why pages FromPage to ToPage of Viewer's document cannot be printed on Printer; empty when they
// can (a range running past the last page ends there).
QString PrintRangeError(THtmlViewer& Viewer, QPrinter& Printer, int FromPage, int ToPage);

// Runs the print dialog for Printer (set up before, kept afterwards) and prints what was chosen.
// False when the dialog was cancelled or the range chosen is not in the document (the user is
// told so).
bool PrintWithDialog(QWidget* Owner, QPrinter& Printer, THtmlViewer& Viewer, int MaxPage);

}  // namespace quillon
