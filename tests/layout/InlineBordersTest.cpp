/*
 * Reads a paragraph with a bordered, yellow-backed span on the fixed platform. It checks that the
 * reader records one inline entry whose document positions cover exactly the span's text. It also
 * checks that painting at 200 wide fills the background on at least two lines.
 */
#include <gtest/gtest.h>

#include "layout/Document.h"
#include "platform/fixed/FixedPlatform.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

TEST(InlineBorders, ABorderedElementIsRecordedAndPaintedLineByLine) {
  TFixedPlatform Platform;
  // The fixed platform stays current only while the inner block's document, reader and buffer
  // exist; it is reset after they are gone.
  SetCurrentPlatform(&Platform);
  {
    const std::string Html =
        "<p>Plain <span style=\"border: 2px solid red; background: yellow\">a bordered element that runs over "
        "several lines</span> and after.</p>";
    TBuffer Buf(std::vector<uint8_t>(Html.begin(), Html.end()), u"t.html");
    THtmlBuilder Reader(&Buf);
    ThtDocument Doc(false);
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                 Buf.CodePage(), 1, 5, 10);
    Reader.ParseHtml(Doc);
    ASSERT_EQ(Doc.InlineList.Count(), 1);
    auto& C = static_cast<TFixedCanvas&>(Platform.ScreenCanvas());
    int Scroll = 0, Curs = 0;
    Doc.DoLogic(C, 0, 200, 600, 0, Scroll, Curs);
    // The record covers "a bordered ... lines" in document positions.
    const int SB = Doc.InlineList.GetStartB(0), EB = Doc.InlineList.GetEndB(0);
    ThtString Text;
    // Positions with no character are skipped.
    for (int P = SB; P < EB; ++P) {
      ThtChar Ch;
      TSectionBase* Obj;
      if (Doc.GetChAtPos(P, Ch, Obj)) Text += Ch;
    }
    EXPECT_EQ(ToUtf8(Text), "a bordered element that runs over several lines");
    // Clears what layout drew, so only the paint below is counted.
    C.ClearLines();
    Doc.Draw(C, TRect{0, 0, 200, 600}, 200, 0, 0, 0, 0);
    // The yellow background is filled on each line the element touches.
    int YellowFills = 0;
    // Counts drawn lines that mention yellow, #FFFF00.
    for (auto& L : C.Lines())
      if (L.find("#FFFF00") != std::string::npos) ++YellowFills;
    EXPECT_GE(YellowFills, 2) << "one background per line the element runs over";
  }
  SetCurrentPlatform(nullptr);
}
