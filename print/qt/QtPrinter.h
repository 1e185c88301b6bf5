// TvwPrinter: printing on a real printer (or into a PDF file) through Qt. The printer is the
// system's default one, or a QPrinter the application set up with a print dialog.
#pragma once

#include <memory>

#include "print/Printer.h"

class QPainter;
class QPrinter;

namespace quillon {

class TQtCanvas;

class TvwPrinter : public ThtPrinter {
 public:
  // Printer, when given, is the caller's and must outlive this object.
  explicit TvwPrinter(QPrinter* Printer = nullptr);
  ~TvwPrinter() override;
  const char* ClassName() const override { return "TvwPrinter"; }

  // While printing, the canvas of the current sheet; otherwise one for measuring only.
  TCanvas& GetCanvas() override;
  int GetPageNum() const override { return FPageNumber; }
  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;
  bool Aborted() const { return FAborted; }
  QPrinter& Printer() { return *FPrinter; }

 private:
  std::unique_ptr<QPrinter> FOwnPrinter;
  QPrinter* FPrinter;
  std::unique_ptr<QPainter> FPainter;
  std::unique_ptr<TQtCanvas> FCanvas, FInfoCanvas;
  int FPageNumber = 0;
  bool FAborted = false;
};

}  // namespace quillon
