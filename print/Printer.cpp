/*
 * ThtPrinter keeps a device's page metrics and whether a job is running, and TMetaFilePrinter
 * records each sheet of a job as a metafile. BeginDoc takes the metrics, then opens the first
 * sheet. Each NewPage finishes the current sheet and starts a blank white one. GetCanvas marks the
 * sheet as drawn on. EndDoc drops a last sheet nobody drew on. Finished sheets go to OnSheetDone
 * and are kept only with KeepSheets.
 */
#include "print/Printer.h"

#include <cmath>

namespace quillon {

// ---------------------------------------------------------------- ThtPrinter

void ThtPrinter::Assign(const ThtPrinter& Source) {
  // Only the metrics are copied; the printing flag and the title keep their own values.
  FOffsetX = Source.FOffsetX;
  FOffsetY = Source.FOffsetY;
  FPaperHeight = Source.FPaperHeight;
  FPaperWidth = Source.FPaperWidth;
  FPgHeight = Source.FPgHeight;
  FPgWidth = Source.FPgWidth;
  FPPIX = Source.FPPIX;
  FPPIY = Source.FPPIY;
}

void ThtPrinter::SetMetrics(const TPrinterMetrics& M) {
  FPPIX = M.PPIX;
  FPPIY = M.PPIY;
  FPaperWidth = M.PaperWidth;
  FPaperHeight = M.PaperHeight;
  FOffsetX = M.OffsetX;
  FOffsetY = M.OffsetY;
  FPgHeight = M.PgHeight;
  FPgWidth = M.PgWidth;
}

void ThtPrinter::GetPrinterCapsOf(const TPlatform& Platform) {
  TPrinterMetrics M;
  // A page without size or resolution would divide by zero further on: it is no printer either.
  if (!Platform.DefaultPrinterMetrics(M) || M.PPIX <= 0 || M.PPIY <= 0 || M.PgWidth <= 0 || M.PgHeight <= 0)
    throw EPrinterError("Printer not available");
  SetMetrics(M);
}

void ThtPrinter::CheckPrinting(bool Printing) const {
  // For example, CheckPrinting(true) before BeginDoc raises, and CheckPrinting(false) during a job
  // raises.
  if (!FPrinting && Printing) throw EPrinterError("Printer is not currently printing");
  if (FPrinting && !Printing) throw EPrinterError("Printing in progress");
}

// ---------------------------------------------------------------- TMetaFilePrinter

TMetaFilePrinter::~TMetaFilePrinter() = default;

TMetafile* TMetaFilePrinter::MetaFiles(int I) const {
  // A sheet dropped after OnSheetDone (KeepSheets false) also gives null here, as its slot holds
  // an empty pointer.
  return I >= 0 && I < int(FMFList.size()) ? FMFList[size_t(I)].get() : nullptr;
}

void TMetaFilePrinter::BeginDoc() {
  FPrinting = true;
  FCurCanvas = nullptr;
  FMFList.clear();
  // The old sheets are already cleared, so a failed start leaves an empty list with Printing
  // false.
  try {
    if (FPageMetrics && FPageMetrics->PPIX > 0 && FPageMetrics->PPIY > 0 && FPageMetrics->PgWidth > 0 &&
        FPageMetrics->PgHeight > 0)
      SetMetrics(*FPageMetrics);
    else
      GetPrinterCapsOf(CurrentPlatform());
  } catch (...) {
    FPrinting = false;
    throw;
  }
  // The first sheet is opened here, so GetCanvas works straight after BeginDoc.
  NewPage();
}

void TMetaFilePrinter::FinishCurrent(bool Counts) {
  if (FCurCanvas && !FMFList.empty() && FMFList.back()) {
    FMFList.back()->EndRecording();
    // The index counts from 0, so the third sheet is reported as 2.
    if (Counts && OnSheetDone) OnSheetDone(int(FMFList.size()) - 1, *FMFList.back());
    if (Counts && !KeepSheets) FMFList.back().reset();
  }
  FCurCanvas = nullptr;
}

void TMetaFilePrinter::NewPage() {
  const bool First = FMFList.empty();
  FinishCurrent();
  auto M = CurrentPlatform().CreateMetafile(FPaperWidth, FPaperHeight, FPPIX);
  TCanvas& C = M->RecordingCanvas();
  C.SetBrush(TBrush{clWhite, bsSolid});
  C.SetPen(TPen{clWhite, psSolid, 1});
  // The whole sheet is painted white first, so an undrawn sheet records as blank paper.
  C.Rectangle(TRect{0, 0, FPaperWidth, FPaperHeight});
  if (First) {
    TFontDesc F;
    F.Name = u"Arial";
    // At 96 pixels per inch this is lround(13.33) = 13, a 10-point font.
    F.Height = int(std::lround(10.0 * CurrentPlatform().PixelsPerInch() / 72.0));
    C.SetFont(F);
    C.SetBrush(TBrush{clWhite, bsClear});
  }
  FMFList.push_back(std::move(M));
  FCurCanvas = &C;
  FUsedPage = false;
  bool Stop = false;
  // NumPage counts the sheet just opened, so the first sheet reports 1.
  if (OnPageEvent) OnPageEvent(this, int(FMFList.size()), Stop);
}

TCanvas& TMetaFilePrinter::GetCanvas() {
  if (!FCurCanvas) throw EPrinterError("Printer is not currently printing");
  // Any request for the canvas counts the sheet as used, even one made only to measure.
  FUsedPage = true;
  return *FCurCanvas;
}

void TMetaFilePrinter::EndDoc() {
  FPrinting = false;
  // An unused last sheet ends recording without being reported to OnSheetDone; it is then removed
  // below.
  FinishCurrent(FUsedPage);
  // A last page nobody drew on is no page.
  if (!FUsedPage && !FMFList.empty()) FMFList.pop_back();
  // A second EndDoc then finds no canvas and removes no sheet.
  FUsedPage = true;
}

void TMetaFilePrinter::Abort() {
  FPrinting = false;
  FinishCurrent();
  // Abort discards every recorded sheet, not only the current one.
  FMFList.clear();
}

}  // namespace quillon
