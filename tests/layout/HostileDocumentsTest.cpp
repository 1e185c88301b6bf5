#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "layout/Document.h"
#include "platform/Platform.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

namespace {

// Reads, lays out and paints a document; the sanitizers of the test build catch any overflow.
int LayOutAndPaint(const std::string& Html, int Width) {
  TBuffer Buf(std::vector<uint8_t>(Html.begin(), Html.end()), u"hostile.html");
  THtmlBuilder Reader(&Buf);
  ThtDocument Doc(Reader.ShouldUseQuirksMode());
  Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
               Buf.CodePage(), 1, 5, 10);
  Reader.ParseHtml(Doc);
  TCanvas& Canvas = CurrentPlatform().ScreenCanvas();
  int Scroll = 0, Curs = 0;
  int H = Doc.DoLogic(Canvas, 0, Width, 600, 0, Scroll, Curs);
  Doc.Draw(Canvas, TRect{0, 0, Width, 600}, Width, 0, 0, 0, 0);
  return H;
}

std::string Fixture(const char* Name) {
  std::ifstream In(std::string(QUILLON_FIXTURES) + "/hostile/" + Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(HostileDocuments, HugeValuesStayWithinRange) {
  for (const char* Name : {"huge-lengths.html", "huge-values.html"}) {
    const std::string Html = Fixture(Name);
    ASSERT_FALSE(Html.empty()) << Name;
    for (int Width : {1, 400, 100000}) {
      int H = LayOutAndPaint(Html, Width);
      EXPECT_GE(H, 0) << Name;
      EXPECT_LE(H, 1 << 30) << Name;
    }
  }
}

TEST(HostileDocuments, ManyTallLinesSaturate) {
  std::string Html = "<p style=\"line-height: 16000000px\">";
  for (int I = 0; I < 300; ++I) Html += "x<br>";
  EXPECT_EQ(LayOutAndPaint(Html, 300), 1 << 30) << "the height stops growing rather than wrapping around";
}

// A link whose looks are computed again when an element below it closes first: its style
// attribute must still be there (the sanitizers of the test build catch a freed one).
TEST(HostileDocuments, LinksWithStyleAttributesInsideMisnestedElements) {
  const std::string Html =
      "<h2><a href=\"#x\" style=\"color: red; font-size: 150%\">heading link</h2> after"
      "<ul><li><b><a href=\"#y\" style=\"font-weight: normal\">item</b></li></ul>"
      "<p><i><a href=\"#z\" style=\"text-decoration: none\">para</i> text</a></p>";
  EXPECT_GT(LayOutAndPaint(Html, 400), 0);
}

// Reading stops at an unterminated comment; what was read before stays, and nothing of a table
// left unfinished inside a caption, a cell or a nested table may still be used (the sanitizers of
// the test build catch a freed one).
TEST(HostileDocuments, ReadingStopsInsideUnfinishedTables) {
  for (const char* Html : {"<p>before</p><table><caption> <!", "<p>before</p><table><tr><td>cell <!",
                           "<div><table><tr><td><table><tr><td>deep <!", "<table><tr><td>a</td></tr></table> <!"})
    EXPECT_GT(LayOutAndPaint(Html, 400), 0) << Html;
}

// A tag of very many attributes keeps the first of each name and only so many in all, and the
// document goes on after it; a long run of "<" that starts no tag is text. Their memory is
// measured with the command-line tool (the report of issue work gives the figures).
TEST(HostileDocuments, HugeAttributeListsAndRunsOfLessThanSigns) {
  std::string Tag = "<p id=early id=again";
  for (int I = 0; I < 20000; ++I) Tag += " a" + std::to_string(I) + "=\"v\" id=x" + std::to_string(I);
  Tag += " id=late>after the tag</p>";
  TBuffer Buf(std::vector<uint8_t>(Tag.begin(), Tag.end()), 65001, u"hostile.html");
  THtmlBuilder Reader(&Buf);
  ThtDocument Doc(false);
  Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
               65001, 1, 5, 10);
  Reader.ParseHtml(Doc);
  EXPECT_NE(Doc.IDNameList.Find(u"early"), nullptr);
  EXPECT_EQ(Doc.IDNameList.Find(u"again"), nullptr) << "a repeated name keeps its first value";
  EXPECT_EQ(Doc.IDNameList.Find(u"late"), nullptr) << "attributes past the limit are dropped";
  EXPECT_EQ(Doc.IDNameList.Find(u"x1"), nullptr);
  int Scroll = 0, Curs = 0;
  EXPECT_GT(Doc.DoLogic(CurrentPlatform().ScreenCanvas(), 0, 400, 600, 0, Scroll, Curs), 0);
  EXPECT_GE(Doc.FindString(0, u"after the tag", true), 0);

  std::string Run(100000, '<');
  Run += "<b>end</b>";
  EXPECT_GT(LayOutAndPaint(Run, 400), 0);
}
