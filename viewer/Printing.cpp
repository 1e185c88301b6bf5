// The viewer's printing: runs of the paginator on copies of the document, page counts, previews,
// jobs of several runs, header and footer documents, and pictures of the document.
#include <QApplication>

#include "print/qt/QtPrinter.h"
#include "viewer/HtmlViewer.h"
#include "viewer/PaintPanel.h"

namespace quillon {

// OnPrinting can cancel the run before any output. The printer is chosen in this order: the given
// Prn, then the open job vwP made by OpenPrint (ppMultiPrint, so the job stays open for further
// runs), and otherwise a local TvwPrinter printed with ppSinglePrint. OnPrinted fires even when
// the inner Print returned 0 without printing, but not when it threw.
void THtmlViewer::Print(int FromPage, int ToPage, ThtPrinter* Prn) {
  bool Stop = false;
  if (OnPrinting) OnPrinting(this, Stop);
  if (Stop) return;
  if (Prn) {
    Print(Prn, FromPage, ToPage, ppMultiPrint);
  } else if (vwP) {
    Print(vwP.get(), FromPage, ToPage, ppMultiPrint);
  } else {
    TvwPrinter Printer;
    Print(&Printer, FromPage, ToPage, ppSinglePrint);
  }
  if (OnPrinted) OnPrinted(this);
}

// ppNoOutput and ppPreview need a TMetaFilePrinter, and ppAuto becomes ppPreview for one and
// ppMultiPrint otherwise. Returns the paginator's result, or 0 when a run is already going, the
// viewer is processing or the document has no sections.
int THtmlViewer::Print(ThtPrinter* Prn, int FromPage, int ToPage, ThtPrintPreviewMode Mode) {
  if (!Prn) throw EIllegalArgument("No printer to print or preview to.");
  const bool MetaFile = dynamic_cast<TMetaFilePrinter*>(Prn) != nullptr;
  if (Mode == ppNoOutput && !MetaFile)
    throw EIllegalArgument(
        "Getting the total number of pages to print requires a printer based on TMetaFilePrinter but not a " +
        std::string(Prn->ClassName()));
  if (Mode == ppPreview && !MetaFile)
    throw EIllegalArgument("Previewing a print requires a printer based on TMetaFilePrinter but not a " +
                           std::string(Prn->ClassName()));
  if (Mode == ppAuto) Mode = MetaFile ? ppPreview : ppMultiPrint;
  // FPage is reset and page event 0 is raised even when the check below returns early.
  FPage = 0;
  bool Stop = false;
  if (OnPageEvent) OnPageEvent(this, 0, Stop);
  // A run lets the application handle its events between pages; it is not started again from
  // one of them.
  if (FInPrint || IsProcessing() || FSectionList->Count() == 0) return 0;
  FInPrint = true;
  const double SavedMarginTop = FPrintMarginTop;
  std::unique_ptr<THtmlViewer> Header, Footer;
  // Finish restores the top margin and clears FInPrint; it runs on both the return and the
  // exception path. The margin can change mid-run because the paginator reads it live through
  // CurrentMarginTop.
  auto Finish = [&] {
    FPrintMarginTop = SavedMarginTop;
    FInPrint = false;
  };
  try {
    // The paginator works on a copy made by CreatePrintCopy, not on FSectionList itself.
    std::unique_ptr<ThtDocument> Doc = CreatePrintCopy();
    if (!FTitle.empty()) Prn->SetTitle(FTitle);
    THtmlPaginator P;
    P.Settings.MarginLeft = FPrintMarginLeft;
    P.Settings.MarginRight = FPrintMarginRight;
    P.Settings.MarginTop = FPrintMarginTop;
    P.Settings.MarginBottom = FPrintMarginBottom;
    P.Settings.Scale = FPrintScale;
    P.Settings.MaxHPages = FPrintMaxHPages;
    P.Settings.PrintBackground = FOptions.Contains(htPrintBackground);
    P.Settings.BackgroundColor = FPaintPanel->Color();
    P.Settings.BottomMargin = FMarginHeight;
    P.Settings.ScreenPixelsPerInch = CurrentPlatform().PixelsPerInch();
    // Table backgrounds print when their own option is set or whenever backgrounds print.
    Doc->PrintTableBackground = FOptions.Contains(htPrintTableBackground) || P.Settings.PrintBackground;
    P.CurrentMarginTop = [this] { return FPrintMarginTop; };
    // Qt events run between pages, which is why FInPrint keeps a handler from starting a second
    // run.
    P.ProcessMessages = [] { QApplication::processEvents(); };
    // FPage is updated before the handler is called, so the handler can read the current page from
    // the viewer. P is captured by reference and outlives every call made through P.Print.
    P.OnPageEvent = [this, &P](int NumPage, bool& StopPrinting) {
      FPage = P.Page;
      if (OnPageEvent) OnPageEvent(this, NumPage, StopPrinting);
    };
    if (OnPrintHeader)
      P.OnPrintHeader = [this](TCanvas& C, int NumPage, int W, int H, bool& StopPrinting) {
        OnPrintHeader(this, C, NumPage, W, H, StopPrinting);
      };
    if (OnPrintFooter)
      P.OnPrintFooter = [this](TCanvas& C, int NumPage, int W, int H, bool& StopPrinting) {
        OnPrintFooter(this, C, NumPage, W, H, StopPrinting);
      };
    // Each header or footer callback creates its hidden viewer on first use and stores it in
    // Header or Footer, which keeps HF valid for the whole run. For each page it lets the
    // application's event fill that viewer, then returns a fresh print copy of its document, with
    // table backgrounds on and its panel colour as background.
    auto HeaderFooter = [this](std::unique_ptr<THtmlViewer>& V, const ThtmlPagePrinted& Event) {
      if (!V) V = CreateHeaderFooter();
      THtmlViewer* HF = V.get();
      return [this, HF, Event](int NumPage, bool LastPage, int& XL, int& XR, bool& StopPrinting) {
        Event(this, HF, NumPage, LastPage, XL, XR, StopPrinting);
        THeaderFooterDoc R;
        R.Doc = HF->CreatePrintCopy();
        R.Doc->PrintTableBackground = true;
        R.Background = HF->FPaintPanel->Color();
        return R;
      };
    };
    if (OnPrintHTMLHeader) P.OnPrintHTMLHeader = HeaderFooter(Header, OnPrintHTMLHeader);
    if (OnPrintHTMLFooter) P.OnPrintHTMLFooter = HeaderFooter(Footer, OnPrintHTMLFooter);
    const int Last = P.Print(*Doc, *Prn, FromPage, ToPage, Mode);
    FPage = P.Page;
    // Sizes and the width ratio are kept only from metafile runs; a real print leaves the earlier
    // values.
    if (Mode == ppNoOutput || Mode == ppPreview) {
      FPrintedSize = P.PrintedSize;
      FPrintedPageSize = P.PageSize;
      FWidthRatio = P.WidthRatio;
    }
    Finish();
    return Last;
  } catch (...) {
    Finish();
    throw;
  }
}

// NoOutput true only paginates, which NumPrinterPages uses to count pages.
int THtmlViewer::PrintPreview(ThtPrinter* Prn, bool NoOutput, int FromPage, int ToPage) {
  return Print(Prn, FromPage, ToPage, NoOutput ? ppNoOutput : ppPreview);
}

int THtmlViewer::NumPrinterPages() {
  double Ratio;
  return NumPrinterPages(Ratio);
}

namespace {

// Counting pages raises no page events; the handler is back afterwards, also on failure.
struct TQuietPages {
  TViewerPageEvent& Event;
  TViewerPageEvent Saved;
  // std::exchange leaves the viewer's handler null for the object's lifetime, and the destructor
  // moves it back.
  explicit TQuietPages(TViewerPageEvent& E) : Event(E), Saved(std::exchange(E, nullptr)) {}
  ~TQuietPages() { Event = std::move(Saved); }
};

}  // namespace

// A no-output run over pages 1 to MaxPrintPage on a printer that keeps no sheets. If that run
// returned early (busy or empty document), WidthRatio gets the FWidthRatio of an earlier run.
int THtmlViewer::NumPrinterPages(double& WidthRatio) {
  TMetaFilePrinter Printer;
  Printer.KeepSheets = false;  // only counted
  {
    TQuietPages Quiet(OnPageEvent);
    PrintPreview(&Printer, true, 1, MaxPrintPage);
  }
  WidthRatio = FWidthRatio;
  return Printer.LastAvailablePage();
}

// A preview run into the caller's printer, so its sheets stay with the caller; Width and Height
// come from FPrintedSize as set by that run.
int THtmlViewer::NumPrinterPages(TMetaFilePrinter& MFPrinter, int& Width, int& Height) {
  int Result;
  {
    TQuietPages Quiet(OnPageEvent);
    Result = PrintPreview(&MFPrinter, false, 1, MaxPrintPage);
  }
  Width = FPrintedSize.X;
  Height = FPrintedSize.Y;
  return Result;
}

// Runs started with no printer go into this job until ClosePrint or AbortPrint.
void THtmlViewer::OpenPrint() {
  if (!vwP) vwP = std::make_unique<TvwPrinter>();
}

void THtmlViewer::ClosePrint() {
  if (!vwP) return;
  // vwP is emptied before EndDoc, so it is null even if EndDoc throws; the printer is destroyed at
  // the end of scope.
  std::unique_ptr<ThtPrinter> P = std::move(vwP);
  if (P->Printing()) P->EndDoc();
}

void THtmlViewer::AbortPrint() {
  if (!vwP) return;
  std::unique_ptr<ThtPrinter> P = std::move(vwP);
  if (P->Printing()) P->Abort();
}

std::unique_ptr<THtmlViewer> THtmlViewer::CreateHeaderFooter() {
  // A hidden viewer with the same parent and this viewer's font, colour, code page and quirks
  // mode, with no top margin and both background options on.
  auto V = std::make_unique<THtmlViewer>(parentWidget());
  V->hide();
  V->SetDefBackground(FBackGround);
  V->SetFontName(FFontName);
  V->SetFontSize(FFontSize);
  V->SetFontColor(FFontColor);
  V->SetCodePage(FCodePage);
  V->SetMarginHeight(0);
  V->SetQuirksMode(FSectionList->FUseQuirksMode ? qmQuirks : qmStandards);
  THtmlViewerOptions O = V->HtOptions();
  O.Include(htPrintBackground);
  O.Include(htPrintTableBackground);
  V->SetHtOptions(O);
  return V;
}

std::unique_ptr<TBitmap> THtmlViewer::MakeBitmap(int YTop, int FormatWidth, int Width, int Height) {
  // Returns null when busy or empty. Sizes are raised to at least 1, so Width 0 and Height 0 give
  // a 1×1 bitmap while Draw still gets 0 and 0.
  if (IsProcessing() || FSectionList->Count() == 0) return nullptr;
  if (Height > 4000) throw EExcessiveSizeError("Vertical Height exceeds 4000");
  std::unique_ptr<TBitmap> B = CurrentPlatform().CreateBitmap(std::max(Width, 1), std::max(Height, 1));
  Draw(B->Canvas(), YTop, FormatWidth, Width, Height);
  return B;
}

std::unique_ptr<TMetafile> THtmlViewer::MakeMetaFile(int YTop, int FormatWidth, int Width, int Height) {
  // Same limits as MakeBitmap; the metafile is made at the screen's pixels per inch and recording
  // ends only after Draw.
  if (IsProcessing() || FSectionList->Count() == 0) return nullptr;
  if (Height > 4000) throw EExcessiveSizeError("Vertical Height exceeds 4000");
  std::unique_ptr<TMetafile> M =
      CurrentPlatform().CreateMetafile(std::max(Width, 1), std::max(Height, 1), CurrentPlatform().PixelsPerInch());
  Draw(M->RecordingCanvas(), YTop, FormatWidth, Width, Height);
  M->EndRecording();
  return M;
}

std::vector<std::unique_ptr<TMetafile>> THtmlViewer::MakePagedMetaFiles(int Width, int Height) {
  // With no OnLinkDrawn handler, Links stays an empty std::function.
  if (IsProcessing() || FSectionList->Count() == 0) return {};
  std::unique_ptr<ThtDocument> Doc = CreatePrintCopy();
  std::function<void(int, const ThtString&, const ThtString&, const TRect&)> Links;
  if (OnLinkDrawn)
    Links = [this](int Page, const ThtString& Url, const ThtString& Target, const TRect& R) {
      OnLinkDrawn(this, Page, Url, Target, R);
    };
  return quillon::MakePagedMetaFiles(*Doc, Width, Height, Links, [] { QApplication::processEvents(); });
}

}  // namespace quillon
