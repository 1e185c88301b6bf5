#include <gtest/gtest.h>

#include "layout/Document.h"
#include "layout/Section.h"
#include "platform/Platform.h"
#include "platform/fixed/FixedPlatform.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

namespace {

// Html read into a document with the viewer's fonts and colours, not laid out yet.
std::unique_ptr<ThtDocument> Parsed(const std::string& Html, bool LinksActive) {
  TBuffer Buf(std::vector<uint8_t>(Html.begin(), Html.end()), u"t.html");
  THtmlBuilder Reader(&Buf);
  auto Doc = std::make_unique<ThtDocument>(false);
  Doc->SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, LinksActive,
                true, Buf.CodePage(), 1, 5, 10);
  Reader.ParseHtml(*Doc);
  return Doc;
}

}  // namespace

TEST(LinkHover, AllRunsOfTheLinkUnderTheMouseLightUp) {
  const std::string Html = "<p>before <a href=\"x.html\">one <b>two</b></a> after</p>";
  const auto Parse = Parsed(Html, /*LinksActive*/ true);
  ThtDocument& Doc = *Parse;
  TCanvas& C = CurrentPlatform().ScreenCanvas();
  int Scroll = 0, Curs = 0;
  Doc.DoLogic(C, 0, 600, 600, 0, Scroll, Curs);
  ASSERT_GE(Doc.LinkList.size(), 2u) << "the bold part is a run of its own";
  int Invalidated = 0;
  Doc.OnInvalidate = [&] { ++Invalidated; };
  // A point on "one": position 7 is its first character ("before " takes 0..6).
  int X, Y;
  ASSERT_TRUE(Doc.CursorToXY(C, 8, X, Y));
  TUrlTarget Url;
  TFormControlObj* Control = nullptr;
  ThtString Title;
  EXPECT_TRUE(Doc.GetURL(C, X + 1, Y + 5, Url, Control, Title) & guUrl);
  EXPECT_EQ(Url.Url, u"x.html");
  for (TFontObj* F : Doc.LinkList) EXPECT_TRUE(F->Hover());
  EXPECT_EQ(Invalidated, 1);
  // Off the link: everything goes dark again.
  Doc.GetURL(C, 1, Y + 5, Url, Control, Title);
  for (TFontObj* F : Doc.LinkList) EXPECT_FALSE(F->Hover());
  EXPECT_EQ(Invalidated, 2);
  Doc.GetURL(C, X + 1, Y + 5, Url, Control, Title);
  Doc.CancelActives();
  for (TFontObj* F : Doc.LinkList) EXPECT_FALSE(F->Hover());
}

TEST(LinkHover, TheLinkWithTheKeyboardIsFramed) {
  const std::string Html = "<p>before <a href=\"x.html\">one</a> after</p>";
  const auto Parse = Parsed(Html, false);
  ThtDocument& Doc = *Parse;
  TCanvas& C = CurrentPlatform().ScreenCanvas();
  int Scroll = 0, Curs = 0;
  Doc.DoLogic(C, 0, 600, 600, 0, Scroll, Curs);
  ASSERT_EQ(Doc.LinkList.size(), 1u);
  auto Frames = [&] {
    TFixedCanvas Canvas(static_cast<TFixedPlatform&>(CurrentPlatform()), 600, 600);
    Doc.Draw(Canvas, TRect{0, 0, 600, 600}, 600, 0, 0, 0, 0);
    std::vector<std::string> R;
    for (const std::string& L : Canvas.Lines())
      if (L.rfind("focusrect ", 0) == 0) R.push_back(L);
    return R;
  };
  EXPECT_TRUE(Frames().empty());
  Doc.LinkList[0]->Active = true;
  const auto F = Frames();
  ASSERT_EQ(F.size(), 1u);
  // From the run's start to one past its end, from the font's height above the descent's bottom.
  int X, Y;
  ASSERT_TRUE(Doc.CursorToXY(C, 7, X, Y));
  EXPECT_EQ(F[0].substr(0, F[0].find(',')), "focusrect " + std::to_string(X));
  Doc.FormEvents.ShowFocusRect = false;
  EXPECT_TRUE(Frames().empty());
  Doc.FormEvents.ShowFocusRect = true;
  Doc.Printing = true;
  EXPECT_TRUE(Frames().empty()) << "printed pages show no focus";
}

TEST(CopiedText, ParagraphsAreSeparatedByAnEmptyLine) {
  const std::string Html = "<p>alpha<br>beta</p><p>gamma</p><div>delta</div>end";
  const auto Parse = Parsed(Html, false);
  ThtDocument& Doc = *Parse;
  int Scroll = 0, Curs = 0;
  Doc.DoLogic(CurrentPlatform().ScreenCanvas(), 0, 600, 600, 0, Scroll, Curs);
  Doc.SelB = 0;
  Doc.SelE = 1 << 20;
  const std::string All = ToUtf8(Doc.GetSelText());
  // Lines end where sections end; a paragraph adds an empty line.
  EXPECT_EQ(All, "alpha\r\nbeta\r\n\r\ngamma\r\n\r\ndelta\r\nend\r\n");
  // A selection ending inside a paragraph adds nothing after it.
  Doc.SelE = 3;
  EXPECT_EQ(ToUtf8(Doc.GetSelText()), "alp");
}

// A link's visited font may be larger: the next layout measures its text in that font, as a page
// laid out with the link visited from the start does, not with the widths kept from before.
TEST(LinkHover, AVisitedLinkInALargerFontIsMeasuredAgain) {
  const std::string Html =
      "<style>a:visited { font-size: 30px }</style>"
      "<table><tr><td>some words <a href=\"x.html\">a link of several words</a></td></tr></table>"
      "<p><a href=\"x.html\">another link</a> and text after it</p>";
  struct TLaidOut {
    int Height = 0, Width = 0;
  };
  auto LayOut = [&](bool VisitedFirst, bool VisitLater) {
    const auto Parse = Parsed(Html, false);
    ThtDocument& Doc = *Parse;
    auto Visit = [&] {
      for (TFontObj* F : Doc.LinkList) F->SetVisited(true);
    };
    TCanvas& C = CurrentPlatform().ScreenCanvas();
    if (VisitedFirst) Visit();
    TLaidOut R;
    int Curs = 0;
    R.Height = Doc.DoLogic(C, 0, 260, 600, 0, R.Width, Curs);
    if (VisitLater) {
      Visit();
      Curs = 0;
      R.Width = 0;
      R.Height = Doc.DoLogic(C, 0, 260, 600, 0, R.Width, Curs);
    }
    return R;
  };
  const TLaidOut Plain = LayOut(false, false), Visited = LayOut(true, false), Later = LayOut(false, true);
  ASSERT_GT(Visited.Height, Plain.Height) << "the visited font is larger";
  EXPECT_EQ(Later.Height, Visited.Height);
  EXPECT_EQ(Later.Width, Visited.Width);
}
