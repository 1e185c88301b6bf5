#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "layout/Block.h"
#include "layout/Document.h"
#include "layout/ImageMaps.h"
#include "layout/Section.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

namespace {

struct Read {
  TBuffer Buf;
  ThtDocument Doc;
  explicit Read(const std::string& Html) : Buf(std::vector<uint8_t>(Html.begin(), Html.end()), 65001, u"t.htm") {
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                 1252, 0, 8, 8);
    THtmlBuilder(&Buf).ParseHtml(Doc);
  }
  // The link the point hits in the first map, "-" for none.
  std::string Hit(int X, int Y) const {
    if (Doc.MapList.empty()) return "no map";
    TUrlTarget U;
    ThtString Title;
    if (!Doc.MapList[0]->GetURL(X, Y, U, Title)) return "-";
    return ToUtf8(U.Url) + (Title.empty() ? "" : " " + ToUtf8(Title));
  }
};

std::string Map(const std::string& Areas) { return "<p>text<map name=\"m1\">" + Areas + "</map>after"; }

}  // namespace

TEST(ImageMaps, AreasAnswerThePointsTheirShapesCover) {
  struct Case {
    std::string Areas;
    int X, Y;
    std::string Want;
  } Cases[] = {
      // A rectangle holds both corners given; the corners may come in any order.
      {"<area coords='0,0,10,10' href=r.htm title='R'>", 10, 10, "r.htm R"},
      {"<area coords='0,0,10,10' href=r.htm>", 11, 10, "-"},
      {"<area coords='10 10 0 0' href=r.htm>", 0, 0, "r.htm"},
      // A circle reaches x + r.
      {"<area shape=circle coords='50,50,10' href=c.htm>", 59, 50, "c.htm"},
      {"<area shape=CIRC coords='50,50,10' href=c.htm>", 60, 50, "c.htm"},
      {"<area shape=circle coords='50,50,10' href=c.htm>", 61, 50, "-"},
      {"<area shape=circle coords='50,50,10' href=c.htm>", 58, 57, "-"},
      // A triangle.
      {"<area shape=polygon coords='0,0 20,0 0,20' href=p.htm>", 5, 5, "p.htm"},
      {"<area shape=poly coords='0,0 20,0 0,20' href=p.htm>", 15, 15, "-"},
      // A five-pointed star drawn in one stroke: its middle is wound twice and still belongs to it.
      {"<area shape=poly coords='50,0 79,90 2,35 98,35 21,90' href=star.htm>", 50, 50, "star.htm"},
      {"<area shape=poly coords='50,0 79,90 2,35 98,35 21,90' href=star.htm>", 50, 95, "-"},
      // The first area holding the point decides, also when it links nowhere.
      {"<area coords='0,0,10,10' nohref><area coords='0,0,20,20' href=b.htm>", 5, 5, "-"},
      {"<area coords='0,0,10,10' href=a.htm><area coords='0,0,20,20' href=b.htm>", 15, 15, "b.htm"},
      // Too few values make no area; an unknown shape is a rectangle.
      {"<area coords='0,0,10' href=a.htm><area coords='0,0,20,20' href=b.htm>", 5, 5, "b.htm"},
      {"<area shape=circle coords='5,5' href=a.htm>", 5, 5, "-"},
      {"<area shape=blob coords='0,0,10,10' href=a.htm>", 10, 10, "a.htm"},
      // Numbers with fractions count their whole pixels; what is no number counts 0.
      {"<area coords='x, 0, 10.9, 10' href=a.htm>", 10, 10, "a.htm"},
  };
  for (const Case& C : Cases) {
    Read R(Map(C.Areas));
    EXPECT_EQ(R.Hit(C.X, C.Y), C.Want) << C.Areas << " at " << C.X << "," << C.Y;
  }
}

TEST(ImageMaps, CoordinatesAreBounded) {
  EXPECT_EQ(ParseAreaCoords(u" 1, 2 ,3  4,x,-5 "), (std::vector<int>{1, 2, 3, 4, 0, -5}));
  std::u16string Many;
  for (int I = 0; I < 400; ++I) Many += u"7,";
  EXPECT_EQ(ParseAreaCoords(Many).size(), 301u);
  // Huge values neither overflow nor wrap around.
  Read R(Map("<area shape=circle coords='0,0,99999999999999999999' href=big.htm>"));
  EXPECT_EQ(R.Hit(5000, 5000), "big.htm");
}

TEST(ImageMaps, TheReaderKeepsMapsThatEndAndDropsOthers) {
  Read R("<map name=\"Nav\"><area coords='0,0,1,1' href=a.htm> text <area coords='2,2,3,3' href=b.htm></map><p>after");
  ASSERT_EQ(R.Doc.MapList.size(), 1u);
  EXPECT_EQ(R.Doc.MapList[0]->MapName, u"NAV");
  EXPECT_EQ(R.Doc.MapList[0]->AreaCount(), 2);
  EXPECT_NE(R.Doc.FindMap(u"NAV"), nullptr);
  EXPECT_EQ(R.Doc.FindMap(u"nav"), nullptr);

  // Three tokens that belong to no map end it: nothing is kept.
  Read Lost("<map name=x><area coords='0,0,1,1' href=a.htm><b>one</b><i>two</i></map>");
  EXPECT_TRUE(Lost.Doc.MapList.empty());
  Read Unended("<map name=x><area coords='0,0,1,1' href=a.htm>");
  EXPECT_TRUE(Unended.Doc.MapList.empty());
}

TEST(ImageMaps, AMapInsidePreformattedTextLeavesTheTextWhole) {
  Read R("<pre>ab<map name=p><area coords='0,0,1,1' href=x.htm></map>cd\nef</pre>");
  ASSERT_EQ(R.Doc.MapList.size(), 1u);
  std::u16string All;
  std::function<void(const TCellBasic&)> Walk = [&](const TCellBasic& Cell) {
    for (int I = 0; I < Cell.Count(); ++I) {
      if (auto* S = dynamic_cast<const TSection*>(&Cell[I])) All += S->BuffS + u"|";
      if (auto* B = dynamic_cast<const TBlock*>(&Cell[I])) Walk(*B->MyCell);
    }
  };
  Walk(R.Doc);
  EXPECT_NE(All.find(u"abcd"), std::u16string::npos) << ToUtf8(All);
  EXPECT_NE(All.find(u"ef"), std::u16string::npos) << ToUtf8(All);
}
