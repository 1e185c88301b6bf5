// The print preview: the pages printing would give, recorded as metafiles and shown in a zoomable,
// scrollable grid, with page navigation, a content zoom (the scale the document is laid out at on
// the paper), a preview zoom (the size on the screen), a grid in inches or centimetres, and
// printing from the preview. The frame does the work; the form connects it to one viewer.
#pragma once

#include <QDialog>
#include <functional>

#include "print/Printer.h"

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;

class QStatusBar;

namespace quillon {

class THtmlViewer;
class TTovanMetafilePreviewPanel;

// A metafile printer with the preview's content zoom and margins.
class TTovanMetaFilePrinter : public TMetaFilePrinter {
 public:
  const char* ClassName() const override { return "TTovanMetaFilePrinter"; }
  double FPrintScale = 1.0;             // the content zoom
  TRect FPrintMargins{20, 20, 20, 20};  // millimetres
  // The margins in device pixels: left and top rounded, right and bottom rounded up.
  TRect getPrintMargins() const;
  // The part of the sheet printed on, as Left, Top, Width, Height in device pixels.
  TRect getPrintArea() const;
};

enum TTovanZoomMode {
  zmFitToPage,
  zmFitToHeight,
  zmFitToWidth,
  zm25,
  zm50,
  zm75,
  zm100,
  zm125,
  zm150,
  zm200,
  zm300,
  zm400,
  zmCustom
};

class TTovanPreviewFrame : public QWidget {
  Q_OBJECT
 public:
  // Printer, when given, is the printer pages are laid out for and printed on (the caller's).
  TTovanPreviewFrame(QWidget* Parent, QPrinter* Printer);
  ~TTovanPreviewFrame() override;

  TTovanMetaFilePrinter& MFPrinter() { return FMFPrinter; }
  QPrinter* Printer() const { return FPrinter; }
  // Records the pages anew and shows the first.
  void createPages();
  // Lays the page grid out for the preview zoom.
  void updateBox();
  // Sets the content zoom from its box; the caller records the pages again.
  void updateContentZoom();
  // The print area's width and height at the screen's resolution: what content is fitted to.
  QSizeF PrintAreaOnScreen() const;
  void setCurrentPage(int N);
  // The zoom tool: a click zooms in by 10/9 (out with the right button) and brings the clicked
  // point to the middle of the view.
  void ZoomAt(QPoint PanelPoint, bool In);
  // The wheel over the pages: zooms about the pointer; with Ctrl it scrolls instead (sideways with
  // Alt, or when there is no vertical bar).
  void WheelAt(QPoint PanelPoint, QPoint Delta, Qt::KeyboardModifiers Modifiers);
  int CurrentPage() const { return FFirstPage + 1; }
  int PageCount() const { return FMFPrinter.LastAvailablePage(); }
  int VisiblePageCount() const;
  void updateActions();
  // The steps of building the frame.
  void CreateToolbarControls();
  QStatusBar* CreatePreviewAndStatus();
  void ArrangeControls(QStatusBar* Status);
  void ConnectControls();
  double Zoom() const { return FZoom; }

  std::function<void(TTovanMetaFilePrinter& MF, bool& Done)> FOnCreatePages;
  std::function<bool(TTovanMetaFilePrinter& MF, int& Width, int& Height)> FOnGetContentSize;
  std::function<void(TTovanMetaFilePrinter& MF, int FirstPage, int LastPage, int Copies)> FOnPrintPages;
  // The title of page PageNo (from 1) in the page list; without it, the page's number.
  std::function<QString(int PageNo)> FOnGetPageTitle;
  // Sets the printer up instead of the page setup dialog; Changed when the pages must be made anew.
  std::function<void(bool& Changed)> FOnPrinterSetup;

  QComboBox *ContentZoomBox, *ZoomBox, *cboxPage, *UnitsBox;
  QToolButton *PrinterSetup, *Print, *ContentFitHeight, *ContentFitWidth, *FirstPage, *PrevPage, *NextPage, *LastPage,
      *FitHeight, *FitWidth, *Grid, *Zooming, *Panning;
  QSpinBox *PagesPerRow, *RowsPerPreview;
  QLabel *CurrentPageLabel, *PreviewZoomLabel, *ContentZoomLabel;
  // Says what the control under the mouse does.
  QLabel* HintLabel;
  QScrollArea* PreviewBox;
  TTovanMetafilePreviewPanel* PreviewPanel;

 protected:
  void resizeEvent(QResizeEvent* E) override;
  bool event(QEvent* E) override;

 private:
  friend class TTovanMetafilePreviewPanel;
  void PrintClick();
  void PrinterSetupClick();
  void ReadPrinter();
  QPrinter* FPrinter;
  TTovanMetaFilePrinter FMFPrinter;
  double FZoom = 1.0;
  int FFirstPage = 0;
};

class TTovanHtmlPrintPreviewForm : public QDialog {
  Q_OBJECT
 public:
  TTovanHtmlPrintPreviewForm(QWidget* Owner, QPrinter* Printer);
  void SetHtmlViewer(THtmlViewer* Viewer);
  THtmlViewer* CurrentViewer() const { return FHtmlViewer; }
  TTovanPreviewFrame* Preview;

 private:
  void updateEvents();
  void PreviewCreatePages(TTovanMetaFilePrinter& MF, bool& Done);
  bool PreviewGetSize(TTovanMetaFilePrinter& MF, int& Width, int& Height);
  void PreviewPrintPages(TTovanMetaFilePrinter& MF, int FirstPage, int LastPage, int Copies);
  void SetUp(TTovanMetaFilePrinter& MF);
  THtmlViewer* FHtmlViewer = nullptr;
};

}  // namespace quillon
