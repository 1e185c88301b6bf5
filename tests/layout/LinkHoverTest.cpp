#include <gtest/gtest.h>

#include "layout/Document.h"
#include "layout/Section.h"
#include "platform/Platform.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

TEST(LinkHover, AllRunsOfTheLinkUnderTheMouseLightUp) {
  const std::string Html = "<p>before <a href=\"x.html\">one <b>two</b></a> after</p>";
  TBuffer Buf(std::vector<uint8_t>(Html.begin(), Html.end()), u"t.html");
  THtmlBuilder Reader(&Buf);
  ThtDocument Doc(false);
  Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite,
               /*LnksActive*/ true, true, Buf.CodePage(), 1, 5, 10);
  Reader.ParseHtml(Doc);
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
