/*
 * Records the viewer's document into a metafile printer and shows the recorded pages as a
 * zoomable, scrollable grid, with page navigation, printer setup and printing.
 * TTovanHtmlPrintPreviewForm::SetHtmlViewer plugs three callbacks into its TTovanPreviewFrame,
 * then has it record the pages. createPages reads the printer's metrics, has the callback record
 * every page into FMFPrinter, and refills the page list. updateBox turns the preview zoom mode
 * into FZoom and a cell size for the panel; updateContentZoom turns the content zoom into
 * FMFPrinter.FPrintScale, which SetUp hands to the viewer before each recording. The panel reads
 * the frame's controls, FFirstPage (0-based first page shown) and FMFPrinter directly each time it
 * paints.
 */
#include "app/PrintPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/qt/QtPlatform.h"
#include "print/Paginator.h"
#include "print/qt/QtPrinter.h"
#include "viewer/HtmlViewer.h"

namespace quillon {

namespace {

// Indexed by ZoomBox's item index, which follows ZoomNames. The three zeros stand at the fit
// entries, whose factor updateBox computes from the box's size instead.
const double ZoomFactors[] = {0, 0, 0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
const char* const ZoomNames[] = {"Fit to page", "Fit to height", "Fit to width", "25%",  "50%",  "75%",
                                 "100%",        "125%",          "150%",         "200%", "300%", "400%"};
// One entry longer than ZoomFactors, for the "800%" item that only ContentZoomBox gets. ZoomBox
// gets "Custom" at that index instead, and no factor is read for it.
const double ContentFactors[] = {0, 0, 0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 8.0};
// In panel pixels: Gap lies between cells, Border around the whole grid. updatePreview and
// updateBox's fit sums both use them, so a fit fills the box exactly.
constexpr int Gap = 4, Border = 2;

// The hourglass while the pages are recorded.
struct TBusy {
  // Scoped, so the cursor is restored on every way out of the recording or printing call.
  TBusy() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusy() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---------------------------------------------------------------- TTovanMetaFilePrinter

TRect TTovanMetaFilePrinter::getPrintMargins() const {
  // Converts millimetres to device pixels: Mm / 25.4 inches times Ppi. Left and top round to
  // nearest and right and bottom round up, e.g. 20 mm at 600 ppi is 472.44: left 472, right 473,
  // so the area left between them can only shrink.
  auto Px = [](int Mm, int Ppi, bool Up) {
    const double V = Mm / 25.4 * Ppi;
    return int(Up ? std::ceil(V) : std::round(V));
  };
  return TRect{Px(FPrintMargins.Left, PixelsPerInchX(), false), Px(FPrintMargins.Top, PixelsPerInchY(), false),
               Px(FPrintMargins.Right, PixelsPerInchX(), true), Px(FPrintMargins.Bottom, PixelsPerInchY(), true)};
}

// Left and Top hold the area's origin; Right and Bottom hold its width and height, not
// coordinates. The origin is the larger of the printer's unprintable offset and the margin. E.g.
// paper 5100 wide, Left 472, right margin 473 gives width 4155, capped by PgWidth and never below
// 0.
TRect TTovanMetaFilePrinter::getPrintArea() const {
  const TRect M = getPrintMargins();
  const int Left = std::max(OffsetX(), M.Left), Top = std::max(OffsetY(), M.Top);
  return TRect{Left, Top, std::min(PgWidth(), std::max(0, PaperWidth() - Left - M.Right)),
               std::min(PgHeight(), std::max(0, PaperHeight() - Top - M.Bottom))};
}

// ---------------------------------------------------------------- the page grid

class TTovanMetafilePreviewPanel : public QWidget {
 public:
  // Made without a parent; the scroll area adopts it through setWidget. The dark fill shows
  // between and around the page cells.
  explicit TTovanMetafilePreviewPanel(TTovanPreviewFrame& Frame) : QWidget(nullptr), F(Frame) {
    setAutoFillBackground(true);
    QPalette P = palette();
    P.setColor(QPalette::Window, palette().color(QPalette::Dark));
    setPalette(P);
  }
  // One page's size in screen pixels; updateBox replaces these defaults on its first run.
  int CellWidth = 340, CellHeight = 440;
  // Places the cells of the rows × columns grid and sizes the panel (at least the box's size).
  void updatePreview() {
    const int Cols = F.PagesPerRow->value(), Rows = F.RowsPerPreview->value();
    int W = 2 * Border + Cols * CellWidth + (Cols - 1) * Gap, H = 2 * Border + Rows * CellHeight + (Rows - 1) * Gap;
    const QSize Box = F.PreviewBox->viewport()->size();
    W = std::max(W, Box.width());
    H = std::max(H, Box.height());
    resize(W, H);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    P.fillRect(rect(), palette().color(QPalette::Dark));
    const TTovanMetaFilePrinter& MF = F.FMFPrinter;
    const int Cols = F.PagesPerRow->value(), Rows = F.RowsPerPreview->value();
    // At least 1, so the scale below never divides by zero before paper metrics exist.
    const int PW = std::max(MF.PaperWidth(), 1), PH = std::max(MF.PaperHeight(), 1);
    for (int R = 0; R < Rows; ++R)
      for (int C = 0; C < Cols; ++C) {
        const int Index = F.FFirstPage + C + R * Cols;
        // Cells past the last page get no TQtMetafile and stay background.
        auto* M = dynamic_cast<TQtMetafile*>(MF.MetaFiles(Index));
        if (!M) continue;
        const QRect Cell(Border + C * (CellWidth + Gap), Border + R * (CellHeight + Gap), CellWidth, CellHeight);
        P.fillRect(Cell, Qt::white);
        P.save();
        P.setClipRect(Cell);
        P.translate(Cell.topLeft());
        // Maps paper pixels into the cell, e.g. paper 5100 wide in a 340 wide cell scales by 1/15.
        P.scale(double(CellWidth) / PW, double(CellHeight) / PH);
        // The recorded page starts at the printable area's corner.
        P.translate(MF.OffsetX(), MF.OffsetY());
        P.drawPicture(0, 0, M->Picture());
        // The grid is drawn in paper coordinates from the paper's corner, not from the printable
        // area's.
        P.translate(-MF.OffsetX(), -MF.OffsetY());
        if (F.Grid->isChecked()) {
          // Width 0 is a cosmetic pen: one screen pixel at any scale.
          P.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0));
          // Index 1 is Centimeters: e.g. 600 ppi gives a line every 236.2 paper pixels. The UnitX
          // > 0 test in the loops stops them from running endlessly when the resolution is 0.
          const double UnitX = MF.PixelsPerInchX() / (F.UnitsBox->currentIndex() == 1 ? 2.54 : 1.0);
          const double UnitY = MF.PixelsPerInchY() / (F.UnitsBox->currentIndex() == 1 ? 2.54 : 1.0);
          for (double X = UnitX; UnitX > 0 && X < PW; X += UnitX) P.drawLine(QPointF(X, 0), QPointF(X, PH));
          for (double Y = UnitY; UnitY > 0 && Y < PH; Y += UnitY) P.drawLine(QPointF(0, Y), QPointF(PW, Y));
        }
        // Restores the clip and transform, so the frame is drawn in panel coordinates. Its rect is
        // shrunk by one so that the right and bottom edges fall inside the cell.
        P.restore();
        P.setPen(Qt::black);
        P.drawRect(Cell.adjusted(0, 0, -1, -1));
      }
  }
  void mousePressEvent(QMouseEvent* E) override {
    // The zoom tool zooms in on a left click and out on a right click, about the clicked point.
    if (F.Zooming->isChecked() && (E->button() == Qt::LeftButton || E->button() == Qt::RightButton)) {
      F.ZoomAt(E->position().toPoint(), E->button() == Qt::LeftButton);
    } else if (F.Panning->isChecked() && E->button() == Qt::LeftButton) {
      FMoving = true;
      // Global coordinates are used because the panel itself moves under the mouse as the scroll
      // bars change; local positions would jump with it.
      FLast = E->globalPosition().toPoint();
      setCursor(Qt::ClosedHandCursor);
    }
  }
  void mouseMoveEvent(QMouseEvent* E) override {
    if (!FMoving) return;
    // The content follows the mouse.
    const QPoint P = E->globalPosition().toPoint(), D = P - FLast;
    FLast = P;
    QScrollBar *H = F.PreviewBox->horizontalScrollBar(), *V = F.PreviewBox->verticalScrollBar();
    // Subtracting the delta makes a drag to the right scroll left, so the page moves with the
    // hand.
    H->setValue(H->value() - D.x());
    V->setValue(V->value() - D.y());
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (!FMoving) return;
    FMoving = false;
    setCursor(F.Panning->isChecked() ? Qt::OpenHandCursor : Qt::ArrowCursor);
  }
  void wheelEvent(QWheelEvent* E) override {
    // Accepted so the scroll area does not scroll as well.
    F.WheelAt(E->position().toPoint(), E->angleDelta(), E->modifiers());
    E->accept();
  }

 private:
  TTovanPreviewFrame& F;
  bool FMoving = false;  // a hand-tool drag is going on
  QPoint FLast;
};

// ---------------------------------------------------------------- TTovanPreviewFrame

TTovanPreviewFrame::TTovanPreviewFrame(QWidget* Parent, QPrinter* Printer) : QWidget(Parent), FPrinter(Printer) {
  // The order matters. ConnectControls needs PreviewPanel, and updateActions needs the status
  // labels. The controls' initial indexes are set before ConnectControls, so none of their signals
  // runs yet.
  CreateToolbarControls();
  QStatusBar* Status = CreatePreviewAndStatus();
  ArrangeControls(Status);
  ConnectControls();
  updateActions();
}

// The buttons, boxes and spin boxes of the two tool rows.
void TTovanPreviewFrame::CreateToolbarControls() {
  auto Button = [this](const QString& Text, const QString& Tip, bool Checkable = false) {
    auto* B = new QToolButton(this);
    B->setText(Text);
    B->setToolTip(Tip);
    B->setCheckable(Checkable);
    return B;
  };
  PrinterSetup = Button(tr("Setup printer..."), tr("Setup printer..."));
  Print = Button(tr("Print..."), tr("Print shown document..."));
  ContentZoomBox = new QComboBox(this);
  for (const char* N : ZoomNames) ContentZoomBox->addItem(N);
  ContentZoomBox->addItem("800%");
  // Content zoom starts at 100%, so FPrintScale is used as it stands until the user picks another.
  ContentZoomBox->setCurrentIndex(zm100);
  ContentFitHeight = Button(tr("Height"), tr("Fit content to page height"), true);
  ContentFitWidth = Button(tr("Width"), tr("Fit content to page width"), true);
  FirstPage = Button("|<", tr("First page"));
  PrevPage = Button("<", tr("Previous page"));
  cboxPage = new QComboBox(this);
  cboxPage->setToolTip(tr("List of all pages of this report"));
  NextPage = Button(">", tr("Next page"));
  LastPage = Button(">|", tr("Last page"));
  ZoomBox = new QComboBox(this);
  for (const char* N : ZoomNames) ZoomBox->addItem(N);
  ZoomBox->addItem("Custom");
  ZoomBox->setCurrentIndex(zmFitToPage);
  FitHeight = Button(tr("Height"), tr("Fit page height"), true);
  FitWidth = Button(tr("Width"), tr("Fit page width"), true);
  PagesPerRow = new QSpinBox(this);
  RowsPerPreview = new QSpinBox(this);
  for (QSpinBox* S : {PagesPerRow, RowsPerPreview}) {
    // At least one page per row and one row, so the grid is never empty and VisiblePageCount is at
    // least 1.
    S->setRange(1, 100);
    S->setValue(1);
  }
  Grid = Button(tr("Grid"), tr("Show/Hide Grid"), true);
  Zooming = Button(tr("Zoom"), tr("Selects the Zoom Tool to zoom in or out"), true);
  Panning = Button(tr("Hand"), tr("Selects the Hand Tool to pan across the Page"), true);
  UnitsBox = new QComboBox(this);
  UnitsBox->addItems({"Inches", "Centimeters"});
}

// The scroll box the pages are shown in, and the status bar under it.
QStatusBar* TTovanPreviewFrame::CreatePreviewAndStatus() {
  PreviewBox = new QScrollArea(this);
  PreviewPanel = new TTovanMetafilePreviewPanel(*this);
  PreviewBox->setWidget(PreviewPanel);
  PreviewBox->setWidgetResizable(false);
  auto* Status = new QStatusBar(this);
  Status->setSizeGripEnabled(false);
  CurrentPageLabel = new QLabel(this);
  CurrentPageLabel->setToolTip(tr("Displays the number of the first visible page"));
  PreviewZoomLabel = new QLabel(this);
  PreviewZoomLabel->setToolTip(tr("Displays the current preview zoom level (100% = normal)"));
  ContentZoomLabel = new QLabel(this);
  ContentZoomLabel->setToolTip(tr("Displays the current content zoom level (100% = normal)"));
  for (QLabel* L : {CurrentPageLabel, PreviewZoomLabel, ContentZoomLabel}) {
    // The widest expected text fixes each label's width, so the status bar does not shift as the
    // numbers change.
    L->setMinimumWidth(L->fontMetrics().horizontalAdvance(QStringLiteral("Pages 8888..8888 of 8888")));
    Status->addWidget(L);
  }
  HintLabel = new QLabel(this);
  Status->addWidget(HintLabel, 1);
  // Tooltips become status tips, so hovering sends StatusTip events, which Qt passes up to
  // event(), where HintLabel shows them.
  for (QWidget* W : findChildren<QWidget*>())
    if (W->statusTip().isEmpty() && !W->toolTip().isEmpty()) W->setStatusTip(W->toolTip());
  return Status;
}

// Two tool rows above the pages, the status bar below.
void TTovanPreviewFrame::ArrangeControls(QStatusBar* Status) {
  auto* Row1 = new QHBoxLayout;
  for (QWidget* W : std::initializer_list<QWidget*>{PrinterSetup, Print}) Row1->addWidget(W);
  Row1->addSpacing(12);
  Row1->addWidget(new QLabel(tr("Content zoom"), this));
  for (QWidget* W : std::initializer_list<QWidget*>{ContentZoomBox, ContentFitHeight, ContentFitWidth})
    Row1->addWidget(W);
  Row1->addSpacing(12);
  for (QWidget* W : std::initializer_list<QWidget*>{FirstPage, PrevPage, cboxPage, NextPage, LastPage})
    Row1->addWidget(W);
  Row1->addStretch();
  auto* Row2 = new QHBoxLayout;
  Row2->addWidget(new QLabel(tr("Preview zoom"), this));
  for (QWidget* W : std::initializer_list<QWidget*>{ZoomBox, FitHeight, FitWidth}) Row2->addWidget(W);
  Row2->addSpacing(12);
  Row2->addWidget(new QLabel(tr("Pages per row"), this));
  Row2->addWidget(PagesPerRow);
  Row2->addWidget(new QLabel(tr("Rows"), this));
  Row2->addWidget(RowsPerPreview);
  Row2->addSpacing(12);
  Row2->addWidget(Zooming);
  Row2->addWidget(Panning);
  Row2->addWidget(Grid);
  Row2->addWidget(UnitsBox);
  Row2->addStretch();

  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->addLayout(Row1);
  L->addLayout(Row2);
  L->addWidget(PreviewBox, 1);
  L->addWidget(Status);
}

void TTovanPreviewFrame::ConnectControls() {
  connect(PrinterSetup, &QToolButton::clicked, this, [this] { PrinterSetupClick(); });
  connect(Print, &QToolButton::clicked, this, [this] { PrintClick(); });
  // A new content zoom changes the layout scale, so the pages are recorded again, with the new
  // scale set first.
  connect(ContentZoomBox, &QComboBox::currentIndexChanged, this, [this] {
    updateContentZoom();
    createPages();
  });
  // Only the index is set; the combo box's change signal does the work.
  connect(ContentFitHeight, &QToolButton::clicked, this, [this] { ContentZoomBox->setCurrentIndex(zmFitToHeight); });
  connect(ContentFitWidth, &QToolButton::clicked, this, [this] { ContentZoomBox->setCurrentIndex(zmFitToWidth); });
  connect(FirstPage, &QToolButton::clicked, this, [this] { setCurrentPage(1); });
  connect(PrevPage, &QToolButton::clicked, this, [this] { setCurrentPage(CurrentPage() - 1); });
  connect(NextPage, &QToolButton::clicked, this, [this] { setCurrentPage(CurrentPage() + 1); });
  // The first page that puts the last page in the last cell: with 10 pages and 4 cells this is
  // page 7.
  connect(LastPage, &QToolButton::clicked, this,
          [this] { setCurrentPage(std::max(1, PageCount() - VisiblePageCount() + 1)); });
  // activated fires only on the user's pick, so setCurrentPage's own setCurrentIndex does not call
  // back into it.
  connect(cboxPage, &QComboBox::activated, this, [this](int I) { setCurrentPage(I + 1); });
  connect(ZoomBox, &QComboBox::currentIndexChanged, this, [this] { updateBox(); });
  connect(FitHeight, &QToolButton::clicked, this, [this] { ZoomBox->setCurrentIndex(zmFitToHeight); });
  connect(FitWidth, &QToolButton::clicked, this, [this] { ZoomBox->setCurrentIndex(zmFitToWidth); });
  connect(PagesPerRow, &QSpinBox::valueChanged, this, [this] { updateBox(); });
  connect(RowsPerPreview, &QSpinBox::valueChanged, this, [this] { updateBox(); });
  connect(Grid, &QToolButton::toggled, PreviewPanel, [this] { PreviewPanel->update(); });
  // The two tools exclude each other; both may be up.
  connect(Zooming, &QToolButton::toggled, this, [this](bool On) {
    if (On) Panning->setChecked(false);
    PreviewPanel->setCursor(On ? Qt::CrossCursor : Qt::ArrowCursor);
  });
  connect(Panning, &QToolButton::toggled, this, [this](bool On) {
    if (On) Zooming->setChecked(false);
    PreviewPanel->setCursor(On ? Qt::OpenHandCursor : Qt::ArrowCursor);
  });
  connect(UnitsBox, &QComboBox::currentIndexChanged, PreviewPanel, [this] { PreviewPanel->update(); });
}

TTovanPreviewFrame::~TTovanPreviewFrame() = default;

void TTovanPreviewFrame::ReadPrinter() {
  // The pages are laid out for the printer chosen for printing, else the default one.
  if (FPrinter) FMFPrinter.SetPageMetrics(QtPrinterMetrics(*FPrinter));
}

// The cells of the grid, e.g. 3 per row and 2 rows show 6 pages.
int TTovanPreviewFrame::VisiblePageCount() const {
  const int Rows = RowsPerPreview->value();
  return Rows < 2 ? PagesPerRow->value() : PagesPerRow->value() * Rows;
}

// Metrics are read before recording, so pages follow the current paper and resolution. When the
// callback leaves Done false, the old page list stays.
void TTovanPreviewFrame::createPages() {
  ReadPrinter();
  FMFPrinter.Abort();
  bool Done = false;
  if (FOnCreatePages) FOnCreatePages(FMFPrinter, Done);
  if (Done) {
    updateBox();
    cboxPage->clear();
    for (int I = 1; I <= PageCount(); ++I) cboxPage->addItem(FOnGetPageTitle ? FOnGetPageTitle(I) : QString::number(I));
    // -1 is no valid first page, so setCurrentPage(1) gets past its unchanged check and refreshes
    // the list selection and labels even when page 1 was already shown.
    FFirstPage = -1;
    setCurrentPage(1);
  }
  PreviewPanel->update();
  updateActions();
}

void TTovanPreviewFrame::updateBox() {
  const TTovanMetaFilePrinter& MF = FMFPrinter;
  // Paper size in inches, 8.5 by 11 until the printer reports metrics.
  const double PW =
      MF.PaperWidth() > 0 && MF.PixelsPerInchX() > 0 ? double(MF.PaperWidth()) / MF.PixelsPerInchX() : 8.5;
  const double PH =
      MF.PaperHeight() > 0 && MF.PixelsPerInchY() > 0 ? double(MF.PaperHeight()) / MF.PixelsPerInchY() : 11.0;
  const double P = logicalDpiX();
  const int Cols = PagesPerRow->value(), Rows = RowsPerPreview->value();
  const QSize Box = PreviewBox->viewport()->size();
  // The zoom at which Cols cells, their gaps and the borders fill the box's width. E.g. a 700 wide
  // box, 96 dpi, 8.5 in and one column: (700 - 4) / 816 = 0.853, giving 696 pixel cells.
  const double ZoomX = (Box.width() - 2 * Border - Gap * std::max(0, Cols - 1)) / (P * PW * Cols);
  const double ZoomY = (Box.height() - 2 * Border - Gap * std::max(0, Rows - 1)) / (P * PH * Rows);
  int Mode = ZoomBox->currentIndex();
  // -1 comes when the box has no current item.
  if (Mode < 0) Mode = zmFitToPage;
  switch (Mode) {
    case zmFitToPage: FZoom = std::min(ZoomX, ZoomY); break;
    case zmFitToHeight: FZoom = ZoomY; break;
    case zmFitToWidth: FZoom = ZoomX; break;
    case zmCustom: break;
    default: FZoom = ZoomFactors[Mode];
  }
  // Also bounds the value that ZoomAt and WheelAt leave in place for Custom.
  FZoom = std::clamp(FZoom, 0.01, 100.0);
  PreviewPanel->CellWidth = std::max(1, int(FZoom * P * PW));
  PreviewPanel->CellHeight = std::max(1, int(FZoom * P * PH));
  PreviewPanel->updatePreview();
  updateActions();
}

// The print area's width and height (Right, Bottom) from printer pixels to screen pixels, e.g.
// 4155 at 600 ppi is 664.8 at 96 dpi.
QSizeF TTovanPreviewFrame::PrintAreaOnScreen() const {
  const TRect A = FMFPrinter.getPrintArea();
  return QSizeF(double(A.Right) * logicalDpiX() / std::max(1, FMFPrinter.PixelsPerInchX()),
                double(A.Bottom) * logicalDpiY() / std::max(1, FMFPrinter.PixelsPerInchY()));
}

// Fixed percentages take their factor directly. The fit modes measure the content and scale it to
// the print area. If the content size callback is missing or fails, the scale stays as it was.
void TTovanPreviewFrame::updateContentZoom() {
  const int Mode = ContentZoomBox->currentIndex();
  if (Mode >= zm25) {
    FMFPrinter.FPrintScale = ContentFactors[Mode];
  } else if (FOnGetContentSize) {
    int W = 0, H = 0;
    ReadPrinter();
    if (FOnGetContentSize(FMFPrinter, W, H) && W > 0 && H > 0) {
      // The print area at the screen's resolution against the content's size.
      const QSizeF A = PrintAreaOnScreen();
      const double SX = A.width() / W, SY = A.height() / H;
      // Fit to page takes the smaller factor, so both sides fit, e.g. area 664.8 by 900 and
      // content 1000 by 1000 gives 0.665.
      FMFPrinter.FPrintScale = Mode == zmFitToHeight ? SY : Mode == zmFitToWidth ? SX : std::min(SX, SY);
      FMFPrinter.FPrintScale = std::clamp(FMFPrinter.FPrintScale, 0.125, 4.0);
    }
  }
  updateActions();
}

void TTovanPreviewFrame::ZoomAt(QPoint PanelPoint, bool In) {
  // The click's place as a fraction of the panel, taken before the zoom resizes the panel.
  const double RX = double(PanelPoint.x()) / std::max(1, PreviewPanel->width());
  const double RY = double(PanelPoint.y()) / std::max(1, PreviewPanel->height());
  if (In && FZoom < 100)
    FZoom *= 10.0 / 9.0;
  else if (!In && FZoom > 0.01)
    FZoom /= 10.0 / 9.0;
  // The box shows the fixed percentage this comes to, or Custom.
  int Mode = zmCustom;
  // A zoom that lands on a fixed step is shown as that step, e.g. 0.9 times 10/9 is 100%.
  const int Percent = int(std::lround(FZoom * 100));
  for (int M = zm25; M <= zm400; ++M)
    if (int(std::lround(ZoomFactors[M] * 100)) == Percent) Mode = M;
  // Blocked so the index change does not run updateBox on its own and swap the exact FZoom for the
  // step's rounded factor.
  ZoomBox->blockSignals(true);
  ZoomBox->setCurrentIndex(Mode);
  ZoomBox->blockSignals(false);
  updateBox();
  const QSize View = PreviewBox->viewport()->size();
  // Centres the clicked point of the page in the view after the resize.
  PreviewBox->horizontalScrollBar()->setValue(int(RX * PreviewPanel->width()) - View.width() / 2);
  PreviewBox->verticalScrollBar()->setValue(int(RY * PreviewPanel->height()) - View.height() / 2);
}

void TTovanPreviewFrame::WheelAt(QPoint PanelPoint, QPoint Delta, Qt::KeyboardModifiers Mods) {
  QScrollBar *H = PreviewBox->horizontalScrollBar(), *V = PreviewBox->verticalScrollBar();
  const bool Ctrl = Mods & Qt::ControlModifier, Alt = Mods & Qt::AltModifier;
  // Some systems turn the wheel with Alt into a sideways one: either delta serves.
  const int Step = Delta.y() != 0 ? Delta.y() : Delta.x();
  if (Ctrl) {
    // Ctrl scrolls: sideways with Alt, or when there is no vertical bar to move.
    const bool Sideways = Alt || V->maximum() == 0 || Delta.y() == 0;
    QScrollBar* B = Sideways ? H : V;
    B->setValue(B->value() - Step);
    updateActions();
    return;
  }
  if (Step == 0) return;
  // The wheel zooms about the pointer: the point of the page under it stays under it.
  const QPoint InView = PreviewPanel->mapTo(PreviewBox->viewport(), PanelPoint);
  const double RX = double(PanelPoint.x()) / std::max(1, PreviewPanel->width());
  const double RY = double(PanelPoint.y()) / std::max(1, PreviewPanel->height());
  // 10/9 and 0.9 undo each other, so wheeling in and back out returns to the same zoom.
  FZoom = std::clamp(FZoom * (Step > 0 ? 10.0 / 9.0 : 0.9), 0.01, 100.0);
  ZoomBox->blockSignals(true);
  ZoomBox->setCurrentIndex(zmCustom);
  ZoomBox->blockSignals(false);
  updateBox();
  // The same fraction of the larger panel is put back under the pointer, e.g. a 1000 wide panel
  // with the pointer at 500, 200 into the view, grows to 1111: the bar goes to 556 - 200 = 356.
  H->setValue(int(std::lround(RX * PreviewPanel->width())) - InView.x());
  V->setValue(int(std::lround(RY * PreviewPanel->height())) - InView.y());
  updateActions();
}

// Takes a 1-based page, kept within 1 and the page count (1 when there are no pages), and stores
// it 0-based.
void TTovanPreviewFrame::setCurrentPage(int N) {
  N = std::clamp(N, 1, std::max(1, PageCount()));
  if (N - 1 == FFirstPage) return;
  FFirstPage = N - 1;
  cboxPage->setCurrentIndex(N - 1);
  PreviewPanel->update();
  updateActions();
}

void TTovanPreviewFrame::updateActions() {
  const int Count = PageCount(), Current = CurrentPage(), Visible = VisiblePageCount();
  // The highest page that can still be first with every cell filled, e.g. 7 for 10 pages and 4
  // cells; Next and Last are offered only below it.
  const int LastAvailable = std::max(1, Count - Visible + 1);
  ContentZoomLabel->setText(QStringLiteral("Content zoom %1%").arg(std::round(FMFPrinter.FPrintScale * 100)));
  PreviewZoomLabel->setText(QStringLiteral("Preview zoom %1%").arg(std::round(FZoom * 100)));
  if (Count == 0)
    CurrentPageLabel->setText(QStringLiteral("No pages"));
  else if (Visible == 1 || Current >= Count)
    CurrentPageLabel->setText(QStringLiteral("Page %1 of %2").arg(Current).arg(Count));
  else
    CurrentPageLabel->setText(
        QStringLiteral("Pages %1..%2 of %3").arg(Current).arg(std::min(Current + Visible - 1, Count)).arg(Count));
  FirstPage->setEnabled(Current > 1);
  PrevPage->setEnabled(Current > 1);
  NextPage->setEnabled(Current < LastAvailable);
  LastPage->setEnabled(Current < LastAvailable);
  cboxPage->setEnabled(LastAvailable > 1);
  ContentFitHeight->setEnabled(bool(FOnGetContentSize));
  ContentFitWidth->setEnabled(bool(FOnGetContentSize));
  ContentFitHeight->setChecked(ContentZoomBox->currentIndex() == zmFitToHeight);
  ContentFitWidth->setChecked(ContentZoomBox->currentIndex() == zmFitToWidth);
  FitHeight->setChecked(ZoomBox->currentIndex() == zmFitToHeight);
  FitWidth->setChecked(ZoomBox->currentIndex() == zmFitToWidth);
  Print->setEnabled(Count > 0);
  // The hand has nothing to move while the pages fit the box and sit at its corner; it is then
  // put down, with its cursor.
  const bool CanPan = PreviewBox->horizontalScrollBar()->maximum() > 0 ||
                      PreviewBox->verticalScrollBar()->maximum() > 0 || PreviewPanel->pos() != QPoint(0, 0);
  Panning->setEnabled(CanPan);
  if (!CanPan && Panning->isChecked()) Panning->setChecked(false);
}

bool TTovanPreviewFrame::event(QEvent* E) {
  // The hints of the tools show in the status bar while the mouse is over them.
  if (E->type() == QEvent::StatusTip) {
    HintLabel->setText(static_cast<QStatusTipEvent*>(E)->tip());
    return true;
  }
  return QWidget::event(E);
}

void TTovanPreviewFrame::resizeEvent(QResizeEvent* E) {
  QWidget::resizeEvent(E);
  updateBox();
}

void TTovanPreviewFrame::PrintClick() {
  // Without a given printer, a local one takes the dialog's choices for this print only; the pages
  // then go through the viewer's own printing.
  QPrinter Fallback(QPrinter::HighResolution);
  QPrinter& Printer = FPrinter ? *FPrinter : Fallback;
  QPrintDialog Dialog(&Printer, this);
  Dialog.setMinMax(1, std::max(1, PageCount()));
  Dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  if (Dialog.exec() != QDialog::Accepted) return;
  int First = 1, Last = PageCount();
  // A range reads the dialog's pages, the last never before the first; all pages print 1 to
  // PageCount.
  if (Printer.printRange() == QPrinter::PageRange) {
    First = std::max(1, Printer.fromPage());
    Last = std::max(First, Printer.toPage());
  } else if (Printer.printRange() == QPrinter::Selection) {
    // A Last of 0 skips both the range check and the printing.
    Last = 0;
  }
  if (const std::string Error = PageRangeError(First, Last, PageCount()); Last > 0 && !Error.empty()) {
    QString Q = QString::fromStdString(Error);
    Q[0] = Q[0].toUpper();
    QMessageBox::warning(this, QStringLiteral("Print"), Q + QLatin1Char('.'));
    return;
  }
  // When the printer makes copies itself, one pass is enough. Otherwise copies are made by
  // repeated passes with the printer set to 1, e.g. 3 copies become three one-copy passes.
  const int Copies = Printer.supportsMultipleCopies() ? 1 : Printer.copyCount();
  if (Copies > 1) Printer.setCopyCount(1);
  if (FOnPrintPages && Last >= First) FOnPrintPages(FMFPrinter, First, Last, Copies);
}

void TTovanPreviewFrame::PrinterSetupClick() {
  // The callback reports whether anything changed, so the pages are recorded again only then.
  if (FOnPrinterSetup) {
    bool Changed = false;
    FOnPrinterSetup(Changed);
    if (!Changed) return;
  } else {
    QPrinter Fallback(QPrinter::HighResolution);
    QPrinter& Printer = FPrinter ? *FPrinter : Fallback;
    QPageSetupDialog Dialog(&Printer, this);
    if (Dialog.exec() != QDialog::Accepted) return;
  }
  // The print area may have changed, so a fit is worked out again before the pages are recorded
  // with it.
  updateContentZoom();
  createPages();
}

// ---------------------------------------------------------------- TTovanHtmlPrintPreviewForm

TTovanHtmlPrintPreviewForm::TTovanHtmlPrintPreviewForm(QWidget* Owner, QPrinter* Printer) : QDialog(Owner) {
  setWindowTitle(tr("Print preview"));
  resize(1008, 768);
  // The frame fills the dialog with no margins.
  Preview = new TTovanPreviewFrame(this, Printer);
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->addWidget(Preview);
}

// The callbacks are set before the pages are recorded, because createPages records only through
// them.
void TTovanHtmlPrintPreviewForm::SetHtmlViewer(THtmlViewer* Viewer) {
  FHtmlViewer = Viewer;
  updateEvents();
  Preview->createPages();
}

// A null viewer clears the callbacks, so createPages then records nothing and the fit buttons are
// disabled. FOnPrinterSetup and FOnGetPageTitle are not set here, so the page setup dialog and
// numbered titles are used.
void TTovanHtmlPrintPreviewForm::updateEvents() {
  if (!FHtmlViewer) {
    Preview->FOnGetContentSize = nullptr;
    Preview->FOnCreatePages = nullptr;
    Preview->FOnPrintPages = nullptr;
    return;
  }
  Preview->FOnGetContentSize = [this](TTovanMetaFilePrinter& MF, int& W, int& H) { return PreviewGetSize(MF, W, H); };
  Preview->FOnCreatePages = [this](TTovanMetaFilePrinter& MF, bool& Done) { PreviewCreatePages(MF, Done); };
  Preview->FOnPrintPages = [this](TTovanMetaFilePrinter& MF, int First, int Last, int Copies) {
    PreviewPrintPages(MF, First, Last, Copies);
  };
}

void TTovanHtmlPrintPreviewForm::SetUp(TTovanMetaFilePrinter& MF) {
  // Run before both measuring and recording, so both use the same margins and scale. The margins
  // are stored times 10, which getPrintMargins reads as millimetres.
  THtmlViewer& V = *FHtmlViewer;
  MF.FPrintMargins = TRect{int(std::lround(V.PrintMarginLeft() * 10)), int(std::lround(V.PrintMarginTop() * 10)),
                           int(std::lround(V.PrintMarginRight() * 10)), int(std::lround(V.PrintMarginBottom() * 10))};
  // Content zoom 200 % lays the document out at half the width: it prints twice as large.
  V.SetPrintScale(1.0 / std::max(MF.FPrintScale, 0.01));
}

void TTovanHtmlPrintPreviewForm::PreviewCreatePages(TTovanMetaFilePrinter& MF, bool& Done) {
  if (!FHtmlViewer) return;
  TBusy Busy;
  SetUp(MF);
  // Every page, up to the viewer's limit, is recorded into MF.
  FHtmlViewer->PrintPreview(&MF, false, 1, THtmlViewer::MaxPrintPage);
  Done = true;
}

bool TTovanHtmlPrintPreviewForm::PreviewGetSize(TTovanMetaFilePrinter& MF, int& Width, int& Height) {
  if (!FHtmlViewer) return false;
  TBusy Busy;
  SetUp(MF);
  FHtmlViewer->NumPrinterPages(MF, Width, Height);
  // The frame fits the content to its own reckoning of the print area; the content's size is
  // given against the page the document was really laid out on, so that a fit fits: the print
  // area is to the page as the size given is to the content. Rounded up, a fit errs on the
  // small side, never by a pixel too wide.
  const TPoint Page = FHtmlViewer->PrintedPageSize();
  const QSizeF Area = Preview->PrintAreaOnScreen();
  const double Scale = FHtmlViewer->PrintScale();
  if (Page.X > 0 && Page.Y > 0 && Area.width() > 0 && Area.height() > 0) {
    // The 1e-9 keeps an exact product from rounding up through float error. The 1e9 cap keeps the
    // int conversion in range. E.g. width 1000, area 665, scale 1 and page width 700 give 950.
    Width = int(std::min(std::ceil(Width * Area.width() * Scale / Page.X - 1e-9), 1e9));
    Height = int(std::min(std::ceil(Height * Area.height() * Scale / Page.Y - 1e-9), 1e9));
  }
  return true;
}

void TTovanHtmlPrintPreviewForm::PreviewPrintPages(TTovanMetaFilePrinter&, int FirstPage, int LastPage, int Copies) {
  if (!FHtmlViewer) return;
  TBusy Busy;
  // One pass per copy; a fresh TvwPrinter wraps the frame's printer each time and is ended when
  // still printing.
  for (int I = 0; I < std::max(Copies, 1); ++I) {
    if (Preview->Printer()) {
      TvwPrinter P(Preview->Printer());
      FHtmlViewer->Print(FirstPage, LastPage, &P);
      if (P.Printing()) P.EndDoc();
    } else {
      FHtmlViewer->Print(FirstPage, LastPage);
    }
  }
}

}  // namespace quillon
