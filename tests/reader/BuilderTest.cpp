/*
 * Builds documents from HTML strings with THtmlBuilder and checks the resulting block tree,
 * styles, shared properties and handler calls. Built keeps a buffer, a document and a builder
 * together. It runs an optional Setup to install handlers, sets default fonts, then parses, so
 * every handler is in place before reading starts. Describe, DescribeItem and DescribeTable walk a
 * cell recursively into a compact string such as "list(li1(a) li2(b))", which the table-driven
 * tests compare. Layout runs DoLogic on the current platform's screen canvas for tests that need
 * margins or sizes computed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "layout/BodyRuleFieldsetBlocks.h"
#include "layout/Document.h"
#include "layout/ListItems.h"
#include "layout/Section.h"
#include "layout/TableBlocks.h"
#include "platform/Platform.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

namespace {

// A document built from HTML with the default fonts.
struct Built {
  // Buf is declared before Builder, which takes its address, so Buf is constructed first.
  TBuffer Buf;
  ThtDocument Doc;
  THtmlBuilder Builder;
  // Setup sets handlers before reading.
  explicit Built(const std::string& Html, const std::function<void(THtmlBuilder&, ThtDocument&)>& Setup = nullptr)
      : Buf(std::vector<uint8_t>(Html.begin(), Html.end()), 65001, u"test.htm"), Builder(&Buf) {
    // Setup runs before SetFonts and ParseHtml, so the handlers it installs see the whole read.
    if (Setup) Setup(Builder, Doc);
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                 1252, 0, 8, 8);
    Builder.ParseHtml(Doc);
  }
  TBodyBlock& Body() const {
    // Each test expects exactly one top-level body block; the reference cast throws std::bad_cast
    // if item 0 is anything else.
    EXPECT_EQ(Doc.Count(), 1);
    return dynamic_cast<TBodyBlock&>(Doc[0]);
  }
  TCellBasic& BodyCell() const { return *Body().MyCell; }
  int Layout(int Width = 600) {
    int Scroll = 0, Curs = 0;
    // Scroll and Curs are discarded; tests use only the returned value, expecting it to be above
    // zero.
    return Doc.DoLogic(CurrentPlatform().ScreenCanvas(), 0, Width, 400, 0, Scroll, Curs);
  }
};

// The text of a section without the space that closing it appends.
std::u16string Text(const TSectionBase& S) {
  auto* T = dynamic_cast<const TSection*>(&S);
  if (!T) return u"<not text>";
  // Every trailing space is stripped, so "a  " gives "a".
  std::u16string R = T->BuffS;
  while (!R.empty() && R.back() == u' ') R.pop_back();
  return R;
}

// The texts of a cell's items, blocks shown by their kind and content.
std::u16string Describe(const TCellBasic& Cell);

std::u16string DescribeTable(const THtmlTable& T) {
  std::u16string R = u"table(";
  for (size_t I = 0; I < T.Rows.size(); ++I) {
    const TCellList& Row = *T.Rows[I];
    if (I) R += u" ";
    // Rows are tagged h(, f( or r( by kind, and the cells in a row are joined by |, as in
    // table(h(h) r(b)).
    R += Row.RowType == THead ? u"h(" : Row.RowType == TFoot ? u"f(" : u"r(";
    bool First = true;
    for (const auto& E : Row.Items) {
      // Null entries and entries with no cell are skipped, so placeholders never show.
      if (!E || !E->GetCell()) continue;
      if (!First) R += u"|";
      First = false;
      R += Describe(*E->GetCell());
    }
    R += u")";
  }
  return R + u")";
}

std::u16string DescribeItem(const TSectionBase& S) {
  // The first matching cast wins, so the kinds tested earlier take precedence over TBlock.
  // Anything that matches none of them prints as section text.
  if (auto* T = dynamic_cast<const THtmlTable*>(&S)) return DescribeTable(*T);
  if (auto* T = dynamic_cast<const TTableBlock*>(&S)) return Describe(*T->MyCell);
  if (auto* C = dynamic_cast<const TTableAndCaptionBlock*>(&S)) return u"captioned(" + Describe(*C->MyCell) + u")";
  if (auto* LI = dynamic_cast<const TBlockLI*>(&S))
    return u"li" + FromLatin1(std::to_string(LI->FListNumb)) + u"(" + Describe(*LI->MyCell) + u")";
  if (auto* L = dynamic_cast<const TListBlock*>(&S)) return u"list(" + Describe(*L->MyCell) + u")";
  if (auto* F = dynamic_cast<const TFieldsetBlock*>(&S))
    return u"fieldset[" + Describe(*F->FLegend) + u"](" + Describe(*F->MyCell) + u")";
  if (dynamic_cast<const THRBlock*>(&S)) return u"hr";
  if (auto* B = dynamic_cast<const TBlock*>(&S)) return u"block(" + Describe(*B->MyCell) + u")";
  if (dynamic_cast<const TLineBreak*>(&S)) return u"br";
  if (dynamic_cast<const TPage*>(&S)) return u"page";
  return Text(S);
}

std::u16string Describe(const TCellBasic& Cell) {
  std::u16string R;
  for (int I = 0; I < Cell.Count(); ++I) {
    if (I) R += u" ";
    R += DescribeItem(Cell[I]);
  }
  return R;
}

// The font style of the character at Pos of a section.
TFontStyles StyleAt(const TSection& S, int Pos) {
  int Count;
  // Count receives the length of the font run and is ignored.
  return S.Fonts.GetFontObjAt(Pos, Count)->TheFont->Style;
}

std::string Repeat(const std::string& S, int N) {
  std::string R;
  // Reserving once keeps the 100000-fold repeats from reallocating over and over.
  R.reserve(S.size() * size_t(N));
  for (int I = 0; I < N; ++I) R += S;
  return R;
}

}  // namespace

TEST(Builder, BlocksEndImplicitly) {
  // In these cases, a negative START falls back to 1, and VALUE restarts the count, so li9 is
  // followed by li10. The terms and definitions of a DL become list items, and CENTER adds no
  // block.
  struct Case {
    const char* Html;
    const char16_t* Tree;
  } Cases[] = {
      {"<p>a<p>b", u"block(a) block(b)"},
      {"<p>a<div>b</div>c", u"block(a) block(b) c"},
      {"<div>a<p>b</div>c", u"block(a block(b)) c"},
      {"<ul><li>a<li>b</ul>", u"list(li1(a) li2(b))"},
      {"<ol start=5><li>a<li value=9>b<li>c</ol>", u"list(li5(a) li9(b) li10(c))"},
      {"<ol start=-3><li>a</ol>", u"list(li1(a))"},
      {"<ul></ul>x", u"list() x"},
      {"<ul><li></ul>", u"list(li1(\u00A0))"},
      {"<ul><li>a<ul><li>b</ul>c</ul>d", u"list(li1(a list(li1(b)) c)) d"},
      {"<dl><dt>t<dd>d</dl>", u"list(li1(t) li2(d))"},
      {"<form>a<form>b</form>c", u"block(a) block(b) c"},
      {"<fieldset><legend>L</legend>c</fieldset>", u"fieldset[L](c)"},
      {"<blockquote>q</blockquote>after", u"list(q) after"},
      {"a<hr>b", u"a hr b"},
      {"a<br clear=all>b", u"a br b"},
      {"<h1>T</h1>x", u"block(T) x"},
      {"<center>a</center>b", u"a b"},
      {"<table><tr><td>a<td>b<tr><td>c</table>d", u"table(r(a|b) r(c)) d"},
  };
  for (const Case& C : Cases) {
    Built B(C.Html);
    EXPECT_EQ(Describe(B.BodyCell()), C.Tree) << C.Html;
  }
}

// Preformatted text never stops the reader: a link open around a PRE block, or the line ends of a
// wrapping PRE that no block reads line by line, once made it read the same character for ever.
// Those line ends break the line (character 8).
TEST(Builder, PreformattedTextEndsWhateverSurroundsIt) {
  struct Case {
    const char* Html;
    const char16_t* Tree;
  } Cases[] = {
      {"<a href=x><pre>p</pre>after", u"block(p) after"},
      {"<pre wrap>a\nb</pre> after", u"a\bb after"},
      {"<b><pre>p</pre></b>after", u"block(p) after"},
  };
  for (const Case& C : Cases) {
    Built B(C.Html);
    EXPECT_EQ(Describe(B.BodyCell()), C.Tree) << C.Html;
  }
}

// Table markup in any shape becomes rows of cells; what stands outside the cells goes before the
// table, and nothing leaks out of a table into what follows it.
TEST(Builder, TablesAcceptAnyStructure) {
  // In these cases, a TFOOT moves after the body rows, and a THEAD after body rows is just another
  // row. Hidden rows are dropped, stray closing tags with no table vanish, and a table left open
  // still builds.
  struct Case {
    const char* Html;
    const char16_t* Tree;
  } Cases[] = {
      {"<table><td>a<td>b</table>", u"table(r(a|b))"},
      {"<table><tr><td>a</table>text", u"table(r(a)) text"},
      {"<table>x<tr><td>a</table>", u"x table(r(a))"},
      {"<table><caption align=bottom>C</caption><tr><td>a</table>", u"captioned(table(r(a)) block(C))"},
      {"<table><caption>C</caption><tr><td>a</table>", u"captioned(block(C) table(r(a)))"},
      {"<table><tfoot><tr><td>f<tbody><tr><td>b</table>", u"table(r(b) f(f))"},
      {"<table><thead><tr><td>h<tbody><tr><td>b</table>", u"table(h(h) r(b))"},
      {"<table><tr><td>a<thead><tr><td>h</table>", u"table(r(a) r(h))"},
      {"<table><tr><td><table><tr><td>in</table>out</table>", u"table(r(table(r(in)) out))"},
      {"<table><tr style='display:none'><td>gone<tr><td>kept</table>", u"table(r(kept))"},
      {"<table><tr><td><b>bold</td><td>plain</table>", u"table(r(bold|plain))"},
      {"</table></tr></td>after", u"after"},
      {"<table><tr><td>never closed", u"table(r(never closed))"},
  };
  for (const Case& C : Cases) {
    Built B(C.Html);
    EXPECT_EQ(Describe(B.BodyCell()), C.Tree) << C.Html;
  }
  // A bold start tag inside a cell ends with the cell.
  Built B("<table><tr><td><b>bold<td>plain</table>after");
  // The first body item is the table block. Second is the first section of the second cell in its
  // first row, whose text is "plain".
  auto& Table = dynamic_cast<TTableBlock&>(B.BodyCell()[0]);
  auto& Second = dynamic_cast<TSection&>((*Table.Table->Rows[0])[1]->GetCell()->operator[](0));
  // Bold opened in the first cell must reach neither the second cell's text nor the text after the
  // table.
  EXPECT_FALSE(StyleAt(Second, 0) & fsBold);
  auto& After = dynamic_cast<TSection&>(B.BodyCell()[1]);
  EXPECT_FALSE(StyleAt(After, 0) & fsBold);
}

namespace {
// The cells of a table read from HTML (the Nth of the body), row by row, placeholders left out.
std::vector<std::vector<TCellObj*>> CellsOf(const TCellBasic& Body, int N = 0) {
  const TTableBlock* T = nullptr;
  for (int I = 0; I < Body.Count() && !T; ++I)
    if (auto* Table = dynamic_cast<const TTableBlock*>(&Body[I]); Table && N-- == 0) T = Table;
  std::vector<std::vector<TCellObj*>> R;
  if (!T) return R;
  for (const auto& Row : T->Table->Rows) {
    R.emplace_back();
    for (const auto& E : Row->Items)
      if (E && E->GetCell()) R.back().push_back(static_cast<TCellObj*>(E.get()));
  }
  return R;
}
ThtString AlignOf(const TCellObj& C) {
  // Reads the TextAlign property of the cell's first section as a string.
  return VarStr(dynamic_cast<const TSection&>((C.FCell)[0]).Properties()->Props[TextAlign]);
}
}  // namespace

TEST(Builder, TableCellsTakeColumnRowAndTableDefaults) {
  {
    // The second row's first cell lands in column 1, below the row span, and takes its alignment;
    // a cell's own ALIGN wins; TH centres and TD starts left when nothing says otherwise.
    Built B(
        "<!DOCTYPE html><table><col><col align=right valign=bottom>"
        "<tr><th rowspan=2>a<td>b<tr><td>c<td align=center>d</table>");
    // The ROWSPAN of cell a fills column 0 of row 2, so cell c lands under the second COL and
    // takes right and bottom from it.
    auto Cells = CellsOf(B.BodyCell());
    ASSERT_EQ(Cells.size(), 2u);
    EXPECT_EQ(AlignOf(*Cells[0][0]), u"center");
    EXPECT_EQ(AlignOf(*Cells[0][1]), u"right");
    EXPECT_EQ(AlignOf(*Cells[1][0]), u"right");
    EXPECT_EQ(Cells[1][0]->FVAlign, aBottom);
    EXPECT_EQ(AlignOf(*Cells[1][1]), u"center");
  }
  {
    // rules=rows: solid lines between rows, none between columns.
    Built B("<table rules=rows><tr><td>a</table>");
    auto Cells = CellsOf(B.BodyCell());
    const TCellObj& C = *Cells.at(0).at(0);
    // Left, top, right, bottom.
    EXPECT_EQ(C.FBorderStyles, (std::array<uint8_t, 4>{bssNone, bssSolid, bssNone, bssSolid}));
  }
  {
    // With a border every cell is sunk into the raised table.
    Built B("<table border=2><tr><td>a</table>");
    const TCellObj& C = *CellsOf(B.BodyCell()).at(0).at(0);
    // BORDER=2 makes each cell inset with a 1-pixel left border, and FBorderWidthSides is expected
    // to be 0xF.
    EXPECT_EQ(C.FBorderStyles[0], bssInset);
    EXPECT_EQ(C.FBrd.Left, 1);
    EXPECT_EQ(C.FBorderWidthSides, 0xF);
  }
  {
    // NOWRAP keeps a cell on one line unless the cell has a width of its own.
    Built B("<table><tr><td nowrap width=100>a b<td nowrap>c d<td>e f</table>");
    auto Cells = CellsOf(B.BodyCell()).at(0);
    auto WS = [](const TCellObj* C) { return dynamic_cast<const TSection&>((C->FCell)[0]).WhiteSpaceStyle; };
    // The first cell has a width of its own, so it still wraps despite NOWRAP.
    EXPECT_NE(WS(Cells.at(0)), wsNoWrap);
    EXPECT_EQ(WS(Cells.at(1)), wsNoWrap);
    EXPECT_NE(WS(Cells.at(2)), wsNoWrap);
  }
}

// Cells alike in tables alike are styled once and share the result, with their children: a cell
// in another column, or in a table with other rules, must still get its own defaults.
TEST(Builder, CellsAlikeTakeTheDefaultsOfTheirOwnColumnAndTable) {
  Built B(
      "<!DOCTYPE html><table><col align=right><col>"
      "<tr><td>a<div>a</div><td>b<div>b</div><tr><td>c<div>c</div><td>d<div>d</div></table>"
      "<table><col><col align=right>"
      "<tr><td>e<div>e</div><td>f<div>f</div><tr><td>g<div>g</div><td>h<div>h</div></table>"
      "<table><tr><td>i<div>i</div><td>j<div>j</div></table>");
  auto& Body = B.BodyCell();
  // Expected alignments in row order for each table, the same for the cells and for the DIVs
  // inside them. Table 0 sets right on its first COL, table 1 on its second, and table 2 has no
  // COL, so it is left throughout.
  const std::vector<std::vector<ThtString>> Expected = {
      {u"right", u"left", u"right", u"left"}, {u"left", u"right", u"left", u"right"}, {u"left", u"left"}};
  for (size_t Table = 0; Table < Expected.size(); ++Table) {
    std::vector<ThtString> Cells, Children;
    for (const auto& Row : CellsOf(Body, int(Table)))
      for (const TCellObj* C : Row) {
        Cells.push_back(AlignOf(*C));
        // Each cell holds its text section at index 0 and the DIV block at index 1.
        const auto& Div = dynamic_cast<const TBlock&>(C->FCell[1]);
        Children.push_back(VarStr(dynamic_cast<const TSection&>((*Div.MyCell)[0]).Properties()->Props[TextAlign]));
      }
    EXPECT_EQ(Cells, Expected[Table]) << "table " << Table;
    EXPECT_EQ(Children, Expected[Table]) << "the blocks in the cells of table " << Table;
  }
}

TEST(Builder, LoneItemsAndListKinds) {
  Built B("<li>a</li><ul type=square><li>b</ul><ol type=a><li>c</ol>");
  auto& Cell = B.BodyCell();
  ASSERT_EQ(Cell.Count(), 3);
  // An LI outside any list becomes a lone item.
  auto* Alone = dynamic_cast<TBlockLI*>(&Cell[0]);
  ASSERT_NE(Alone, nullptr);
  EXPECT_EQ(Alone->FListType, liAlone);
  auto* Square = dynamic_cast<TBlockLI*>(&(*dynamic_cast<TListBlock&>(Cell[1]).MyCell)[0]);
  ASSERT_NE(Square, nullptr);
  EXPECT_EQ(Square->FListType, Unordered);
  EXPECT_EQ(Square->FListStyleType, lbSquare);
  auto* Alpha = dynamic_cast<TBlockLI*>(&(*dynamic_cast<TListBlock&>(Cell[2]).MyCell)[0]);
  ASSERT_NE(Alpha, nullptr);
  EXPECT_EQ(Alpha->FListType, Ordered);
  // TYPE=a gives alphabetic markers, so the first item's marker is "a.".
  EXPECT_EQ(Alpha->MarkerText(), u"a.");
}

TEST(Builder, InlineElementsClosedOutOfOrder) {
  for (const char* Html : {"<body><b>x<i>y</b>z</i>w", "<b>x<i>y</b>z</i>w"}) {
    Built B(Html);
    ASSERT_EQ(B.BodyCell().Count(), 1);
    auto& S = dynamic_cast<TSection&>(B.BodyCell()[0]);
    ASSERT_EQ(Text(S), u"xyzw");
    // Position 0 (x) is bold, 1 (y) is bold italic, 2 (z) is italic only once </b> closes out of
    // order, and 3 (w) is neither.
    EXPECT_EQ(StyleAt(S, 0) & (fsBold | fsItalic), fsBold) << Html;
    EXPECT_EQ(StyleAt(S, 1) & (fsBold | fsItalic), fsBold | fsItalic) << Html;
    EXPECT_EQ(StyleAt(S, 2) & (fsBold | fsItalic), fsItalic) << Html << ": z keeps italic but not bold";
    EXPECT_EQ(StyleAt(S, 3) & (fsBold | fsItalic), 0) << Html;
  }
}

TEST(Builder, FontSizesAreClampedAndRelativeToTheBaseFont) {
  // Each pair must give the same font: the first is written relative or out of range.
  struct Case {
    const char* Given;
    const char* Same;
  } Cases[] = {
      {"<font size=+2>x", "<font size=5>x"},
      {"<font size=9>x", "<font size=7>x"},
      {"<font size=0>x", "<font size=1>x"},
      {"<font size=-9>x", "<font size=1>x"},
      {"<basefont size=5><font size=-1>x", "<font size=4>x"},
  };
  // Only the height of the first font run is compared, and only for equality, so the default font
  // settings cancel out.
  auto HeightOf = [](const char* Html) {
    Built B(Html);
    auto& S = dynamic_cast<TSection&>(B.BodyCell()[0]);
    int Count;
    return S.Fonts.GetFontObjAt(0, Count)->TheFont->Height;
  };
  // These two guards prove that size reaches the height at all, and that 7 still differs from 6 at
  // the top of the clamp.
  EXPECT_NE(HeightOf("<font size=5>x"), HeightOf("x")) << "the comparison would prove nothing";
  EXPECT_NE(HeightOf("<font size=7>x"), HeightOf("<font size=6>x"));
  for (const Case& C : Cases) EXPECT_EQ(HeightOf(C.Given), HeightOf(C.Same)) << C.Given;
}

TEST(Builder, BodyMarginsAndTheSecondBody) {
  // In these cases, LEFTMARGIN is capped at 200 and a negative MARGINWIDTH is raised to 0. The
  // first BODY's margin wins over a second BODY, and with no attribute the builder's default
  // MarginWidth applies.
  struct Case {
    const char* Html;
    int Left;
  } Cases[] = {
      {"<body leftmargin=500>x", 200},
      {"<body marginwidth=-4>x", 0},
      {"<body marginwidth=30>x", 30},
      {"<body leftmargin=7>a<body leftmargin=50>b", 7},
      {"<body>x", THtmlBuilder(nullptr).MarginWidth},
  };
  for (const Case& C : Cases) {
    Built B(C.Html);
    B.Layout();
    EXPECT_EQ(B.Body().MargArray[MarginLeft], C.Left) << C.Html;
  }
  Built Two("<body bgcolor=red>a<body bgcolor=blue>b");
  EXPECT_EQ(Describe(Two.BodyCell()), u"ab") << "the second body changes nothing";
  // Colours keep red in the low byte, so 0x0000FF is red: the first body's background stands.
  EXPECT_EQ(Two.Doc.BackGround & 0xFFFFFF, 0x0000FFu) << "red, red in the low byte";
}

TEST(Builder, TextBeforeTheBodyTagIsKept) {
  Built B("before<body>after");
  EXPECT_EQ(Describe(B.BodyCell()), u"beforeafter");
}

TEST(Builder, AnchorsAndLinks) {
  Built B("<a name=\"#top\">x</a> <a href=\"a.htm\">link</a> plain");
  // The name is kept without its leading #, so it is found as TOP and not as #top.
  EXPECT_NE(dynamic_cast<TChPosObj*>(B.Doc.IDNameList.Find(u"TOP")), nullptr);
  EXPECT_EQ(B.Doc.IDNameList.Find(u"#top"), nullptr);
  ASSERT_EQ(B.BodyCell().Count(), 1);
  auto& S = dynamic_cast<TSection&>(B.BodyCell()[0]);
  EXPECT_TRUE(S.HoldsAnchor);
  // Positions are looked up in the stripped text, which shares indices with BuffS.
  const int At = int(Text(S).find(u"link"));
  const int Plain = int(Text(S).find(u"plain"));
  int Count;
  EXPECT_EQ(S.Fonts.GetFontObjAt(At, Count)->UrlTarget().Url, u"a.htm");
  EXPECT_FALSE(S.Fonts.GetFontObjAt(Plain, Count)->IsLink());
  EXPECT_FALSE(B.Doc.StopTab);
}

TEST(Builder, ManyLinksLoseTheirTabStops) {
  for (int N : {400, 401}) {
    Built B(Repeat("<a href=x.htm>l</a> ", N));
    // Up to 400 links keep their tab stops; the 401st sets StopTab.
    EXPECT_EQ(B.Doc.StopTab, N > 400) << N;
    EXPECT_EQ(int(B.Doc.LinkList.size()), N) << "the counting pass leaves the building pass whole";
  }
}

TEST(Builder, HeadingsTakeTheirAlignment) {
  Built B("<h1><center>Title</center></h1><h2 align=right>R</h2><h3>Plain</h3>");
  auto& Cell = B.BodyCell();
  ASSERT_EQ(Cell.Count(), 3);
  ThtJustify Expected[] = {Centered, Right, Left};
  for (int I = 0; I < 3; ++I) {
    auto& H = dynamic_cast<TBlock&>(Cell[I]);
    ASSERT_EQ(H.MyCell->Count(), 1);
    // CENTER inside H1 centres it, ALIGN on H2 sets right, and H3 stays left.
    EXPECT_EQ(dynamic_cast<TSection&>((*H.MyCell)[0]).Justify, Expected[I]) << I;
  }
}

TEST(Builder, PreformattedLines) {
  // In these cases, a line end right after <pre> is dropped, and a blank line remains as an empty
  // section. BR splits lines, while inline tags and entities do not.
  struct Case {
    const char* Html;
    std::vector<std::u16string> Lines;
  } Cases[] = {
      {"<pre>\nline 1\nline  2\n</pre>", {u"line 1", u"line  2"}},
      {"<pre>a\n\nb</pre>", {u"a", u"", u"b"}},
      {"<pre>a<br>b</pre>", {u"a", u"b"}},
      {"<pre>x<b>y</b>\n&lt;z</pre>", {u"xy", u"<z"}},
  };
  for (const Case& C : Cases) {
    Built B(C.Html);
    ASSERT_EQ(B.BodyCell().Count(), 1) << C.Html;
    auto& Pre = dynamic_cast<TBlock&>(B.BodyCell()[0]);
    ASSERT_EQ(Pre.MyCell->Count(), int(C.Lines.size())) << C.Html;
    for (int I = 0; I < Pre.MyCell->Count(); ++I) {
      auto& S = dynamic_cast<TSection&>((*Pre.MyCell)[I]);
      EXPECT_EQ(S.WhiteSpaceStyle, wsPre);
      EXPECT_EQ(Text(S), C.Lines[size_t(I)]) << C.Html << " line " << I;
    }
  }
}

TEST(Builder, BreaksSplitTheText) {
  Built B("a<br>b<br>");
  auto& Cell = B.BodyCell();
  ASSERT_EQ(Cell.Count(), 2);
  // substr(0, 1) checks only the letter, whatever the section appends after it.
  EXPECT_EQ(dynamic_cast<TSection&>(Cell[0]).BuffS.substr(0, 1), u"a");
  EXPECT_EQ(dynamic_cast<TSection&>(Cell[1]).BuffS.substr(0, 1), u"b");
}

TEST(Builder, RawContentAndHeadElementsStayOutOfTheText) {
  Built B(
      "<html><head><title>The title</title><style>p{color:red}</style>"
      "<script>if (a<b) x=\"</p>\";</script></head><body><p>text</p></body></html>");
  EXPECT_EQ(Describe(B.BodyCell()), u"block(text)");
  EXPECT_EQ(B.Builder.GetTitle(), u"The title");
}

// Rules from style elements and linked sheets apply to the elements after them; sheets of another
// type or medium, and sheets that cannot be had, change nothing.
TEST(Builder, StyleElementsAndLinkedSheets) {
  std::vector<std::u16string> Asked, Links, Metas;
  auto Setup = [&](THtmlBuilder& R, ThtDocument&) {
    // Only s.css yields a sheet; any other URL gets null, which stands for a sheet that cannot be
    // had.
    R.StyleSheetRequest = [&](const ThtString& Url, ThtString& Path) -> std::unique_ptr<TBuffer> {
      Asked.push_back(Url);
      if (Url != u"s.css") return nullptr;
      Path = u"/sheets";
      std::string Css = "p.x { margin-left: 70px } div { margin-top: 33px }";
      return std::make_unique<TBuffer>(std::vector<uint8_t>(Css.begin(), Css.end()), 65001, u"s.css");
    };
    R.LinkEvent = [&](void*, const ThtString& Rel, const ThtString&, const ThtString& Href) {
      Links.push_back(Rel + u":" + Href);
    };
    R.MetaEvent = [&](void*, const ThtString& HttpEq, const ThtString& Name, const ThtString& Content) {
      Metas.push_back(HttpEq + u"|" + Name + u"|" + Content);
    };
  };
  Built B(
      "<head><meta name=author content=Me><meta charset=utf-8>"
      "<link rel=StyleSheet href=\"s.css\"><link rel=stylesheet media=print href=print.css>"
      "<link rel=stylesheet href=s.css>"
      "<link rel=stylesheet href=missing.css><link rel=icon href=i.png>"
      "<style><!-- p.big { margin-left: 40px } --></style>"
      "<style type=text/x-other>p { margin-left: 300px }</style><style/></head>"
      "<p class=big>one</p><p class=x>two</p><div>three</div>"
      "<style>p.late { margin-left: 9px }</style><p class=late>four",
      Setup);
  B.Layout();
  EXPECT_EQ(Describe(B.BodyCell()), u"block(one) block(two) block(three) block(four)");
  // Expected left and top margins for the four blocks. "one" takes its left margin from the
  // commented STYLE, "two" from s.css, the DIV's top comes from s.css, and "four" from the late
  // STYLE. The x-other STYLE and the print sheet add nothing.
  const int Expected[][2] = {{40, 0}, {70, 0}, {0, 33}, {9, 0}};
  for (int I = 0; I < 4; ++I) {
    auto& Blk = dynamic_cast<TBlock&>(B.BodyCell()[I]);
    EXPECT_EQ(Blk.MargArray[MarginLeft], Expected[I][0]) << I;
    // Only whether each top margin is 33 is compared, so other top values are not pinned down.
    EXPECT_EQ(Blk.MargArray[MarginTop] == 33, Expected[I][1] == 33) << I;
  }
  EXPECT_EQ(Asked, (std::vector<std::u16string>{u"s.css", u"missing.css"}))
      << "the print sheet is not asked for, and a sheet linked twice is read once";
  // A medium that is not for the screen ends the reading of the tag's attributes: its HREF is unread.
  EXPECT_EQ(Links, (std::vector<std::u16string>{u"StyleSheet:s.css", u"stylesheet:", u"stylesheet:s.css",
                                                u"stylesheet:missing.css", u"icon:i.png"}));
  // META charset reaches the handler as http-equiv content-type with the charset as its content.
  EXPECT_EQ(Metas, (std::vector<std::u16string>{u"|author|Me", u"content-type||utf-8"}));
}

// A style element's @import names its sheet as a link does, relative to the document; a linked
// sheet's @import is relative to that sheet. Each sheet is read once for the whole document.
TEST(Builder, ImportedSheetsComeFromTheSameReader) {
  std::vector<std::u16string> Asked;
  auto Setup = [&](THtmlBuilder& R, ThtDocument&) {
    R.StyleSheetRequest = [&](const ThtString& Url, ThtString& Path) -> std::unique_ptr<TBuffer> {
      Asked.push_back(Url);
      std::string Css;
      if (Url == u"base.css") Css = "p { margin-left: 11px } div { margin-top: 33px }";
      // link.css imports more.css relative to itself, so the request arrives as /sheets/more.css,
      // joined with the Path set for link.css.
      if (Url == u"sheets/link.css") Css = "@import url(more.css); div { margin-left: 22px }";
      if (Url == u"/sheets/more.css") Css = "div { margin-left: 99px; margin-top: 44px }";
      if (Css.empty()) return nullptr;
      Path = u"/sheets";
      return std::make_unique<TBuffer>(std::vector<uint8_t>(Css.begin(), Css.end()), 65001, Url);
    };
  };
  Built B(
      "<head><style>@import 'base.css'; p { margin-left: 5px }</style>"
      "<style>@import 'base.css';</style><link rel=stylesheet href=sheets/link.css></head>"
      "<p>one</p><div>two</div>",
      Setup);
  B.Layout();
  auto& P = dynamic_cast<TBlock&>(B.BodyCell()[0]);
  auto& Div = dynamic_cast<TBlock&>(B.BodyCell()[1]);
  EXPECT_EQ(P.MargArray[MarginLeft], 5) << "the style element's own rule comes after the imported one";
  // The DIV's left margin of 22 comes from link.css, overriding 99 from more.css, which link.css
  // imports first. Its top of 44 from more.css overrides the 33 from base.css.
  EXPECT_EQ(Div.MargArray[MarginLeft], 22);
  EXPECT_EQ(Div.MargArray[MarginTop], 44);
  // base.css is imported by both STYLE elements yet requested only once.
  EXPECT_EQ(Asked, (std::vector<std::u16string>{u"base.css", u"sheets/link.css", u"/sheets/more.css"}));
}

// Scripts reach the document's handler as raw text, never as markup; sounds reach the sound handler.
TEST(Builder, ScriptsAndSounds) {
  struct Script {
    std::u16string Name, Type, Src, Text;
    bool operator==(const Script&) const = default;
  };
  std::vector<Script> Scripts;
  std::vector<std::u16string> Sounds;
  auto Setup = [&](THtmlBuilder& R, ThtDocument& D) {
    R.SoundEvent = [&](void*, const ThtString& Src, int Loop, bool Terminate) {
      Sounds.push_back(Src + u":" + FromLatin1(std::to_string(Loop)) + (Terminate ? u"!" : u""));
    };
    D.ScriptEvent = [&](void*, const ThtString& Name, const ThtString& Type, const ThtString& Src,
                        const ThtString& Text) {
      Scripts.push_back({Name, Type, Src, Text});
    };
  };
  Built B(
      "<head><script type=text/javascript name=one>if (a<b) x=\"</p>\";\nnext();</SCRIPT ></head>"
      "<bgsound src=a.wav loop=3><bgsound src=b.wav><bgsound loop=2>"
      "<p>text<script language=vbscript src=\"s.vbs\"/>more<script>never closed <b>",
      Setup);
  ASSERT_EQ(Scripts.size(), 2u) << "a self-closing script has no content to hand over";
  // The script text keeps its markup characters as they are, and its line end comes back as CR LF.
  EXPECT_EQ(Scripts[0], (Script{u"one", u"text/javascript", u"", u"if (a<b) x=\"</p>\";\r\nnext();"}));
  // A script never closed hands over everything to the end of the input, tags included.
  EXPECT_EQ(Scripts[1], (Script{u"", u"", u"", u"never closed <b>"}));
  // A BGSOUND without LOOP reports 1, and one without SRC is not reported; no call sets Terminate.
  EXPECT_EQ(Sounds, (std::vector<std::u16string>{u"a.wav:3", u"b.wav:1"}));
  EXPECT_EQ(Describe(B.BodyCell()), u"block(textmore)");
}

// A style element never closed reads its rules to the end of the document and loses nothing before it.
TEST(Builder, UnclosedStyleElement) {
  Built B("<p>kept</p><style>p { margin-left: 5px }");
  EXPECT_EQ(Describe(B.BodyCell()), u"block(kept)");
}

TEST(Builder, FailuresKeepWhatWasBuilt) {
  Built Comment("<p>kept<!-- never closed");
  EXPECT_EQ(Describe(Comment.BodyCell()), u"block(kept)");
  Built Style("<p style=\"color:;;{{}\">a</p><p style=\"}}}\">b");
  EXPECT_EQ(Describe(Style.BodyCell()), u"block(a) block(b)");
}

// Reading that stops inside nested tables keeps them with what was read of them: the fields in
// their cells are the form's already, and laying the document out measures every one of them.
TEST(Builder, ReadingStoppedInsideTablesKeepsThemAndTheirFields) {
  Built B(
      "<table><tr><td>one<td><table><tr><td><div>in <select><option>x</select></div>"
      "<table><caption>cap</caption><tr><td>deep <input name=q> end<!-- never closed");
  // Each form control appears as character 2 in its section's text.
  EXPECT_EQ(Describe(B.BodyCell()),
            u"table(r(one|table(r(block(in \x2) captioned(block(cap) table(r(deep \x2 end)))))))");
  ASSERT_NE(B.Doc.Forms, nullptr);
  // The SELECT and the INPUT both count as the form's controls, despite the unclosed comment.
  EXPECT_EQ(B.Doc.Forms->ControlCount(), 2);
  EXPECT_GT(B.Layout(), 0);
}

// Nesting far deeper than the builder opens blocks: reading, layout and painting must all finish.
TEST(Builder, DeepNestingIsBounded) {
  const int N = 100000;
  for (const char* Open : {"<div>", "<ul><li>", "<blockquote>", "<h1><div>"}) {
    Built B(Repeat(Open, N) + "deep");
    int Depth = 0;
    const TCellBasic* Cell = &B.BodyCell();
    // Follows the first item down while it is a block, counting one level per block.
    while (Cell->Count() > 0) {
      auto* Blk = dynamic_cast<const TBlock*>(&(*Cell)[0]);
      if (!Blk) break;
      Cell = Blk->MyCell.get();
      ++Depth;
    }
    // The bound is twice MaxBlockDepth, since some repeats, such as UL with LI, open two blocks
    // each.
    EXPECT_LE(Depth, 2 * THtmlBuilder::MaxBlockDepth) << Open;
    EXPECT_EQ(Describe(*Cell), u"deep") << Open;
    EXPECT_GT(B.Layout(800), 0) << Open;
    TCanvas& Canvas = CurrentPlatform().ScreenCanvas();
    // Drawing must also finish; its output is not checked.
    B.Doc.Draw(Canvas, TRect{0, 0, 800, 600}, 800, 0, 0, 0, 0);
  }
}

TEST(Builder, BlocksOfAlikeElementsShareTheirPropertiesAndKeepTheirOwnWhenTheyDiffer) {
  Built B("<body><p>one</p><p>two</p><p style=\"color: red\">three</p></body>");
  TCellBasic& C = B.BodyCell();
  ASSERT_EQ(C.Count(), 3);
  // Alike P elements share one properties object, compared by pointer; an inline style gets an
  // object of its own.
  EXPECT_EQ(C[0].Properties(), C[1].Properties());
  EXPECT_NE(C[0].Properties(), C[2].Properties());
  // Red is 0x0000FF, with red held in the low byte.
  EXPECT_EQ(std::get<int32_t>(C[2].GetProperty(Color)), int32_t(0x0000FF));
  EXPECT_EQ(C[0].GetProperty(Color), C[1].GetProperty(Color));
}

TEST(Builder, TextTransformsAndSmallCapitalsChangeTheTextAsItIsRead) {
  // Upper-casing covers Cyrillic, Greek and accented Latin, and keeps ß as it is. Lower-casing
  // turns İ into a plain i and ǅ into ǆ.
  struct Case {
    const char* Html;
    const char16_t* Text;
  } Cases[] = {
      {"<span style=\"text-transform: uppercase\">Ab c</span>", u"AB C"},
      {"<span style=\"text-transform: lowercase\">Ab C</span>", u"ab c"},
      {"<span style=\"font-variant: small-caps\">Ab c</span>", u"AB C"},
      {"<span>Ab c</span>", u"Ab c"},
      {"<span style=\"text-transform: uppercase\">\u0436\u0443\u0440\u043d\u0430\u043b \u03c3\u03bf\u03c6\u03af\u03b1 "
       "\u00e9t\u00e9 \u0101 \u01c6 \u00df</span>",
       u"\u0416\u0423\u0420\u041d\u0410\u041b \u03a3\u039f\u03a6\u038a\u0391 \u00c9T\u00c9 \u0100 \u01c4 \u00df"},
      {"<span style=\"text-transform: lowercase\">\u0416\u0423\u0420 \u03a3\u039f\u03a6 \u0130 \u01c5</span>",
       u"\u0436\u0443\u0440 \u03c3\u03bf\u03c6 i \u01c6"},
      {"<span style=\"font-variant: small-caps\">\u0416\u0443</span>", u"\u0416\u0423"},
  };
  for (const Case& C : Cases) {
    Built B(C.Html);
    EXPECT_EQ(Describe(B.BodyCell()), C.Text) << C.Html;
  }
  for (const char* Html : {"<span style=\"font-variant: small-caps\">Ab</span>",
                           "<span style=\"font-variant: small-caps\">\u0416\u0443</span>"}) {
    Built B(Html);
    auto& S = dynamic_cast<TSection&>(B.BodyCell()[0]);
    int Count;
    // The font at position 0 is the original capital and the one at position 1 is the converted
    // letter; the converted letter's EmSize must be smaller.
    EXPECT_GT(S.Fonts.GetFontObjAt(0, Count)->TheFont->EmSize, S.Fonts.GetFontObjAt(1, Count)->TheFont->EmSize)
        << Html << ": a letter that was lower-case is a smaller capital";
  }
}
