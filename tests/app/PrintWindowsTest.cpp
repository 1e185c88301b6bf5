// The print status window's texts and the print preview window on a viewer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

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

}  // namespace
}  // namespace quillon
