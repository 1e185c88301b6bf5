// The print status window's texts and the print preview window on a viewer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QWheelEvent>

#include "app/PrintPreview.h"
#include "app/PrintStatus.h"
#include "viewer/HtmlViewer.h"

namespace quillon {
namespace {

TEST(PrintStatusTest, SaysWhatIsPrinted) {
  const int All = THtmlViewer::MaxPrintPage;
  struct {
    bool Preview;
    int Copies, From, To;
    const char* Text;
  } Cases[] = {
      {false, 1, 2, 2, "Printing page 2"},
      {false, 3, 1, All, "Printing 3 copies of document"},
      {false, 1, 1, All, "Printing document"},
      {true, 1, 3, 5, "Previewing pages 3 to 5"},
      {false, 2, 1, 4, "Printing 2 copies of pages 1 to 4"},
  };
  for (auto& C : Cases) EXPECT_EQ(TPrnStatusForm::Info(C.Preview, C.Copies, C.From, C.To).toStdString(), C.Text);
}

TEST(PrintStatusTest, CancelStopsAtThePageEvent) {
  TPrnStatusForm F(nullptr);
  bool Stop = false;
  F.PageEvent(0, Stop);
  EXPECT_EQ(F.StatusLabel->text().toStdString(), "Formating");
  F.PageEvent(3, Stop);
  EXPECT_EQ(F.StatusLabel->text().toStdString(), "Printing page number 3");
  EXPECT_FALSE(Stop);
  F.CancelButtonClick();
  EXPECT_FALSE(F.CancelButton->isEnabled());
  F.PageEvent(4, Stop);
  EXPECT_TRUE(Stop);
}

TEST(PrintStatusTest, RangesOutsideTheDocumentAreRefusedBeforePrinting) {
  THtmlViewer V;
  V.resize(400, 300);
  std::string S;
  for (int I = 1; I <= 150; ++I) S += "<p>Paragraph " + std::to_string(I) + "</p>";
  V.LoadFromString(FromUtf8(S));
  QPrinter Printer(QPrinter::HighResolution);
  Printer.setOutputFormat(QPrinter::PdfFormat);
  int Events = 0;
  V.OnPageEvent = [&](THtmlViewer*, int, bool&) { ++Events; };
  const int Pages = CountPrintedPages(V, Printer);
  ASSERT_GE(Pages, 3);
  EXPECT_EQ(Events, 0) << "counting is no print run";
  EXPECT_TRUE(PrintRangeError(V, Printer, 1, Pages).isEmpty());
  EXPECT_TRUE(PrintRangeError(V, Printer, Pages, THtmlViewer::MaxPrintPage).isEmpty()) << "up to the end";
  const QString Beyond = PrintRangeError(V, Printer, Pages + 1, Pages + 5);
  EXPECT_EQ(Beyond.toStdString(), "The document has " + std::to_string(Pages) + " pages; page " +
                                      std::to_string(Pages + 1) + " is not one of them.");
  EXPECT_FALSE(PrintRangeError(V, Printer, 3, 2).isEmpty());
  // A larger page holds the same document on fewer pages.
  Printer.setPageSize(QPageSize(QPageSize::A3));
  EXPECT_LT(CountPrintedPages(V, Printer), Pages);
  EXPECT_FALSE(PrintRangeError(V, Printer, Pages, Pages).isEmpty());
}

TEST(PrintPreviewTest, ShowsPagesNavigatesAndZoomsTheContent) {
  THtmlViewer V;
  V.resize(400, 300);
  std::string S;
  for (int I = 1; I <= 150; ++I) S += "<p>Paragraph " + std::to_string(I) + "</p>";
  V.LoadFromString(FromUtf8(S));
  QPrinter Printer(QPrinter::HighResolution);
  Printer.setOutputFormat(QPrinter::PdfFormat);
  TTovanHtmlPrintPreviewForm Form(nullptr, &Printer);
  Form.SetHtmlViewer(&V);
  TTovanPreviewFrame& F = *Form.Preview;
  const int Pages = F.PageCount();
  ASSERT_GT(Pages, 1);
  EXPECT_EQ(F.cboxPage->count(), Pages);
  EXPECT_EQ(F.CurrentPageLabel->text(), QStringLiteral("Page 1 of %1").arg(Pages));
  EXPECT_FALSE(F.PrevPage->isEnabled());
  F.NextPage->click();
  EXPECT_EQ(F.CurrentPage(), 2);
  F.LastPage->click();
  EXPECT_EQ(F.CurrentPage(), Pages);
  EXPECT_FALSE(F.NextPage->isEnabled());
  // Two pages per row: the last page shown first is one before the end.
  F.PagesPerRow->setValue(2);
  F.FirstPage->click();
  EXPECT_EQ(F.CurrentPageLabel->text(), QStringLiteral("Pages 1..2 of %1").arg(Pages));
  // Content at 200 % prints twice as large: more pages, and the viewer keeps half the scale.
  F.ContentZoomBox->setCurrentIndex(zm200);
  EXPECT_GT(F.PageCount(), Pages);
  EXPECT_DOUBLE_EQ(V.PrintScale(), 0.5);
  EXPECT_EQ(F.ContentZoomLabel->text().toStdString(), "Content zoom 200%");
  // The preview zoom changes only the size on the screen.
  const int Now = F.PageCount();
  F.ZoomBox->setCurrentIndex(zm50);
  EXPECT_DOUBLE_EQ(F.Zoom(), 0.5);
  EXPECT_EQ(F.PageCount(), Now);
  // The zoom tool: in by 10/9 per click, out by as much; 0.5 × 10/9 has no entry of its own.
  F.ZoomAt(QPoint(5, 5), true);
  EXPECT_NEAR(F.Zoom(), 0.5 * 10 / 9, 1e-9);
  EXPECT_EQ(F.ZoomBox->currentIndex(), zmCustom);
  F.ZoomAt(QPoint(5, 5), false);
  EXPECT_NEAR(F.Zoom(), 0.5, 1e-9);
  EXPECT_EQ(F.ZoomBox->currentText().toStdString(), "50%");
}

TEST(PrintPreviewTest, HandWheelTitlesSetupAndHints) {
  THtmlViewer V;
  V.resize(400, 300);
  std::string S;
  for (int I = 1; I <= 150; ++I) S += "<p>Paragraph " + std::to_string(I) + "</p>";
  V.LoadFromString(FromUtf8(S));
  QPrinter Printer(QPrinter::HighResolution);
  Printer.setOutputFormat(QPrinter::PdfFormat);
  TTovanHtmlPrintPreviewForm Form(nullptr, &Printer);
  Form.resize(800, 600);
  Form.show();
  QApplication::processEvents();
  TTovanPreviewFrame& F = *Form.Preview;
  F.FOnGetPageTitle = [](int N) { return QStringLiteral("Sheet %1").arg(N); };
  Form.SetHtmlViewer(&V);
  ASSERT_GT(F.PageCount(), 2);
  EXPECT_EQ(F.cboxPage->itemText(1).toStdString(), "Sheet 2");
  QWidget* Panel = F.PreviewBox->widget();
  QScrollBar *H = F.PreviewBox->horizontalScrollBar(), *Vb = F.PreviewBox->verticalScrollBar();

  // The hand is there only while there is something to move, and is put down with it.
  F.ZoomBox->setCurrentIndex(zm400);
  EXPECT_TRUE(F.Panning->isEnabled());
  F.Panning->setChecked(true);
  EXPECT_EQ(Panel->cursor().shape(), Qt::OpenHandCursor);
  F.ZoomBox->setCurrentIndex(zmFitToPage);
  EXPECT_FALSE(F.Panning->isEnabled()) << "the page fits";
  EXPECT_FALSE(F.Panning->isChecked());
  EXPECT_EQ(Panel->cursor().shape(), Qt::ArrowCursor);

  auto Wheel = [&](QPoint InView, int Delta, Qt::KeyboardModifiers Mods) {
    const QPoint At = Panel->mapFrom(F.PreviewBox->viewport(), InView);
    QWheelEvent E(QPointF(At), QPointF(Panel->mapToGlobal(At)), QPoint(), QPoint(0, Delta), Qt::NoButton, Mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(Panel, &E);
  };
  // The wheel zooms about the pointer: the same spot of the page stays under it.
  F.ZoomBox->setCurrentIndex(zm200);
  H->setValue(H->maximum() / 3);
  Vb->setValue(Vb->maximum() / 3);
  const QPoint Pointer(150, 120);
  auto Spot = [&] {
    const QPoint P = Panel->mapFrom(F.PreviewBox->viewport(), Pointer);
    return QPointF(double(P.x()) / Panel->width(), double(P.y()) / Panel->height());
  };
  const QPointF Before = Spot();
  const double Zoom = F.Zoom();
  Wheel(Pointer, 120, Qt::NoModifier);
  EXPECT_NEAR(F.Zoom(), Zoom * 10 / 9, 1e-9);
  EXPECT_NEAR(Spot().x(), Before.x(), 2.0 / Panel->width());
  EXPECT_NEAR(Spot().y(), Before.y(), 2.0 / Panel->height());
  // Ctrl scrolls instead: down, or sideways with Alt.
  const int H0 = H->value(), V0 = Vb->value();
  Wheel(Pointer, -120, Qt::ControlModifier);
  EXPECT_EQ(Vb->value(), V0 + 120);
  EXPECT_EQ(H->value(), H0);
  Wheel(Pointer, -120, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(H->value(), H0 + 120);
  EXPECT_DOUBLE_EQ(F.Zoom(), Zoom * 10 / 9) << "scrolling does not zoom";
  // Without a vertical bar Ctrl and the wheel move sideways.
  Form.resize(1000, 1000);
  F.PagesPerRow->setValue(8);
  F.ZoomBox->setCurrentIndex(zm25);
  QApplication::processEvents();
  ASSERT_EQ(Vb->maximum(), 0);
  ASSERT_GT(H->maximum(), 120);
  H->setValue(0);
  Wheel(Pointer, -120, Qt::ControlModifier);
  EXPECT_EQ(H->value(), 120);

  // The host may set the printer up itself; the pages are made again when it changed something.
  int Setups = 0;
  F.FOnPrinterSetup = [&](bool& Changed) { Changed = ++Setups == 2; };
  F.cboxPage->clear();
  F.PrinterSetup->click();
  EXPECT_EQ(F.cboxPage->count(), 0) << "nothing changed";
  F.PrinterSetup->click();
  EXPECT_EQ(Setups, 2);
  EXPECT_EQ(F.cboxPage->count(), F.PageCount());

  // The status bar says what the control under the mouse does.
  QEvent Enter(QEvent::Enter);
  QApplication::sendEvent(F.NextPage, &Enter);
  EXPECT_EQ(F.HintLabel->text().toStdString(), "Next page");
}

TEST(PrintPreviewTest, FitToPageWidthPrintsOneSheetWide) {
  QPrinter Printer(QPrinter::HighResolution);
  Printer.setOutputFormat(QPrinter::PdfFormat);
  for (int Width : {655, 700, 777, 913, 1001, 1234, 1777, 2501}) {
    THtmlViewer V;
    V.resize(400, 300);
    V.LoadFromString(FromUtf8("<div style='width:" + std::to_string(Width) + "px; height:50px'>wide</div>"));
    TTovanHtmlPrintPreviewForm Form(nullptr, &Printer);
    Form.SetHtmlViewer(&V);
    TTovanPreviewFrame& F = *Form.Preview;
    F.ContentZoomBox->setCurrentIndex(zmFitToWidth);
    EXPECT_EQ(F.PageCount(), 1) << Width;
    EXPECT_LE(V.PrintWidthRatio(), 1.0) << Width;
    EXPECT_LE(V.PrintedSize().X, V.PrintedPageSize().X) << Width;
    // And no smaller than it need be: the content fills the page's width but for a hair.
    EXPECT_GE(V.PrintedSize().X * 1.005 + 2, V.PrintedPageSize().X) << Width;
  }
}

}  // namespace
}  // namespace quillon
