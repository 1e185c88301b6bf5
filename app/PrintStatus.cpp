/*
 * Shows a progress window while the viewer prints, counts a document's pages, and runs the print
 * dialog. PrintWithDialog bounds the dialog by the counted pages, checks the chosen range with
 * PrintRangeError, and passes a printer wrapper to TPrnStatusForm::Print. Print calls the viewer's
 * Print once per copy, while its PageEvent hook updates the status line and passes a cancel back
 * to the viewer. Each run puts its own OnPageEvent handler on the viewer and restores the previous
 * one afterwards, also when an exception escapes.
 */
#include "app/PrintStatus.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/QtPlatform.h"
#include "print/Paginator.h"
#include "print/qt/QtPrinter.h"

namespace quillon {

TPrnStatusForm::TPrnStatusForm(QWidget* Owner) : QDialog(Owner) {
  setObjectName("PrnStatusForm");
  setWindowTitle(QApplication::applicationDisplayName().isEmpty() ? QApplication::applicationName()
                                                                  : QApplication::applicationDisplayName());
  auto* L = new QVBoxLayout(this);
  InfoLabel = new QLabel(this);
  StatusLabel = new QLabel(this);
  CancelButton = new QPushButton(tr("Cancel"), this);
  L->addWidget(InfoLabel);
  L->addWidget(StatusLabel);
  L->addWidget(CancelButton, 0, Qt::AlignHCenter);
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  setMinimumWidth(300);
}

QString TPrnStatusForm::Info(bool Previewing, int Copies, int FromPage, int ToPage) {
  QString S = Previewing ? QStringLiteral("Previewing") : QStringLiteral("Printing");
  // Copies of 1 or less add nothing here; with Copies 3 and pages 2 to 2 the text is "Printing 3
  // copies of page 2".
  if (Copies >= 2) S += QStringLiteral(" %1 copies of").arg(Copies);
  if (FromPage == ToPage)
    S += QStringLiteral(" page %1").arg(FromPage);
  else if (FromPage > 1 || ToPage != THtmlViewer::MaxPrintPage)
    S += QStringLiteral(" pages %1 to %2").arg(FromPage).arg(ToPage);
  else
    S += QStringLiteral(" document");
  return S;
}

void TPrnStatusForm::Print(THtmlViewer& Viewer, ThtPrinter& Printer, int FromPage, int ToPage, int Copies,
                           bool& Abort) {
  // Zero or a negative count still gives one copy.
  FCopies = std::max(Copies, 1);
  FCopyNo = 1;
  FCanceled = false;
  CancelButton->setEnabled(true);
  // A metafile printer records pages instead of printing them, so the text says "Previewing".
  InfoLabel->setText(Info(dynamic_cast<TMetaFilePrinter*>(&Printer) != nullptr, FCopies, FromPage, ToPage));
  StatusLabel->clear();
  show();
  TViewerPageEvent Saved =
      std::exchange(Viewer.OnPageEvent, [this](THtmlViewer*, int NumPage, bool& Stop) { PageEvent(NumPage, Stop); });
  try {
    // A cancel is checked here between copies; within a copy, PageEvent stops the viewer.
    while (FCopyNo <= FCopies && !FCanceled) {
      Viewer.Print(&Printer, FromPage, ToPage, ppAuto);
      ++FCopyNo;
    }
  } catch (...) {
    Viewer.OnPageEvent = std::move(Saved);
    hide();
    throw;
  }
  Viewer.OnPageEvent = std::move(Saved);
  hide();
  Abort = FCanceled;
}

void TPrnStatusForm::PageEvent(int NumPage, bool& StopPrinting) {
  // Once cancelled, each later page event asks the viewer to stop.
  if (FCanceled) {
    StopPrinting = true;
    return;
  }
  QString S;
  if (FCopies < 2)
    S = NumPage == 0 ? QStringLiteral("Formating") : QStringLiteral("Printing page number %1").arg(NumPage);
  else
    S = NumPage == 0 ? QStringLiteral("Formating copy %1").arg(FCopyNo)
                     : QStringLiteral("Printing page number %1 of copy %2").arg(NumPage).arg(FCopyNo);
  StatusLabel->setText(S);
  // repaint draws the new text at once instead of waiting for a later update.
  StatusLabel->repaint();
}

void TPrnStatusForm::CancelButtonClick() {
  FCanceled = true;
  CancelButton->setEnabled(false);
}

int CountPrintedPages(THtmlViewer& Viewer, QPrinter& Printer) {
  TMetaFilePrinter Counter;
  // The counter is given the real printer's page metrics, so it lays the document out on the same
  // page size.
  Counter.SetPageMetrics(QtPrinterMetrics(Printer));
  // Counting is no print run the host hears of.
  TViewerPageEvent Saved = std::exchange(Viewer.OnPageEvent, nullptr);
  int Pages = 0;
  try {
    Pages = Viewer.PrintPreview(&Counter, true, 1, THtmlViewer::MaxPrintPage);
  } catch (...) {
    Viewer.OnPageEvent = std::move(Saved);
    throw;
  }
  Viewer.OnPageEvent = std::move(Saved);
  return Pages;
}

QString PrintRangeError(THtmlViewer& Viewer, QPrinter& Printer, int FromPage, int ToPage) {
  const std::string E = PageRangeError(FromPage, ToPage, CountPrintedPages(Viewer, Printer));
  if (E.empty()) return QString();
  QString Q = QString::fromStdString(E);
  // E is not empty here, so its first character exists; it is capitalised and a full stop is
  // added.
  Q[0] = Q[0].toUpper();
  return Q + QLatin1Char('.');
}

bool PrintWithDialog(QWidget* Owner, QPrinter& Printer, THtmlViewer& Viewer, int MaxPage) {
  QPrintDialog Dialog(&Printer, Owner);
  // The highest page is the smaller of MaxPage and the counted pages, but at least 1, so an empty
  // document still gives the range 1 to 1.
  Dialog.setMinMax(1, std::max(1, std::min(MaxPage, CountPrintedPages(Viewer, Printer))));
  Dialog.setFromTo(1, 1);
  Dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  if (Dialog.exec() != QDialog::Accepted) return false;
  // Any choice other than a page range prints from page 1 to MaxPrintPage.
  const bool Range = Printer.printRange() == QPrinter::PageRange;
  const int FromPage = Range ? Printer.fromPage() : 1;
  const int ToPage = Range ? Printer.toPage() : THtmlViewer::MaxPrintPage;
  // Checked again on the page chosen in the dialog, which may hold more or fewer pages.
  if (const QString Error = PrintRangeError(Viewer, Printer, FromPage, ToPage); !Error.isEmpty()) {
    QMessageBox::warning(Owner, QStringLiteral("Print"), Error);
    return false;
  }
  // Copies the printer cannot make are printed one after the other.
  const int Copies = Printer.copyCount();
  // With Copies 3 on a printer without multiple copies, the printer's count is set to 1 and Print
  // runs three times. The count goes back to 3 afterwards, on both the normal and the exception
  // path.
  const bool OwnCopies = Copies > 1 && !Printer.supportsMultipleCopies();
  if (OwnCopies) Printer.setCopyCount(1);
  TPrnStatusForm Status(Owner);
  bool Abort = false;
  try {
    TvwPrinter P(&Printer);
    Status.Print(Viewer, P, FromPage, ToPage, OwnCopies ? Copies : 1, Abort);
    // A document is ended or aborted only if printing started one.
    if (P.Printing()) Abort ? P.Abort() : P.EndDoc();
  } catch (...) {
    if (OwnCopies) Printer.setCopyCount(Copies);
    throw;
  }
  if (OwnCopies) Printer.setCopyCount(Copies);
  // True even when the user cancelled during printing.
  return true;
}

}  // namespace quillon
