// Printers: the page sinks printed documents are drawn on. ThtPrinter holds the page's metrics and
// the job's state; TMetaFilePrinter records every page as a metafile, for previews and for counting
// pages. The printer of the real device lives with the Qt platform.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "input/HtmlGlobals.h"
#include "platform/Platform.h"

namespace quillon {

// A printer was used out of turn or is not there.
class EPrinterError : public EhtException {
 public:
  using EhtException::EhtException;
};

class ThtPrinter {
 public:
  virtual ~ThtPrinter() = default;
  // The class's name, for messages that say which kind of printer was given.
  virtual const char* ClassName() const = 0;

  // Device pixels: the unprintable left and top edge, the whole sheet, the printable area.
  int OffsetX() const { return FOffsetX; }
  int OffsetY() const { return FOffsetY; }
  int PaperWidth() const { return FPaperWidth; }
  int PaperHeight() const { return FPaperHeight; }
  int PgWidth() const { return FPgWidth; }
  int PgHeight() const { return FPgHeight; }
  int PixelsPerInchX() const { return FPPIX; }
  int PixelsPerInchY() const { return FPPIY; }
  bool Printing() const { return FPrinting; }
  const ThtString& Title() const { return FTitle; }
  void SetTitle(const ThtString& T) { FTitle = T; }
  // The metrics of another printer.
  void Assign(const ThtPrinter& Source);

  // The canvas of the current page.
  TCanvas& Canvas() { return GetCanvas(); }
  int PageNumber() const { return GetPageNum(); }
  virtual TCanvas& GetCanvas() = 0;
  virtual int GetPageNum() const = 0;
  virtual void BeginDoc() = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  virtual void Abort() = 0;

 protected:
  // Takes the metrics of the platform's printer; raises "Printer not available" without one.
  void GetPrinterCapsOf(const TPlatform& Platform);
  void SetMetrics(const TPrinterMetrics& M);
  // Raises when the job must be going on (Printing true) and is not, or must not be and is.
  void CheckPrinting(bool Printing) const;

  int FOffsetX = 0, FOffsetY = 0, FPaperHeight = 0, FPaperWidth = 0, FPgHeight = 0, FPgWidth = 0;
  int FPPIX = 0, FPPIY = 0;
  bool FPrinting = false;
  ThtString FTitle;
};

using TPageEvent = std::function<void(void* Sender, int NumPage, bool& StopPrinting)>;

// Records every page of a job as a metafile of the whole sheet, in the printer's device pixels.
// The pages stay until the next job starts, the job is aborted or the printer goes.
class TMetaFilePrinter : public ThtPrinter {
 public:
  TMetaFilePrinter() = default;
  ~TMetaFilePrinter() override;
  const char* ClassName() const override { return "TMetaFilePrinter"; }

  TCanvas& GetCanvas() override;
  int GetPageNum() const override { return int(FMFList.size()); }
  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;

  // The recorded page I (from 0), or null outside the list.
  TMetafile* MetaFiles(int I) const;
  int LastAvailablePage() const { return int(FMFList.size()); }
  // Raised as each page starts, with the number of pages so far.
  TPageEvent OnPageEvent;
  // Raised as each sheet is finished, with its index (from 0). Without KeepSheets the sheet is
  // dropped after it, and MetaFiles gives null for it: a run over a great many sheets then needs
  // no more memory than one sheet does.
  std::function<void(int Index, TMetafile& Sheet)> OnSheetDone;
  bool KeepSheets = true;
  // Pages are recorded for this printer's page (a printer chosen in a dialog) instead of the
  // default printer's.
  void SetPageMetrics(const TPrinterMetrics& M) { FPageMetrics = M; }

 private:
  std::optional<TPrinterMetrics> FPageMetrics;
  // Ends the sheet being recorded; Counts: whether it is a sheet at all (the last one counts only
  // when it was drawn on).
  void FinishCurrent(bool Counts = true);
  std::vector<std::unique_ptr<TMetafile>> FMFList;
  TCanvas* FCurCanvas = nullptr;
  bool FUsedPage = false;
};

}  // namespace quillon
