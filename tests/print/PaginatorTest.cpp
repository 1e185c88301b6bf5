#include <gtest/gtest.h>

#include <regex>

#include "platform/fixed/FixedPlatform.h"
#include "print/Paginator.h"
#include "reader/HtmlBuilder.h"
#include "style/Colors.h"

using namespace quillon;

namespace {

// A page of 8.5 × 11 inches at 96 pixels per inch with no unprintable edge: device pixels and the
// document's logical units are the same at scale 1, and margins of one inch are 96 pixels.
const TPrinterMetrics Letter96{0, 0, 816, 1056, 816, 1056, 96, 96};
constexpr double Inch = 2.54;
constexpr int MLeft = 96, MTop = 96, PageW = 816 - 192, PageH = 1056 - 192;

std::unique_ptr<ThtDocument> Read(const std::string& Html) {
  TBuffer Buf(std::vector<uint8_t>(Html.begin(), Html.end()), 65001, u"t.htm");
  THtmlBuilder Reader(&Buf);
  auto Doc = std::make_unique<ThtDocument>(false);
  Doc->SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                65001, 1, 8, 8);
  Doc->IsCopy = true;
  Reader.ParseHtml(*Doc);
  return Doc;
}

std::string Paragraphs(int N, const std::string& Prefix = "Line") {
  std::string S;
  for (int I = 1; I <= N; ++I) S += "<p>" + Prefix + std::to_string(I) + "</p>";
  return S;
}

struct TText {
  int X, Y;
  std::string S;
};

// The text a recorded page shows, in drawing order.
std::vector<TText> Texts(const TMetafile* M) {
  std::vector<TText> R;
  static const std::regex Re(R"(^text (-?\d+),(-?\d+) "([^"]*)\")");
  for (const std::string& L : static_cast<const TFixedMetafile*>(M)->Lines()) {
    std::smatch Mt;
    if (std::regex_search(L, Mt, Re)) R.push_back({std::stoi(Mt[1]), std::stoi(Mt[2]), Mt[3]});
  }
  return R;
}

std::vector<std::string> Words(const TMetafile* M) {
  std::vector<std::string> R;
  for (auto& T : Texts(M)) R.push_back(T.S);
  return R;
}

bool Has(const std::vector<std::string>& V, const std::string& S) {
  return std::find(V.begin(), V.end(), S) != V.end();
}

struct TRun {
  TMetaFilePrinter Printer;
  THtmlPaginator P;
  std::vector<int> HeaderPages;
  int Last = 0;
  TRun() {
    Printer.SetPageMetrics(Letter96);
    P.Settings.MarginLeft = P.Settings.MarginRight = P.Settings.MarginTop = P.Settings.MarginBottom = Inch;
    P.OnPrintHeader = [this](TCanvas&, int Page, int, int, bool&) { HeaderPages.push_back(Page); };
  }
  int Print(ThtDocument& Doc, int From = 1, int To = 1 << 30, ThtPrintPreviewMode Mode = ppPreview) {
    Last = P.Print(Doc, Printer, From, To, Mode);
    return Printer.LastAvailablePage();
  }
  TMetafile* Page(int I) { return Printer.MetaFiles(I); }
};

}  // namespace

TEST(PaginatorTest, EveryLineIsPrintedOnceInOrderAndNeverCutByThePageEnd) {
  auto Doc = Read(Paragraphs(120));
  TRun R;
  const int Pages = R.Print(*Doc);
  ASSERT_GT(Pages, 2);
  EXPECT_EQ(R.Last, Pages);
  std::vector<std::string> All;
  for (int I = 0; I < Pages; ++I)
    for (const TText& T : Texts(R.Page(I))) {
      // The baseline lies inside the page area with room below it for the descent.
      EXPECT_GT(T.Y, MTop) << T.S;
      EXPECT_LT(T.Y + 4, MTop + PageH) << T.S << " on page " << I + 1;
      All.push_back(T.S);
    }
  std::vector<std::string> Expected;
  for (int I = 1; I <= 120; ++I) Expected.push_back("Line" + std::to_string(I));
  EXPECT_EQ(All, Expected);
  EXPECT_EQ(R.HeaderPages.size(), size_t(Pages));
}

TEST(PaginatorTest, CountingPagesGivesWhatPrintingGives) {
  // Page ends fall on lines, rows and blocks kept whole; counting without output must find them
  // all the same.
  std::string Html = Paragraphs(30) + "<table border=1>";
  for (int I = 0; I < 60; ++I) Html += "<tr><td>Cell" + std::to_string(I) + "<td>" + std::string(200, 'x');
  Html += "</table><div style='page-break-inside: avoid'>" + Paragraphs(20, "Kept") + "</div>" + Paragraphs(50);
  TRun Preview, Count;
  auto D1 = Read(Html), D2 = Read(Html);
  const int Printed = Preview.Print(*D1);
  EXPECT_EQ(Count.Print(*D2, 1, 1 << 30, ppNoOutput), Printed);
  EXPECT_GT(Printed, 3);
  // Counting draws nothing.
  for (int I = 0; I < Count.Printer.LastAvailablePage(); ++I) EXPECT_TRUE(Texts(Count.Page(I)).empty());
}

TEST(PaginatorTest, ShortDocumentIsOnePage) {
  auto Doc = Read("<p>Hello</p>");
  TRun R;
  EXPECT_EQ(R.Print(*Doc), 1);
  EXPECT_EQ(Words(R.Page(0)), std::vector<std::string>{"Hello"});
  EXPECT_EQ(R.P.WidthRatio, 1.0);
}

TEST(PaginatorTest, PageRangePrintsOnlyThosePagesWithTheirHeaders) {
  auto Full = Read(Paragraphs(200));
  TRun All;
  const int Pages = All.Print(*Full);
  ASSERT_GE(Pages, 5);
  auto Doc = Read(Paragraphs(200));
  TRun R;
  EXPECT_EQ(R.Print(*Doc, 3, 4), 2);
  EXPECT_EQ(R.Last, 4);
  EXPECT_EQ(Words(R.Page(0)), Words(All.Page(2)));
  EXPECT_EQ(Words(R.Page(1)), Words(All.Page(3)));
  EXPECT_EQ(R.HeaderPages, (std::vector<int>{3, 4}));
}

TEST(PaginatorTest, ForcedPageBreaksStartNewPages) {
  // By style, and by PAGE elements: the break that starts a page is not taken again there.
  for (const char* Html : {"<p>First</p><p style='page-break-before: always'>Second</p>"
                           "<p style='page-break-before: always'>Third</p>",
                           "<p>First</p><page><p>Second</p><page><p>Third</p>"}) {
    auto Doc = Read(Html);
    TRun R;
    ASSERT_EQ(R.Print(*Doc), 3) << Html;
    EXPECT_EQ(Words(R.Page(0)), std::vector<std::string>{"First"});
    EXPECT_EQ(Words(R.Page(1)), std::vector<std::string>{"Second"});
    EXPECT_EQ(Words(R.Page(2)), std::vector<std::string>{"Third"});
  }
}

TEST(PaginatorTest, WideDocumentIsSplitIntoSheetsUpToMaxHPages) {
  const std::string Html = "<div style='width:" + std::to_string(2 * PageW - 40) + "px'><span>Left</span>" +
                           "<span style='position:relative; left:" + std::to_string(PageW + 100) +
                           "px'>Right</span></div>";
  auto D2 = Read(Html);
  TRun Two;
  Two.P.Settings.MaxHPages = 2;
  ASSERT_EQ(Two.Print(*D2), 2);
  EXPECT_GT(Two.P.WidthRatio, 1.0);
  // The second sheet shows the document from one page width on.
  const auto& Lines = static_cast<const TFixedMetafile*>(Two.Page(1))->Lines();
  EXPECT_NE(std::find(Lines.begin(), Lines.end(),
                      "mapping origin " + std::to_string(PageW) + ",0 window 96x96 viewport 96x96"),
            Lines.end());
  EXPECT_EQ(Two.HeaderPages, (std::vector<int>{1, 2}));
  auto D1 = Read(Html);
  TRun One;
  One.P.Settings.MaxHPages = 1;
  EXPECT_EQ(One.Print(*D1), 1);
}

TEST(PaginatorTest, TableHeaderRowsRepeatOnEveryPage) {
  std::string Html = "<table border=1><thead><tr><th>Head</th></tr></thead><tbody>";
  for (int I = 1; I <= 150; ++I) Html += "<tr><td>Row" + std::to_string(I) + "</td></tr>";
  Html += "</tbody></table><p>After</p>";
  auto Doc = Read(Html);
  TRun R;
  const int Pages = R.Print(*Doc);
  ASSERT_GE(Pages, 3);
  std::vector<std::string> Rows;
  for (int I = 0; I < Pages; ++I) {
    const auto T = Texts(R.Page(I));
    ASSERT_FALSE(T.empty());
    // The header comes first on every page, above all rows of the page.
    EXPECT_EQ(T.front().S, "Head") << "page " << I + 1;
    for (const TText& X : T) {
      EXPECT_LT(X.Y, MTop + PageH) << X.S;
      if (X.S != "Head") Rows.push_back(X.S);
    }
  }
  // Every row is printed once, in order.
  std::vector<std::string> Expected;
  for (int I = 1; I <= 150; ++I) Expected.push_back("Row" + std::to_string(I));
  Expected.push_back("After");
  EXPECT_EQ(Rows, Expected);
}

TEST(PaginatorTest, TableFooterRowsRepeatAtTheBottomOfEveryPage) {
  std::string Html = "<table border=1><tfoot><tr><td>Foot</td></tr></tfoot><tbody>";
  for (int I = 1; I <= 150; ++I) Html += "<tr><td>Row" + std::to_string(I) + "</td></tr>";
  Html += "</tbody></table>";
  auto Doc = Read(Html);
  TRun R;
  const int Pages = R.Print(*Doc);
  ASSERT_GE(Pages, 3);
  int Seen = 0;
  for (int I = 0; I < Pages; ++I) {
    const auto T = Texts(R.Page(I));
    ASSERT_FALSE(T.empty());
    EXPECT_EQ(T.back().S, "Foot") << "page " << I + 1;
    for (const TText& X : T) {
      EXPECT_LT(X.Y, MTop + PageH) << X.S;
      if (X.S != "Foot") ++Seen;
    }
  }
  EXPECT_EQ(Seen, 150);
}

TEST(PaginatorTest, LargerTopMarginFromTheHeaderMovesLaterPagesDown) {
  auto D1 = Read(Paragraphs(200));
  TRun Plain;
  Plain.Print(*D1);
  auto D2 = Read(Paragraphs(200));
  TRun R;
  double Top = Inch;
  R.P.CurrentMarginTop = [&] { return Top; };
  R.P.OnPrintHeader = [&](TCanvas&, int Page, int, int H, bool&) {
    R.HeaderPages.push_back(H);
    if (Page == 1) Top = Inch + 1.0;
  };
  const int Pages = R.Print(*D2);
  EXPECT_GT(Pages, Plain.Printer.LastAvailablePage() - 1);
  // The first page is as before; the next ones start 1 cm (38 pixels) lower and hold less.
  EXPECT_EQ(Texts(R.Page(0)).front().Y, Texts(Plain.Page(0)).front().Y);
  EXPECT_EQ(Texts(R.Page(1)).front().Y, Texts(Plain.Page(1)).front().Y + 37);
  EXPECT_LT(Texts(R.Page(1)).size(), Texts(Plain.Page(1)).size());
  EXPECT_EQ(R.HeaderPages.at(0), MTop);
  EXPECT_EQ(R.HeaderPages.at(1), MTop + 37);
}

TEST(PaginatorTest, PrintScaleWidensTheLayout) {
  auto Doc = Read("<p>Hello</p>");
  TRun R;
  R.P.Settings.Scale = 8;
  R.Print(*Doc);
  const auto& Lines = static_cast<const TFixedMetafile*>(R.Page(0))->Lines();
  EXPECT_NE(std::find(Lines.begin(), Lines.end(), "mapping origin 0,0 window 768x768 viewport 96x96"), Lines.end());
  EXPECT_EQ(R.P.PrintedSize.X, 8 * PageW);
}

TEST(PaginatorTest, StopFromThePageEventEndsTheRun) {
  auto Doc = Read(Paragraphs(200));
  TRun R;
  R.P.OnPageEvent = [](int Page, bool& Stop) { Stop = Page >= 2; };
  EXPECT_EQ(R.Print(*Doc), 2);
}

TEST(PaginatorTest, ContentThatNeverFitsIsCutInsteadOfLostOrLooping) {
  // A tiny page: short table rows can never be placed whole, and a line is taller than the page.
  TRun R;
  R.Printer.SetPageMetrics(TPrinterMetrics{0, 0, 300, 215, 300, 215, 96, 96});
  std::string Html = "<table>";
  for (int I = 0; I < 5; ++I) Html += "<tr><td style='height:60px'>R" + std::to_string(I) + "</td></tr>";
  Html += "</table><p style='font-size:60px'>Big</p><p>End</p>";
  auto Doc = Read(Html);
  const int Pages = R.Print(*Doc);
  ASSERT_GT(Pages, 1);
  ASSERT_LT(Pages, 50);
  std::vector<std::string> All;
  for (int I = 0; I < Pages; ++I)
    for (auto& W : Words(R.Page(I)))
      if (All.empty() || All.back() != W) All.push_back(W);
  // The rows and the tall line are printed cut across pages (the line once per page it covers).
  EXPECT_EQ(All, (std::vector<std::string>{"R0", "R1", "R2", "R3", "R4", "Big", "End"}));
}

TEST(PaginatorTest, MarginsWiderThanThePaperAreRefused) {
  auto Doc = Read("<p>x</p>");
  TRun R;
  R.P.Settings.MarginLeft = R.P.Settings.MarginRight = 12;
  EXPECT_THROW(R.Print(*Doc), EPrinterError);
  EXPECT_FALSE(R.Printer.Printing());
}

TEST(PaginatorTest, HtmlHeaderSitsAtTheBottomOfTheTopMargin) {
  auto Doc = Read(Paragraphs(3));
  TRun R;
  std::vector<bool> Last;
  R.P.OnPrintHTMLHeader = [&](int, bool LastPage, int& XL, int& XR, bool&) {
    Last.push_back(LastPage);
    EXPECT_EQ(XL, MLeft);
    EXPECT_EQ(XR, MLeft + PageW);
    THeaderFooterDoc H;
    H.Doc = Read("<p style='margin:0'>Header</p>");
    return H;
  };
  R.P.OnPrintHTMLFooter = [&](int, bool, int&, int&, bool&) -> THeaderFooterDoc {
    throw std::runtime_error("a footer that fails is left out");
  };
  ASSERT_EQ(R.Print(*Doc), 1);
  const auto T = Texts(R.Page(0));
  ASSERT_FALSE(T.empty());
  EXPECT_EQ(T.back().S, "Header");
  EXPECT_LT(T.back().Y, MTop);
  EXPECT_GT(T.back().Y, MTop / 2);
  EXPECT_EQ(Last, std::vector<bool>{true});
}

TEST(PaginatorTest, PagedMetaFilesCoverTheDocumentAndReportLinks) {
  auto Doc = Read(Paragraphs(60) + "<p><a href='next.htm'>Next</a></p>");
  std::vector<int> LinkPages;
  auto Pages = MakePagedMetaFiles(*Doc, 400, 300, [&](int Page, const ThtString& Url, const ThtString&, const TRect&) {
    EXPECT_EQ(Url, u"next.htm");
    LinkPages.push_back(Page);
  });
  ASSERT_GT(Pages.size(), 2u);
  std::vector<std::string> All;
  for (auto& M : Pages)
    for (auto& T : Texts(M.get())) All.push_back(T.S);
  EXPECT_EQ(All.size(), 61u);
  EXPECT_EQ(All.back(), "Next");
  int NextPage = -1;
  for (size_t I = 0; I < Pages.size(); ++I)
    if (Has(Words(Pages[I].get()), "Next")) NextPage = int(I);
  EXPECT_EQ(LinkPages, std::vector<int>{NextPage});
}

TEST(PaginatorTest, PageBackgroundsArePrintedWhenAskedFor) {
  auto Count = [](const TMetafile* M, const std::string& What) {
    int N = 0;
    for (const std::string& L : static_cast<const TFixedMetafile*>(M)->Lines()) N += L.find(What) != std::string::npos;
    return N;
  };
  // The page area's background, in the colour given; without the option nothing but the sheet.
  const std::string Fill = "fillrect " + std::to_string(MLeft) + "," + std::to_string(MTop) + "," +
                           std::to_string(MLeft + PageW) + "," + std::to_string(MTop + PageH) + " #FFFFE0";
  auto D1 = Read("<p>Hello</p>");
  TRun With;
  With.P.Settings.PrintBackground = true;
  With.P.Settings.BackgroundColor = 0xE0FFFF;
  With.Print(*D1);
  EXPECT_EQ(Count(With.Page(0), Fill), 1);
  auto D2 = Read("<p>Hello</p>");
  TRun Without;
  Without.Print(*D2);
  EXPECT_EQ(Count(Without.Page(0), "#FFFFE0"), 0);
}

// Every page is painted from the top of the document, and blocks far from the page are passed
// over; what a block paints still reaches every page it reaches. This box ends in the flow well
// above the second page, but what it holds runs out of it and onto that page.
TEST(PaginatorTest, ABoxIsPrintedOnEveryPageWhatItHoldsReaches) {
  auto Doc = Read(
      "<div style='height:700px'></div>"
      "<div style='height:10px'><div style='height:300px; background:#00FF00'></div></div>"
      "<div style='height:2000px'></div>");
  TRun R;
  R.P.Settings.PrintBackground = true;
  ASSERT_GE(R.Print(*Doc), 2);
  auto Green = [](const TMetafile* M) {
    int N = 0;
    for (const std::string& L : static_cast<const TFixedMetafile*>(M)->Lines())
      N += L.rfind("fill", 0) == 0 && L.find("#00FF00") != std::string::npos;
    return N;
  };
  EXPECT_GT(Green(R.Page(0)), 0);
  EXPECT_GT(Green(R.Page(1)), 0) << "what runs onto the second page was not printed there";
}

// Light text is greyed on paper that shows no backgrounds, so that it can be read there; printed
// with every background (as on a dark header), it keeps its colour.
TEST(PaginatorTest, LightTextKeepsItsColourWhenBackgroundsArePrinted) {
  auto ColourOf = [](const TMetafile* M) {
    for (const std::string& L : static_cast<const TFixedMetafile*>(M)->Lines())
      if (L.rfind("text ", 0) == 0 && L.find("\"Title\"") != std::string::npos) return L.substr(L.rfind(' ') + 1);
    return std::string("none");
  };
  const char* Html = "<div style='background: #1d3557; color: white'>Title</div>";
  auto D1 = Read(Html);
  TRun With;
  With.P.Settings.PrintBackground = true;
  With.Print(*D1);
  EXPECT_EQ(ColourOf(With.Page(0)), "#FFFFFF");
  auto D2 = Read(Html);
  TRun Without;
  Without.Print(*D2);
  EXPECT_EQ(ColourOf(Without.Page(0)), "#A0A0A0");
}

TEST(PaginatorTest, PageBackgroundPicturesAreTiledFromThePageCorner) {
  // An 8 × 8 red BMP as the body's background: the printed tiles start at the page area's corner
  // and leave no gap at its left or top.
  const std::string Bmp = "Qk32AAAAAAAAADYAAAAoAAAACAAAAAgAAAABABgAAAAAAMAAAAAAAAAAAAAAAAAAAAAAAAAA" + [] {
    std::string T;
    for (int I = 0; I < 64; ++I) T += "AAD/";
    return T;
  }();
  ThtImageCache Cache;
  auto Doc = Read("<body background='data:image/bmp;base64," + Bmp + "'><p>Hello</p>");
  Doc->ImageCache = &Cache;
  TRun R;
  R.P.Settings.PrintBackground = true;
  R.Print(*Doc);
  int Left = 1 << 30, Top = 1 << 30, Tiles = 0;
  static const std::regex Re(R"(^stretch (-?\d+),(-?\d+),)");
  for (const std::string& L : static_cast<const TFixedMetafile*>(R.Page(0))->Lines()) {
    std::smatch M;
    if (!std::regex_search(L, M, Re)) continue;
    ++Tiles;
    Left = std::min(Left, std::stoi(M[1]));
    Top = std::min(Top, std::stoi(M[2]));
  }
  ASSERT_GT(Tiles, 0);
  EXPECT_EQ(Left, MLeft);
  EXPECT_EQ(Top, MTop);
  Doc->Clear();  // the picture goes back to the cache before it goes
}

TEST(MetaFilePrinterTest, JobStatesAndEmptyLastPage) {
  TMetaFilePrinter P;
  P.SetPageMetrics(Letter96);
  EXPECT_THROW(P.GetCanvas(), EPrinterError);
  P.BeginDoc();
  EXPECT_TRUE(P.Printing());
  P.GetCanvas();
  P.NewPage();  // never drawn on
  P.EndDoc();
  EXPECT_FALSE(P.Printing());
  EXPECT_EQ(P.LastAvailablePage(), 1);
  P.BeginDoc();  // a new job drops the old pages
  P.GetCanvas();
  P.NewPage();
  P.GetCanvas();
  P.EndDoc();
  EXPECT_EQ(P.LastAvailablePage(), 2);
  P.BeginDoc();
  P.Abort();
  EXPECT_EQ(P.LastAvailablePage(), 0);
}

TEST(MetaFilePrinterTest, WithoutAPrinterTheJobCannotStart) {
  auto& F = static_cast<TFixedPlatform&>(CurrentPlatform());
  F.SetPrinter(false);
  TMetaFilePrinter P;
  try {
    P.BeginDoc();
    ADD_FAILURE();
  } catch (const EPrinterError& E) {
    EXPECT_STREQ(E.what(), "Printer not available");
  }
  EXPECT_FALSE(P.Printing());
  F.SetPrinter(true);
  P.BeginDoc();
  EXPECT_EQ(P.PixelsPerInchX(), 300);
  EXPECT_EQ(P.PgWidth(), 2400);
  P.EndDoc();
}

// A copy read for printing answers media queries for paper: print rules and sheets apply, screen
// ones do not.
TEST(PaginatorTest, PrintingAppliesThePrintMediaRules) {
  auto Doc = Read(
      "<style>@media print { .screen { display: none } } @media screen { .paper { display: none } }</style>"
      "<style media=print>.ink { display: none }</style><link rel=stylesheet media=screen href=none.css>"
      "<p class=screen>OnScreen</p><p class=paper>OnPaper</p><p class=ink>Ink</p><p>Both</p>");
  TRun R;
  ASSERT_EQ(R.Print(*Doc), 1);
  EXPECT_EQ(Words(R.Page(0)), (std::vector<std::string>{"OnPaper", "Both"}));
}
