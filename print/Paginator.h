// The paginator: prints a document page by page on a printer. It works on a print copy of the
// document (laid out once for the page width, then drawn page after page with its offset moved
// on), splits documents wider than the page into several sheets, repeats the header and footer
// rows of tables that cross page ends, and lets the host draw page headers and footers, on the
// canvas or as small documents of their own.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "layout/Document.h"
#include "print/Printer.h"

namespace quillon {

enum ThtPrintPreviewMode {
  ppAuto,         // preview on a metafile printer, else part of an open job
  ppNoOutput,     // count pages and measure; nothing drawn
  ppPreview,      // record the pages
  ppSinglePrint,  // a job of its own
  ppMultiPrint    // part of a job opened beforehand
};

struct TPrintSettings {
  // Centimetres from the paper's edges.
  double MarginLeft = 2.0, MarginRight = 2.0, MarginTop = 2.0, MarginBottom = 2.0;
  // 1 prints at the screen's size, 2 at half of it.
  double Scale = 1.0;
  // Sheets a page that is wider than the paper is split into, at most.
  int MaxHPages = 2;
  // Page backgrounds are printed, in BackgroundColor and with the document's background picture.
  bool PrintBackground = false;
  TColor BackgroundColor = clWhite;
  // The document's bottom margin: a page with only that left is not printed.
  int BottomMargin = 0;
  int ScreenPixelsPerInch = 96;
};

// A page header or footer as a document: the host gets the page's number, whether it is the last,
// and the left and right edges of the band (which it may narrow), and gives a print copy of the
// document to show there with its background colour (none: nothing for this page).
struct THeaderFooterDoc {
  std::unique_ptr<ThtDocument> Doc;
  TColor Background = clWhite;
};
using THeaderFooterEvent =
    std::function<THeaderFooterDoc(int NumPage, bool LastPage, int& XL, int& XR, bool& StopPrinting)>;

class THtmlPaginator {
 public:
  TPrintSettings Settings;
  // The top margin as it is now: a header handler may enlarge it for the pages that follow.
  std::function<double()> CurrentMarginTop;
  // After each page; StopPrinting ends the run after the current page.
  std::function<void(int NumPage, bool& StopPrinting)> OnPageEvent;
  // Headers and footers drawn on the canvas: W × H is the band (the top margin, the bottom margin)
  // in logical units, with (0, 0) at its top left.
  std::function<void(TCanvas&Canvas, int NumPage, int W, int H, bool&StopPrinting)> OnPrintHeader, OnPrintFooter;
  THeaderFooterEvent OnPrintHTMLHeader, OnPrintHTMLFooter;
  // Lets the host handle its events (a cancel button) between pages.
  std::function<void()> ProcessMessages;

  // Prints Doc (a print copy; its Printing and NoOutput are set here) on Prn, pages FromPage to
  // ToPage. Mode must be settled (not ppAuto). The number of the last page processed.
  int Print(ThtDocument& Doc, ThtPrinter& Prn, int FromPage, int ToPage, ThtPrintPreviewMode Mode);

  // Valid after a run in ppNoOutput or ppPreview: the document's size as laid out for the page,
  // and how much wider than the page it is (1 when it fits).
  TPoint PrintedSize;
  // The width the document was laid out at and the height of a page, in the same units.
  TPoint PageSize;
  double WidthRatio = 1.0;
  int Page = 0;  // the page being printed

 private:
  struct TGeometry;
  void DrawPage(ThtDocument& Doc, TCanvas& Canvas, TGeometry& G, int X, bool NoOutput);
  void WhiteoutArea(ThtDocument& Doc, TCanvas& Canvas, TGeometry& G, int Bottom, bool NoOutput);
  void HtmlHeaderFooter(ThtDocument& Doc, TCanvas& Canvas, TGeometry& G, bool Header, bool NoOutput, int DocHeight,
                        bool& Stop);
  // The page's geometry on Prn with the top margin MarginTop (cm); throws when there is none.
  void MeasurePage(ThtPrinter& Prn, double MarginTop, TGeometry& G) const;
  // Takes a top margin a header handler changed for the pages that follow (First: the first page).
  void FollowMarginTop(TGeometry& G, const TGeometry& First, double FirstMarginTop, double& UsedMarginTop) const;
  // One sheet of the page: Column counts the sheets across a page wider than the paper; a page
  // outside the range asked for is drawn without output (Shown false).
  void PrintSheet(ThtDocument& Doc, ThtPrinter& Prn, TGeometry& G, int Column, bool Shown, bool NoOutput, int DocHeight,
                  bool& SheetUsed, bool& Stop);
  void DrawHeadersAndFooters(ThtDocument& Doc, TCanvas& Canvas, TGeometry& G, bool NoOutput, int DocHeight, bool& Stop);
  static void FinishJob(ThtPrinter& Prn, ThtPrintPreviewMode Mode, bool SheetUsed);
  static void AbandonJob(ThtPrinter& Prn, ThtPrintPreviewMode Mode);
};

// Why pages FromPage to ToPage cannot be printed from a document of PageCount pages; empty when
// they can. A range that runs on past the last page is printed up to the last page.
std::string PageRangeError(int FromPage, int ToPage, int PageCount);

// Paints a printed page's background: Color over the rectangle and, when pictures are shown, the
// document's background picture tiled over it as on the screen.
void DoBackground2(TCanvas& Canvas, int Left, int Top, int Width, int Height, TColor Color, ThtDocument* Doc);

// Draws Doc on pages of Width × Height logical units without margins, one metafile each, until the
// document ends. OnLinkDrawn, when set, hears of every link drawn with its page (from 0). Doc is a
// print copy; it is laid out here.
std::vector<std::unique_ptr<TMetafile>> MakePagedMetaFiles(
    ThtDocument& Doc, int Width, int Height,
    const std::function<void(int Page, const ThtString& Url, const ThtString& Target, const TRect& R)>& OnLinkDrawn =
        nullptr,
    const std::function<void()>& ProcessMessages = nullptr);

}  // namespace quillon
