// Printing from the viewer: page counts, previews, header and footer documents, jobs, pictures of
// the document and a real print into a PDF file, on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/qt/QtCanvas.h"
#include "print/qt/QtPrinter.h"
#include "viewer/HtmlViewer.h"
#include "viewer/PaintPanel.h"

namespace quillon {
namespace {

// A US Letter page at 96 pixels per inch with no unprintable edge.
const TPrinterMetrics Letter96{0, 0, 816, 1056, 816, 1056, 96, 96};

// Builds a titled document of paragraphs "Paragraph 1" to "Paragraph N"; the tests use 80 or 150
// of them to get more than one page.
ThtString Paragraphs(int N) {
  std::string S = "<title>Many</title>";
  for (int I = 1; I <= N; ++I) S += "<p>Paragraph " + std::to_string(I) + "</p>";
  return FromUtf8(S);
}

class PrintingTest : public ::testing::Test {
 protected:
  // Before each test a 400 by 300 viewer is shown and events are processed, so each load is laid
  // out at that size.
  void SetUp() override {
    V = std::make_unique<THtmlViewer>();
    V->resize(400, 300);
    V->show();
    QApplication::processEvents();
  }
  std::unique_ptr<THtmlViewer> V;
};

TEST_F(PrintingTest, PreviewRecordsThePagesACountPredicts) {
  V->LoadFromString(Paragraphs(150));
  double Ratio = 0;
  int Events = 0;
  V->OnPageEvent = [&](THtmlViewer*, int, bool&) { ++Events; };
  TMetaFilePrinter Printer;
  Printer.SetPageMetrics(Letter96);
  const int Last = V->PrintPreview(&Printer);
  ASSERT_GT(Printer.LastAvailablePage(), 1);
  EXPECT_EQ(Last, Printer.LastAvailablePage());
  // The preview raises the page event more times than it records pages.
  EXPECT_GT(Events, Last);
  // Counting does not raise the page event, and leaves it in place.
  Events = 0;
  const int Counted = V->NumPrinterPages(Ratio);
  EXPECT_EQ(Events, 0);
  EXPECT_TRUE(V->OnPageEvent);
  EXPECT_GT(Counted, 1);
  EXPECT_DOUBLE_EQ(Ratio, 1.0);
  int W = 0, H = 0;
  TMetaFilePrinter Again;
  Again.SetPageMetrics(Letter96);
  EXPECT_EQ(V->NumPrinterPages(Again, W, H), Last);
  // Worked number: 2 cm is 2 / 2.54 × 96 = 75.6 pixels, truncated to 75, so the width is 816 − 150
  // = 666.
  EXPECT_EQ(W, 816 - 2 * 75);  // 2 cm margins at 96 pixels per inch, truncated
  EXPECT_GT(H, 1000);
  V->LoadFromString(u"<p>Short</p>");
  EXPECT_EQ(V->NumPrinterPages(), 1);
}

TEST_F(PrintingTest, HtmlHeadersAndFootersAreAskedForEveryPage) {
  V->LoadFromString(Paragraphs(150));
  V->SetPrintMarginTop(2.0);
  std::vector<std::pair<int, bool>> Headers;
  int Footers = 0;
  // Each page's header records its number and whether it is the last; the footer narrows its left
  // and right limits by 10 each.
  V->OnPrintHTMLHeader = [&](THtmlViewer*, THtmlViewer* HF, int Page, bool LastPage, int&, int&, bool&) {
    Headers.emplace_back(Page, LastPage);
    HF->LoadFromString(u"<p>Header " + FromUtf8(std::to_string(Page)) + u"</p>");
    // A taller header: later pages start lower; the viewer's margin comes back afterwards.
    if (Page == 1) V->SetPrintMarginTop(3.0);
  };
  V->OnPrintHTMLFooter = [&](THtmlViewer*, THtmlViewer* HF, int, bool, int& XL, int& XR, bool&) {
    ++Footers;
    XL += 10;
    XR -= 10;
    HF->LoadFromString(u"<p>Footer</p>");
  };
  TMetaFilePrinter Printer;
  Printer.SetPageMetrics(Letter96);
  const int Pages = V->PrintPreview(&Printer);
  ASSERT_GT(Pages, 1);
  ASSERT_EQ(Headers.size(), size_t(Pages));
  for (int I = 0; I < Pages; ++I) {
    EXPECT_EQ(Headers[size_t(I)].first, I + 1);
    EXPECT_EQ(Headers[size_t(I)].second, I + 1 == Pages);
  }
  EXPECT_EQ(Footers, Pages);
  // The handler set 3.0 during page 1, yet afterwards the viewer reads 2.0 again.
  EXPECT_DOUBLE_EQ(V->PrintMarginTop(), 2.0);
}

TEST_F(PrintingTest, WrongPrintersAndEmptyDocuments) {
  V->LoadFromString(u"<p>x</p>");
  try {
    V->Print(nullptr, 1, 1, ppPreview);
    ADD_FAILURE();
  } catch (const EIllegalArgument& E) {
    EXPECT_STREQ(E.what(), "No printer to print or preview to.");
  }
  // A TvwPrinter is no TMetaFilePrinter: a preview that asks for the page total throws with this
  // message, and one that does not ask throws too.
  TvwPrinter Real;
  try {
    V->PrintPreview(&Real, true);
    ADD_FAILURE();
  } catch (const EIllegalArgument& E) {
    EXPECT_STREQ(E.what(),
                 "Getting the total number of pages to print requires a printer based on TMetaFilePrinter but not a "
                 "TvwPrinter");
  }
  EXPECT_THROW(V->PrintPreview(&Real, false), EIllegalArgument);
  // With no document, the preview counts zero pages, the paged pictures are empty and MakeBitmap
  // returns null without throwing.
  V->Clear();
  TMetaFilePrinter Printer;
  EXPECT_EQ(V->PrintPreview(&Printer), 0);
  EXPECT_TRUE(V->MakePagedMetaFiles(400, 300).empty());
  EXPECT_EQ(V->MakeBitmap(0, 400, 400, 300), nullptr);
}

TEST_F(PrintingTest, PicturesOfTheDocument) {
  V->LoadFromString(u"<body style='margin:0'><div style='background:#ff0000; height:50px'></div></body>");
  // A height of 4001 is refused, while 100 succeeds below.
  EXPECT_THROW(V->MakeBitmap(0, 400, 400, 4001), EExcessiveSizeError);
  auto B = V->MakeBitmap(0, 400, 200, 100);
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(ColorToRGB(B->Pixel(10, 10)), TColor(0x0000FF));  // red, as the engine stores it
  // y = 80 lies below the 50-pixel-high division.
  EXPECT_NE(ColorToRGB(B->Pixel(10, 80)), TColor(0x0000FF));  // below the division
  EXPECT_NE(V->MakeMetaFile(0, 400, 200, 100), nullptr);
  V->LoadFromString(Paragraphs(80));
  EXPECT_GT(V->MakePagedMetaFiles(400, 300).size(), 2u);
}

TEST_F(PrintingTest, PrintingCanBeCancelledAndLeavesTheShownDocumentAlone) {
  V->LoadFromString(Paragraphs(150));
  V->ScrollTo(500);
  const int64_t Pos = V->Position();
  bool Printed = false;
  V->OnPrinting = [](THtmlViewer*, bool& Stop) { Stop = true; };
  V->OnPrinted = [&](THtmlViewer*) { Printed = true; };
  // OnPrinting sets Stop at once, so Print returns without raising OnPrinted.
  V->Print();
  EXPECT_FALSE(Printed);
  // Into a PDF file: a page for each page the preview shows, from page 2 on.
  QTemporaryDir Dir;
  QPrinter Device(QPrinter::HighResolution);
  Device.setOutputFormat(QPrinter::PdfFormat);
  const QString File = Dir.filePath("out.pdf");
  Device.setOutputFileName(File);
  V->OnPrinting = nullptr;
  TvwPrinter Printer(&Device);
  V->Print(2, THtmlViewer::MaxPrintPage, &Printer);
  EXPECT_TRUE(Printed);
  ASSERT_TRUE(Printer.Printing());  // a printer of the caller's: its job stays open
  const int Sheets = Printer.PageNumber();
  Printer.EndDoc();
  EXPECT_GT(Sheets, 1);
  QFile F(File);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  const QByteArray Pdf = F.readAll();
  EXPECT_TRUE(Pdf.startsWith("%PDF"));
  // The text "/Type /Page" also occurs inside every "/Type /Pages", so subtracting those leaves
  // only the page objects, which must match the sheets printed.
  EXPECT_EQ(Pdf.count("/Type /Page") - Pdf.count("/Type /Pages"), Sheets);
  // The position set by ScrollTo(500) survives both the cancelled print and the finished one.
  EXPECT_EQ(V->Position(), Pos);
}

TEST(TvwPrinterTest, EverySheetStartsFromTheDeviceMapping) {
  ViewerPlatform();  // the printer draws with the Qt platform
  QTemporaryDir Dir;
  QPrinter Device(QPrinter::HighResolution);
  Device.setOutputFormat(QPrinter::PdfFormat);
  Device.setOutputFileName(Dir.filePath("sheets.pdf"));
  TvwPrinter P(&Device);
  // NewPage before BeginDoc throws, and so does a second BeginDoc.
  EXPECT_THROW(P.NewPage(), EPrinterError);
  P.SetTitle(u"A title longer than thirty-one characters in all");
  P.BeginDoc();
  EXPECT_THROW(P.BeginDoc(), EPrinterError);
  // The device's document name is the title's first 31 characters, the last of them the space
  // after "thirty-one".
  EXPECT_EQ(Device.docName(), "A title longer than thirty-one ");
  EXPECT_GT(P.PixelsPerInchX(), 96);
  TCanvas& First = P.Canvas();
  // Page 1 gets a 96-dpi mapping onto the device's higher resolution and a clip, so the next page
  // can show that neither carries over.
  First.SetMapping(TSize{96, 96}, TSize{P.PixelsPerInchX(), P.PixelsPerInchY()});
  const TRegion Clip = TRegion::FromRect(TRect{10, 10, 20, 20});
  First.SelectClipRegion(&Clip);
  P.NewPage();
  EXPECT_EQ(P.PageNumber(), 2);
  QPainter* Painter = static_cast<TQtCanvas&>(P.Canvas()).Painter();
  // After NewPage the painter has an identity transform and no clipping, whatever the previous
  // sheet set.
  EXPECT_TRUE(Painter->transform().isIdentity());
  EXPECT_FALSE(Painter->hasClipping());
  P.EndDoc();
  EXPECT_FALSE(P.Printing());
  // EndDoc closes the job and sets the page number back to 0.
  EXPECT_EQ(P.PageNumber(), 0);
}

}  // namespace
}  // namespace quillon
