/*
 * TvwPrinter prints through a QPrinter, either the caller's or one of its own at high resolution.
 * It draws with a QPainter wrapped in a TQtCanvas. BeginDoc checks the device's metrics and opens
 * the painter. NewPage gives each sheet a fresh canvas. EndDoc or Abort closes the painter, and
 * the destructor ends a job still open.
 */
#include "print/qt/QtPrinter.h"

#include <QPainter>
#include <QPrinter>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPlatform.h"

namespace quillon {

namespace {

// This raises "Printer not available" when the current platform is not the Qt one.
TQtPlatform& QtPlatform() {
  auto* P = dynamic_cast<TQtPlatform*>(&CurrentPlatform());
  if (!P) throw EPrinterError("Printer not available");
  return *P;
}

}  // namespace

// Without a given printer, this object creates and owns a high-resolution QPrinter.
TvwPrinter::TvwPrinter(QPrinter* Printer) {
  if (!Printer) {
    FOwnPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    Printer = FOwnPrinter.get();
  }
  FPrinter = Printer;
}

TvwPrinter::~TvwPrinter() {
  // An open job is ended here; any error is swallowed because a destructor must not throw.
  try {
    if (FPrinting) EndDoc();
  } catch (...) {
  }
}

TCanvas& TvwPrinter::GetCanvas() {
  if (FCanvas) return *FCanvas;
  // Outside a job, a measuring canvas is created on first use and then reused.
  if (!FInfoCanvas) FInfoCanvas = std::make_unique<TQtCanvas>(QtPlatform());
  return *FInfoCanvas;
}

void TvwPrinter::BeginDoc() {
  CheckPrinting(false);
  TQtPlatform& Platform = QtPlatform();
  const TPrinterMetrics M = QtPrinterMetrics(*FPrinter);
  if (M.PPIX <= 0 || M.PPIY <= 0 || M.PgWidth <= 0 || M.PgHeight <= 0)
    throw EPrinterError("Printer selected is not valid");
  // Only the first 31 characters of the title become the document name.
  FPrinter->setDocName(ToQString(FTitle.substr(0, 31)));
  FPainter = std::make_unique<QPainter>();
  // If the painter cannot start, it is dropped and Printing stays false.
  if (!FPainter->begin(FPrinter)) {
    FPainter.reset();
    throw EPrinterError("Printer selected is not valid");
  }
  // The metrics are taken only once the painter has started, so a failed start keeps the earlier
  // ones.
  SetMetrics(M);
  FCanvas = std::make_unique<TQtCanvas>(Platform, *FPainter);
  FAborted = false;
  FPageNumber = 1;
  FPrinting = true;
}

void TvwPrinter::NewPage() {
  CheckPrinting(true);
  FPrinter->newPage();
  ++FPageNumber;
  // Every sheet starts from the device's own mapping, without the last sheet's scaling or clip:
  // the canvas adds its mapping to the painter's transformation as it finds it.
  FCanvas.reset();
  FPainter->resetTransform();
  FPainter->setClipping(false);
  FCanvas = std::make_unique<TQtCanvas>(QtPlatform(), *FPainter);
}

void TvwPrinter::EndDoc() {
  CheckPrinting(true);
  FCanvas.reset();
  if (FPainter) FPainter->end();
  FPainter.reset();
  FPrinting = false;
  FAborted = false;
  FPageNumber = 0;
}

void TvwPrinter::Abort() {
  CheckPrinting(true);
  FPrinter->abort();
  FAborted = true;
  FCanvas.reset();
  // The painter is ended only if it is still active after the QPrinter's abort.
  if (FPainter && FPainter->isActive()) FPainter->end();
  FPainter.reset();
  FPrinting = false;
  FPageNumber = 0;
}

}  // namespace quillon
