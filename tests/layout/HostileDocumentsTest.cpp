#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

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

// Past the memory a document's boxes may take, blocks, list items, rows and cells are no longer
// made as boxes; their text still shows, in order, each where a box began on a line of its own.
TEST(HostileDocuments, FloodsOfTinyElementsKeepTheirTextPastTheBudget) {
  const struct {
    const char* Name;
    const char* Before;
    const char* Item;  // N stands for the item's number
    bool OwnLines;
  } Cases[] = {
      {"paragraphs", "", "<p>N", true},
      {"blocks", "", "<div>N</div>\n", true},
      {"list items", "<ul>", "<li>N", true},
      {"headings in a list", "<ol>", "<li><h3>N</h3>", true},
      {"tiny tables", "", "<table><tr><td>N</table>", true},
      {"rows", "<table>", "<tr><td>N</td></tr>", true},
      {"cells", "<table><tr>", "<td>N</td>", false},
      {"line breaks", "", "N<br>", true},
      {"preformatted lines", "<pre>", "N\n", true},
  };
  constexpr int Count = 3000;
  // The text a selection of everything copies, with a budget of Budget bytes or none.
  auto Read = [](const std::string& Html, std::optional<int64_t> Budget, bool& Spent) {
    TBuffer Buf(std::vector<uint8_t>(Html.begin(), Html.end()), u"flood.html");
    THtmlBuilder Reader(&Buf);
    Reader.BoxBudgetBytes = Budget;
    ThtDocument Doc(false);
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                 Buf.CodePage(), 1, 5, 10);
    Reader.ParseHtml(Doc);
    Spent = Reader.OverBudget();
    int Scroll = 0, Curs = 0;
    Doc.DoLogic(CurrentPlatform().ScreenCanvas(), 0, 800, 600, 0, Scroll, Curs);
    Doc.SelB = 0;
    Doc.SelE = 1 << 30;
    return ToUtf8(Doc.GetSelText());
  };
  // The lines that hold anything, and whether they hold the numbers 0 … Count - 1 in order.
  auto Lines = [](const std::string& Text, bool& InOrder) {
    std::vector<std::string> R;
    int Expected = 0;
    InOrder = true;
    for (size_t P = 0; P < Text.size();) {
      const size_t E = std::min(Text.find("\r\n", P), Text.size());
      const std::string Line = Text.substr(P, E - P);
      P = E + 2;
      if (Line.find_first_not_of(" \t") == std::string::npos) continue;
      R.push_back(Line);
      for (size_t Q = 0; (Q = Line.find_first_of("0123456789", Q)) != std::string::npos;) {
        const size_t End = std::min(Line.find_first_not_of("0123456789", Q), Line.size());
        InOrder = InOrder && std::stoi(Line.substr(Q, End - Q)) == Expected++;
        Q = End;
      }
    }
    InOrder = InOrder && Expected == Count;
    return R;
  };
  for (const auto& C : Cases) {
    std::string Html = C.Before;
    for (int I = 0; I < Count; ++I) {
      std::string Item = C.Item;
      Item.replace(Item.find('N'), 1, std::to_string(I));
      Html += Item;
    }
    bool FullSpent, FlatSpent;
    const std::string Full = Read(Html, std::nullopt, FullSpent), Flat = Read(Html, 1 << 20, FlatSpent);
    EXPECT_FALSE(FullSpent) << C.Name;
    EXPECT_TRUE(FlatSpent) << C.Name << ": the budget was never reached";
    bool FullInOrder, FlatInOrder;
    const auto FullLines = Lines(Full, FullInOrder), FlatLines = Lines(Flat, FlatInOrder);
    EXPECT_TRUE(FullInOrder) << C.Name;
    EXPECT_TRUE(FlatInOrder) << C.Name;
    if (!C.OwnLines) continue;
    EXPECT_EQ(FlatLines.size(), FullLines.size()) << C.Name;
    const auto Differ = std::mismatch(FlatLines.begin(), FlatLines.end(), FullLines.begin(), FullLines.end());
    if (Differ.first != FlatLines.end() && Differ.second != FullLines.end())
      ADD_FAILURE() << C.Name << ": line " << (Differ.first - FlatLines.begin()) << " is \""
                    << Differ.first->substr(0, 80) << "\", not \"" << Differ.second->substr(0, 80) << '"';
  }
}
