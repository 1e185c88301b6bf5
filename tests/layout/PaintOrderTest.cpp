// Where and in what order real pages paint: positioned boxes and what is inside them, fixed boxes
// when the page is scrolled, the flow's backgrounds under its text, fieldset legends, floats that
// are too wide, and printed backgrounds.
#include <gtest/gtest.h>

#include <cstdio>

#include "layout/Block.h"
#include "layout/BodyRuleFieldsetBlocks.h"
#include "layout/Document.h"
#include "layout/Section.h"
#include "layout/Table.h"
#include "platform/fixed/FixedPlatform.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

namespace {

// One call a fixed canvas logged, in window pixels: the log has logical coordinates and the
// origins the canvas was moved to.
struct TDrawn {
  std::string Kind;  // text, fillrect, ellipse, stretch, ...
  std::string Text;  // the text drawn, or the colour filled
  TRect R;           // a text's baseline start in Left, Top
};

std::vector<TDrawn> Drawn(const std::vector<std::string>& Lines) {
  std::vector<TDrawn> Out;
  int OX = 0, OY = 0;
  for (const std::string& L : Lines) {
    TDrawn D;
    D.Kind = L.substr(0, L.find(' '));
    int A = 0, B = 0, C = 0, E = 0;
    if (D.Kind == "mapping") {
      std::sscanf(L.c_str(), "mapping origin %d,%d", &OX, &OY);
      continue;
    }
    if (D.Kind == "text") {
      std::sscanf(L.c_str(), "text %d,%d", &A, &B);
      const size_t Q = L.find('"');
      D.Text = L.substr(Q + 1, L.find('"', Q + 1) - Q - 1);
      D.R = TRect{A - OX, B - OY, A - OX, B - OY};
    } else if (std::sscanf(L.c_str() + D.Kind.size(), " %d,%d,%d,%d", &A, &B, &C, &E) == 4) {
      D.R = TRect{A - OX, B - OY, C - OX, E - OY};
      if (const size_t H = L.rfind('#'); H != std::string::npos) D.Text = L.substr(H);
    }
    Out.push_back(D);
  }
  return Out;
}

// A page read from HTML and laid out with the fixed backend.
struct Page {
  TFixedPlatform P;
  std::unique_ptr<TBuffer> Buf;
  std::unique_ptr<THtmlBuilder> Reader;
  ThtDocument Doc{false};
  explicit Page(const std::string& Html, int Width = 600) {
    SetCurrentPlatform(&P);
    Buf = std::make_unique<TBuffer>(std::vector<uint8_t>(Html.begin(), Html.end()), 65001, u"t.htm");
    Reader = std::make_unique<THtmlBuilder>(Buf.get());
    Doc.FViewPort = TRect{0, 0, Width, 400};
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                 65001, 1, 0, 0);
    Reader->ParseHtml(Doc);
    int Scroll = 0, Curs = 0;
    Doc.DoLogic(P.ScreenCanvas(), 0, Width, 400, 0, Scroll, Curs);
  }
  ~Page() {
    Doc.Clear();
    SetCurrentPlatform(nullptr);
  }
  std::vector<TDrawn> Paint(int YOff = 0) {
    TFixedCanvas C(P, 600, 400);
    Doc.SetYOffset(YOff);
    Doc.Draw(C, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0);
    return Drawn(C.Lines());
  }
  std::u16string UrlAt(int X, int Y) {
    TUrlTarget Url;
    TFormControlObj* Control = nullptr;
    ThtString Title;
    Doc.GetURL(P.ScreenCanvas(), X, Y, Url, Control, Title);
    return Url.Url;
  }
};

const TDrawn* Find(const std::vector<TDrawn>& D, const std::string& Kind, const std::string& Text = "") {
  for (const TDrawn& X : D)
    if (X.Kind == Kind && X.Text.rfind(Text, 0) == 0) return &X;
  return nullptr;
}

size_t IndexOf(const std::vector<TDrawn>& D, const std::string& Kind, const std::string& Text) {
  for (size_t I = 0; I < D.size(); ++I)
    if (D[I].Kind == Kind && D[I].Text.rfind(Text, 0) == 0) return I;
  return D.size();
}

}  // namespace

// A relatively positioned box moves with everything inside it: its text, nested blocks, list
// markers, links (where the mouse finds them) and the boxes placed absolutely against it.
TEST(PaintOrder, RelativeOffsetsMoveTheWholeBox) {
  const std::string Inside =
      ">text<div>nested <a href=l.htm>link</a></div><ul style='margin:0 0 0 40px'><li>item</li></ul>"
      "<div style='position:absolute;left:20px;top:30px'>abs</div></div>";
  Page Static("<body style='margin:0'><p>before</p><div style='border:1px solid'" + Inside);
  Page Moved("<body style='margin:0'><p>before</p><div style='position:relative;left:100px;top:10px;border:1px solid'" +
             Inside);
  const auto S = Static.Paint(), M = Moved.Paint();
  for (const char* Text : {"before", "text", "nested", "link", "item"}) {
    const TDrawn *A = Find(S, "text", Text), *B = Find(M, "text", Text);
    ASSERT_TRUE(A && B) << Text;
    const int DX = std::string(Text) == "before" ? 0 : 100, DY = std::string(Text) == "before" ? 0 : 10;
    EXPECT_EQ(B->R.Left - A->R.Left, DX) << Text;
    EXPECT_EQ(B->R.Top - A->R.Top, DY) << Text;
  }
  const TDrawn *BulletS = Find(S, "ellipse"), *BulletM = Find(M, "ellipse");
  ASSERT_TRUE(BulletS && BulletM);
  EXPECT_EQ(BulletM->R.Left - BulletS->R.Left, 100) << "the list marker moves along";
  EXPECT_EQ(BulletM->R.Top - BulletS->R.Top, 10);
  // The absolute box is placed against the moved box: its content box starts 1 pixel inside.
  const TBlock& Outer = *Moved.Doc[0].AsBlock()->MyCell->operator[](1).AsBlock();
  const TDrawn* Abs = Find(M, "text", "abs");
  ASSERT_TRUE(Abs);
  EXPECT_EQ(Abs->R.Left, Outer.FContentLeft + 100 + 20);
  EXPECT_LT(Abs->R.Top, Outer.ContentTop + 10 + 30 + 20);
  EXPECT_GT(Abs->R.Top, Outer.ContentTop + 10 + 30);
  // The link answers where it is shown, not where it was laid out.
  const TDrawn* Link = Find(M, "text", "link");
  EXPECT_EQ(Moved.UrlAt(Link->R.Left + 2, Link->R.Top - 3), u"l.htm");
  EXPECT_EQ(Moved.UrlAt(Link->R.Left - 100 + 2, Link->R.Top - 10 - 3), u"");
}

// A fixed box keeps its place and its content in the window as the page scrolls, and is painted
// over the flow.
TEST(PaintOrder, FixedBoxesStayWithTheirContentAboveTheFlow) {
  std::string Html =
      "<body style='margin:0'><div style='position:fixed;top:0;left:0;width:300px;background:#FFFF00'>"
      "Head <a href=top.htm>top</a></div>";
  for (int I = 0; I < 60; ++I) Html += "<p style='margin:0'>para" + std::to_string(I) + "</p>";
  Page P(Html);
  for (int YOff : {0, 500}) {
    const auto D = P.Paint(YOff);
    const TDrawn *Fill = Find(D, "fillrect", "#FFFF00"), *Head = Find(D, "text", "Head");
    ASSERT_TRUE(Fill && Head) << YOff;
    EXPECT_EQ(Fill->R.Top, 0) << YOff;
    EXPECT_GT(Head->R.Top, 0) << YOff;
    EXPECT_LT(Head->R.Top, Fill->R.Bottom) << "the text stays in its box, scrolled by " << YOff;
    // Every paragraph in the band is painted before the box covers it.
    const size_t FillAt = IndexOf(D, "fillrect", "#FFFF00");
    for (size_t I = 0; I < D.size(); ++I) {
      if (D[I].Kind == "text" && D[I].Text.rfind("para", 0) == 0) EXPECT_LT(I, FillAt) << D[I].Text << " at " << YOff;
    }
    // The link answers in the window where it is, in document coordinates.
    const TDrawn* Top = Find(D, "text", "top");
    EXPECT_EQ(P.UrlAt(Top->R.Left + 2, Top->R.Top - 3 + YOff), u"top.htm") << YOff;
  }
}

// Backgrounds of the flow's blocks are painted before any of its text, so a block pulled up by a
// negative margin does not cover the text above it; a positioned box paints over the flow that
// follows it.
TEST(PaintOrder, FlowBackgroundsGoUnderAllTextAndPositionedBoxesOverTheFlow) {
  Page P(
      "<body style='margin:0'><p style='margin:0'>first</p>"
      "<div style='margin-top:-10px;background:#00FF00'>second</div>"
      "<div style='position:relative;background:#0000FF'>moved</div>"
      "<div style='margin-top:-10px;background:#FF0000'>later</div>");
  const auto D = P.Paint();
  EXPECT_LT(IndexOf(D, "fillrect", "#00FF00"), IndexOf(D, "text", "first"));
  EXPECT_LT(IndexOf(D, "fillrect", "#FF0000"), IndexOf(D, "text", "first"));
  EXPECT_LT(IndexOf(D, "text", "later"), IndexOf(D, "fillrect", "#0000FF")) << "the positioned box is on top";
  EXPECT_LT(IndexOf(D, "fillrect", "#0000FF"), IndexOf(D, "text", "moved"));
  EXPECT_LT(IndexOf(D, "text", "moved"), D.size());
}

// A legend stands in a gap of the fieldset's border, painted over the fieldset's background.
TEST(PaintOrder, LegendsInterruptTheBorderAndShowWhole) {
  Page P(
      "<body style='margin:0'><fieldset style='margin:20px;background:#FFFF00;border:2px solid #0000FF'>"
      "<legend>Legend</legend>content</fieldset>");
  auto& F = dynamic_cast<TFieldsetBlock&>(*P.Doc[0].AsBlock()->MyCell->operator[](0).AsBlock());
  EXPECT_GT(F.FLegend->TextWidth, 20) << "the legend's text is measured";
  TFixedBitmap B{P.P, 300, 120, pf24bit};
  P.Doc.Draw(B.Canvas(), TRect{0, 0, 300, 120}, 300, 0, 0, 0, 0);
  // The top border runs where the fieldset's border box starts.
  const TRect Box = F.MyRect;
  int BorderOver = 0, BorderBeside = 0;
  for (int X = Box.Left; X < Box.Right; ++X) {
    if (B.Pixel(X, Box.Top) != RGB(0, 0, 255)) continue;
    if (X >= F.FContentLeft && X < F.FContentLeft + F.FLegend->TextWidth)
      ++BorderOver;
    else
      ++BorderBeside;
  }
  EXPECT_EQ(BorderOver, 0) << "the border leaves a gap for the legend";
  EXPECT_GT(BorderBeside, 100);
  // The legend's text is drawn after the fieldset's background, both its halves shown.
  TFixedCanvas C(P.P, 300, 120);
  P.Doc.Draw(C, TRect{0, 0, 300, 120}, 300, 0, 0, 0, 0);
  const auto D = Drawn(C.Lines());
  EXPECT_LT(IndexOf(D, "fillrect", "#FFFF00"), IndexOf(D, "text", "Legend"));
  EXPECT_LT(IndexOf(D, "text", "Legend"), D.size());
}

// A right float wider than its container stays at the container's left edge, where it can be
// scrolled to; one that fits keeps the right edge.
TEST(PaintOrder, WideRightFloatsKeepTheLeftEdge) {
  Page P(
      "<body style='margin:0'><div style='margin-left:30px;width:200px'>"
      "<div style='float:right;width:300px'>wide</div><div style='float:right;width:50px'>narrow</div></div>");
  const TBlock& Outer = *P.Doc[0].AsBlock()->MyCell->operator[](0).AsBlock();
  const TBlock& Wide = *Outer.MyCell->operator[](0).AsBlock();
  const TBlock& Narrow = *Outer.MyCell->operator[](1).AsBlock();
  EXPECT_EQ(Wide.FContentLeft, 30);
  EXPECT_EQ(Narrow.FContentLeft + Narrow.ContentWidth, 230);
}

// Printed pages show block backgrounds, colours and pictures, only when backgrounds are printed.
TEST(PaintOrder, PrintedBackgroundsFollowTheOption) {
  const std::string Pic =
      "data:image/bmp;base64,Qk1GAAAAAAAAADYAAAAoAAAAAgAAAAIAAAABABgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAD/AAD/"
      "AAAAAP8AAP8AAA==";
  Page P(
      "<body style='margin:0'><div style='background:#00FF00'>green</div>"
      "<div style='height:20px;background:url(" +
      Pic + ")'></div>");
  for (bool Print : {false, true}) {
    P.Doc.Printing = true;
    P.Doc.PrintBackground = Print;
    TFixedCanvas C(P.P, 600, 400);
    P.Doc.PageBottom = 400;
    P.Doc.Draw(C, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0);
    const auto D = Drawn(C.Lines());
    EXPECT_EQ(Find(D, "fillrect", "#00FF00") != nullptr, Print);
    EXPECT_EQ(Find(D, "stretch") != nullptr || Find(D, "masked") != nullptr, Print);
    EXPECT_TRUE(Find(D, "text", "green"));
  }
  P.Doc.Printing = false;
}

// Collapsed cells overlap their neighbours, not the line above the table nor the one below it.
TEST(PaintOrder, CollapsedTablesKeepOffTheLinesAroundThem) {
  Page P(
      "<body style='margin:0'><p style='margin:0'>Quilty gyp</p>"
      "<table style='border-collapse:collapse'><tr><td style='border:3px solid red'>cell</td></tr></table>"
      "<p style='margin:0'>after</p>");
  const TCellBasic& Body = *P.Doc[0].AsBlock()->MyCell;
  const TBlock& Above = *Body[0].AsBlock();
  const TBlock& Table = *Body[1].AsBlock();
  const TBlock& Below = *Body[2].AsBlock();
  const auto& T = dynamic_cast<const THtmlTable&>((*Table.MyCell)[0]);
  const TCellObj& Cell = static_cast<const TCellObj&>(*(*T.Rows[0])[0]);
  EXPECT_GE(T.YDraw + T.CellSpacingVert, Above.ContentBot) << "the first row's top edge";
  EXPECT_LE(T.YDraw + Cell.FHt, Below.DrawTop) << "the last row's bottom edge";
}

// On paper a floated picture that would be cut by the page's end goes to the next page whole.
TEST(PaintOrder, PrintedFloatsMoveToTheNextPageWhole) {
  const std::string Pic =
      "data:image/bmp;base64,Qk1GAAAAAAAAADYAAAAoAAAAAgAAAAIAAAABABgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAD/AAD/"
      "AAAAAP8AAP8AAA==";
  Page P("<body style='margin:0'><div style='height:40px'></div><p style='margin:0'><img src=\"" + Pic +
         "\" align=left width=30 height=50>beside</p>");
  P.Doc.Printing = true;
  P.Doc.NoOutput = false;
  TFixedCanvas C(P.P, 600, 400);
  P.Doc.SetYOffset(0);
  P.Doc.Draw(C, TRect{0, 0, 600, 60}, 600, 0, 0, 0, 0);
  EXPECT_EQ(P.Doc.PageBottom, 40) << "the page ends at the picture's top";
  EXPECT_FALSE(Find(Drawn(C.Lines()), "stretch")) << "not printed cut";
  // The next page starts there and has it whole.
  TFixedCanvas Next(P.P, 600, 400);
  P.Doc.SetYOffset(40);
  P.Doc.Draw(Next, TRect{0, 0, 600, 60}, 600, 0, 0, 0, 0);
  const auto Painted = Drawn(Next.Lines());
  const TDrawn* Shown = Find(Painted, "stretch");
  ASSERT_TRUE(Shown);
  EXPECT_EQ(Shown->R.Top, 0);
  EXPECT_EQ(Shown->R.Bottom, 50);
  P.Doc.Printing = false;
}

// A page that ends higher because a later line does not fit ends above a float printed on it that
// it would cut, which goes to the next page whole.
TEST(PaintOrder, APageEndMovedUpDoesNotCutFloatsAlreadyPrinted) {
  const std::string Pic =
      "data:image/bmp;base64,Qk1GAAAAAAAAADYAAAAoAAAAAgAAAAIAAAABABgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAD/AAD/"
      "AAAAAP8AAP8AAA==";
  Page P("<body style='margin:0'><div style='height:10px'></div><p style='margin:0;line-height:20px'><img src=\"" +
         Pic + "\" align=left width=30 height=45>x</p><p style='margin:0;line-height:20px'>one<br>two</p>");
  P.Doc.Printing = true;
  TFixedCanvas C(P.P, 600, 400);
  P.Doc.SetYOffset(0);
  P.Doc.Draw(C, TRect{0, 0, 600, 60}, 600, 0, 0, 0, 0);
  EXPECT_EQ(P.Doc.PageBottom, 10) << "the page ends above the float, not through it";
  P.Doc.Printing = false;
}

// Where a positioned box covers the flow, the mouse finds what is shown: the box, the topmost
// first.
TEST(PaintOrder, PositionedBoxesAnswerTheMouseFirst) {
  Page P(
      "<body style='margin:0'><p style='margin:0'><a href=under.htm>under under under under</a></p>"
      "<div style='position:absolute;top:0;left:0'><a href=low.htm>low low low</a></div>"
      "<div style='position:absolute;top:0;left:0;z-index:2'><a href=high.htm>high</a></div>"
      "<div style='position:absolute;top:0;left:0;z-index:-1'><a href=behind.htm>behind behind behind behind behind"
      "</a></div>");
  const auto D = P.Paint();
  const TDrawn *High = Find(D, "text", "high"), *Low = Find(D, "text", "low"), *Under = Find(D, "text", "under");
  ASSERT_TRUE(High && Low && Under);
  EXPECT_EQ(P.UrlAt(High->R.Left + 2, High->R.Top - 3), u"high.htm");
  EXPECT_EQ(P.UrlAt(Low->R.Left + 60, Low->R.Top - 3), u"low.htm") << "beyond the higher box's text";
  EXPECT_EQ(P.UrlAt(Under->R.Left + 150, Under->R.Top - 3), u"under.htm") << "the flow is over the box below it";
}
