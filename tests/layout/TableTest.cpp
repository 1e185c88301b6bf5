#include <gtest/gtest.h>

#include "layout/Section.h"
#include "layout/TableBlocks.h"
#include "platform/Platform.h"
#include "platform/fixed/FixedPlatform.h"
#include "reader/HtmlBuilder.h"
#include "style/Colors.h"

using namespace quillon;

namespace {

// A document read from HTML in standards mode, laid out on demand.
struct TableDoc {
  TBuffer Buf;
  THtmlBuilder Reader;
  ThtDocument Doc;
  explicit TableDoc(const std::string& Html)
      : Buf(std::vector<uint8_t>(Html.begin(), Html.end()), 65001, u"t.htm"), Reader(&Buf), Doc(false) {
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                 65001, 1, 0, 0);
    Reader.ParseHtml(Doc);
  }
  int Layout(int Width = 600) {
    int Scroll = 0, Curs = 0;
    return Doc.DoLogic(CurrentPlatform().ScreenCanvas(), 0, Width, 600, 0, Scroll, Curs);
  }
  // The first table block, depth first.
  TTableBlock* FindBlock(const TCellBasic& Cell) const {
    for (const auto& S : Cell.Items()) {
      if (auto* T = dynamic_cast<TTableBlock*>(S.get())) return T;
      if (auto* B = S->AsBlock())
        if (TTableBlock* T = FindBlock(*B->MyCell)) return T;
    }
    return nullptr;
  }
  TTableBlock& Block() const {
    TTableBlock* T = FindBlock(Doc);
    EXPECT_NE(T, nullptr);
    return *T;
  }
  THtmlTable& Table() const { return *Block().Table; }
  TCellObj& Cell(int Row, int Col) const {
    return static_cast<TCellObj&>(*Table().Rows.at(size_t(Row))->Items.at(size_t(Col)));
  }
};

// Each row as a string: "C" a cell, "d" a placeholder, with the spans of cells and placeholders.
std::string Grid(const THtmlTable& T) {
  std::string R;
  for (const auto& Row : T.Rows) {
    if (!R.empty()) R += " / ";
    for (const auto& E : Row->Items)
      R += (E->GetCell() ? "C" : "d") + std::to_string(E->FColSpan) + "x" + std::to_string(E->FRowSpan) + " ";
  }
  return R;
}

}  // namespace

TEST(TableModel, TableAttributesAreClampedAndStylesWin) {
  struct Case {
    const char* Html;
    int Border, Padding, SpacingH, SpacingV;
    TTableFrame Frame;
    TTableRules Rules;
  } Cases[] = {
      {"<table border>", 1, 1, 2, 2, tfBorder, trAll},
      {"<table border=0>", 0, 1, 2, 2, tfVoid, trNone},
      {"<table border=500>", 100, 1, 2, 2, tfBorder, trAll},
      {"<table frame=hsides border=3 rules=cols>", 3, 1, 2, 2, tfHSides, trCols},
      {"<table frame=nonsense>", 0, 1, 2, 2, tfVoid, trNone},
      {"<table cellspacing=-5 cellpadding=80>", 0, 50, -1, -1, tfVoid, trNone},
      {"<table cellspacing=8 style='border-collapse: collapse'>", 0, 1, -1, -1, tfVoid, trNone},
      {"<table cellspacing=8 style='border-spacing: 3px 5px'>", 0, 1, 3, 5, tfVoid, trNone},
  };
  for (const Case& C : Cases) {
    TableDoc D(std::string(C.Html) + "<tr><td>x</table>");
    const THtmlTable& T = D.Table();
    EXPECT_EQ(T.BorderWidth, C.Border) << C.Html;
    EXPECT_EQ(T.CellPadding, C.Padding) << C.Html;
    EXPECT_EQ(T.CellSpacingHorz, C.SpacingH) << C.Html;
    EXPECT_EQ(T.CellSpacingVert, C.SpacingV) << C.Html;
    EXPECT_EQ(T.Frame, C.Frame) << C.Html;
    EXPECT_EQ(T.Rules, C.Rules) << C.Html;
  }
}

TEST(TableModel, CellWidthsAndRowHeightsAsWritten) {
  TableDoc D(
      "<table><tr><td width=150%>a<td width=3*>b<td width=-20>c<td style='width: 40px' width=90>d</tr>"
      "<tr height=300><td>e</tr>"
      "<tr height=80><td height=50>f<td height=30%>g<td height=120>h</table>");
  EXPECT_EQ(D.Cell(0, 0).FSpecWd, (TSpecWidth{1000, wtPercent}));
  EXPECT_EQ(D.Cell(0, 1).FSpecWd, (TSpecWidth{3, wtRelative}));
  EXPECT_EQ(D.Cell(0, 2).FSpecWd, (TSpecWidth{0, wtNone}));
  EXPECT_EQ(D.Cell(0, 3).FSpecWd, (TSpecWidth{40, wtAbsolute})) << "the style wins over the attribute";
  EXPECT_EQ(D.Table().Rows[1]->SpecRowHeight, (TSpecWidth{100, wtAbsolute}));
  EXPECT_EQ(D.Cell(1, 0).FSpecHt, (TSpecWidth{100, wtAbsolute}));
  EXPECT_EQ(D.Cell(2, 0).FSpecHt, (TSpecWidth{80, wtAbsolute}));
  EXPECT_EQ(D.Cell(2, 1).FSpecHt, (TSpecWidth{80, wtAbsolute}));
  EXPECT_EQ(D.Cell(2, 2).FSpecHt, (TSpecWidth{120, wtAbsolute}));
}

TEST(TableModel, GridNormalisation) {
  struct Case {
    const char* Rows;
    const char* Grid;
  } Cases[] = {
      // A column span of 5 in a grid of 3 columns is cut to 3.
      {"<col span=3><tr><td colspan=5>a<tr><td>b<td>c<td>d", "C3x1 d0x1 d0x1  / C1x1 C1x1 C1x1 "},
      // A row span of 9 in the second of three rows is cut to 2; the cell below it moves past it.
      {"<tr><td>a<tr><td rowspan=9>b<tr><td>c", "C1x1 d0x1  / C1x2 d0x1  / d0x0 C1x1 "},
      // A cell spanning two rows and columns reserves its rectangle.
      {"<tr><td colspan=2 rowspan=2>a<td>b<tr><td>c<tr><td>d<td>e<td>f",
       "C2x2 d0x2 C1x1  / d0x0 d0x0 C1x1  / C1x1 C1x1 C1x1 "},
      // A row span from above takes its column; short rows are filled up to the grid's width.
      {"<tr><td>a<td>b<td rowspan=2>c<tr><td>d", "C1x1 C1x1 C1x2  / C1x1 d0x1 d0x0 "},
      {"<tr><td>a<td>b<td>c<tr><td>d", "C1x1 C1x1 C1x1  / C1x1 d0x1 d0x1 "},
      {"<tr><td>a<td rowspan=2>b<td>c<tr><td>d", "C1x1 C1x2 C1x1  / C1x1 d0x0 d0x1 "},
      {"<tr><td rowspan=2>a<td>b<tr>", "C1x2 C1x1  / d0x0 d0x1 "},
      // Cells never share a position. A cell starts past the spans from above; its column span is
      // cut where it meets one.
      {"<tr><td rowspan=2>a<td>b<tr><td colspan=2>c", "C1x2 C1x1  / d0x0 C1x1 "},
      {"<tr><td>a<td rowspan=2>b<td>c<tr><td colspan=3>d<td>e", "C1x1 C1x2 C1x1  / C1x1 d0x0 C1x1 "},
      {"<tr><td rowspan=3>a<td colspan=2>b<tr><td rowspan=2>c<td>d<tr><td>e",
       "C1x3 C2x1 d0x1  / d0x0 C1x2 C1x1  / d0x0 d0x0 C1x1 "},
      // A column only ever spanned is taken out; one a column element describes stays.
      {"<tr><td colspan=3>a<tr><td>b<td>c", "C2x1 d0x1  / C1x1 C1x1 "},
      {"<col><col><col><tr><td>a", "C1x1 d0x1 d0x1 "},
      // A row span ends with the header, the body or the footer it starts in.
      {"<thead><tr><td rowspan=3>h<tbody><tr><td>a<td>b<tfoot><tr><td>f", "C1x1 d0x1  / C1x1 C1x1  / C1x1 d0x1 "},
      {"<tr><td rowspan=3>a<td>b<tfoot><tr><td>f<td>g", "C1x1 C1x1  / C1x1 C1x1 "},
      // Fewer column elements than columns cut no span.
      {"<col width=60><tr><td colspan=2>a<tr><td>b<td>c", "C2x1 d0x1  / C1x1 C1x1 "},
  };
  for (const Case& C : Cases) {
    TableDoc D(std::string("<table>") + C.Rows + "</table>");
    D.Table().Initialize();
    EXPECT_EQ(Grid(D.Table()), C.Grid) << C.Rows;
    EXPECT_EQ(int(D.Table().Widths.size()), D.Table().NumCols) << C.Rows;
  }
}

TEST(TableModel, RowAndTableBackgroundsFillCellsWithoutTheirOwn) {
  TableDoc D("<table bgcolor=#0000ff><tr bgcolor=#ff0000><td>a<td bgcolor=#00ff00>b<tr><td>c</table>");
  D.Table().Initialize();
  EXPECT_EQ(D.Cell(0, 0).FCell.BkColor, TColor(0x0000FF)) << "the row's colour";
  EXPECT_EQ(D.Cell(0, 1).FCell.BkColor, TColor(0x00FF00)) << "the cell's own";
  EXPECT_EQ(D.Cell(1, 0).FCell.BkColor, TColor(0xFF0000)) << "the table's";
}

// Markup of a few kilobytes must not make a grid of millions of positions or columns.
TEST(TableModel, SpansAndColumnsStayBounded) {
  std::string Html = "<table>";
  for (int I = 0; I < 20; ++I) Html += "<col span=10000>";
  Html += "<tr>";
  for (int I = 0; I < 3000; ++I) Html += "<td colspan=2000000000 rowspan=2000000000>";
  for (int I = 0; I < 3000; ++I) Html += "<tr><td>";
  TableDoc D(Html + "</table>");
  EXPECT_LE(int(D.Table().FColSpecs.size()), THtmlTable::MaxColSpecs);
  D.Layout(800);
  int64_t Entries = 0;
  for (const auto& R : D.Table().Rows) Entries += R->Count();
  EXPECT_LE(Entries, 3 * THtmlTable::MaxGridEntries);
  EXPECT_GT(D.Table().NumCols, 1000);
}

// ---- Column widths. Cells without padding, border or spacing and with given widths make the
// numbers plain; an empty cell needs no width of its own.

TEST(TableColumnWidths, SpanningCellsSpreadOverTheirColumns) {
  {
    // No single cell fills the two columns: MulDiv's -1 for a zero divisor goes to the right
    // column and the leftmost takes the rest, the sum staying the cell's.
    TableDoc D("<table cellspacing=0 cellpadding=5><colgroup span=2><tr><td colspan=2 width=80></table>");
    THtmlTable& T = D.Table();
    T.GetMinMaxWidths(CurrentPlatform().ScreenCanvas(), 0);
    EXPECT_EQ(T.MinWidths, (TIntArray{11, -1}));
    EXPECT_EQ(T.MaxWidths, (TIntArray{91, -1}));
  }
  {
    // A 50 % cell spanning two unspecified columns makes both percentage columns of 25 %.
    TableDoc D("<table cellspacing=0 cellpadding=5><colgroup span=2><tr><td colspan=2 width=50%></table>");
    THtmlTable& T = D.Table();
    T.GetMinMaxWidths(CurrentPlatform().ScreenCanvas(), 0);
    EXPECT_EQ(T.Percents, (TIntArray{250, 250}));
    EXPECT_EQ(T.ColumnSpecs, (TWidthTypeArray{wtPercent, wtPercent}));
  }
  {
    // A spanning cell wider than the absolute columns it spans widens them in proportion.
    TableDoc D(
        "<table cellspacing=0 cellpadding=0><tr><td width=10><td width=30>"
        "<tr><td colspan=2 width=100></table>");
    THtmlTable& T = D.Table();
    T.GetMinMaxWidths(CurrentPlatform().ScreenCanvas(), 0);
    EXPECT_EQ(T.MaxWidths, (TIntArray{25, 75}));
  }
}

TEST(TableColumnWidths, FinalDistribution) {
  struct Case {
    const char* Html;
    int Width;
    TIntArray Widths;
  } Cases[] = {
      // An automatic width whose maximum fits: the natural widths.
      {"<table cellspacing=0 cellpadding=0><tr><td width=50><td width=70></table>", 600, {50, 70}},
      // Relative columns share the width by weight, the leftmost absorbing rounding.
      {"<table width=400 cellspacing=0 cellpadding=0><tr><td width=1*><td width=3*></table>", 600, {100, 300}},
      // A 40 % column is capped at its share of the width.
      {"<table width=500 cellspacing=0 cellpadding=0><tr><td width=40%><td></table>", 600, {200, 300}},
      // A given width wider than the columns: the surplus goes to the unspecified columns, in
      // proportion to their widths when they have no slack.
      {"<table width=300 cellspacing=0 cellpadding=5><tr><td width=90><td><td></table>", 600, {100, 100, 100}},
      // Narrower than the absolute columns: they give back width in proportion to their slack.
      {"<table width=50 cellspacing=0 cellpadding=0><tr><td style='width:80px'><td style='width:90px'></table>",
       600,
       {24, 26}},
      // Narrower than the minimum widths: the table overflows at them.
      {"<table width=50 cellspacing=0 cellpadding=40><tr><td><td></table>", 600, {80, 80}},
  };
  for (const Case& C : Cases) {
    TableDoc D(C.Html);
    D.Layout(C.Width);
    EXPECT_EQ(D.Table().Widths, C.Widths) << C.Html;
  }
}

TEST(TableColumnWidths, ASecondPassKeepsTheTypesColumnsTook) {
  TableDoc D("<table width=400 cellspacing=0><tr><td width=30%>a<td>b</table>");
  D.Layout(600);
  const TWidthTypeArray First = D.Table().ColumnSpecs;
  D.Layout(300);
  EXPECT_EQ(First, D.Table().ColumnSpecs);
  EXPECT_EQ(First[0], wtPercent);
}

// ---- Row heights and vertical alignment. Divisions of given heights make the content.

namespace {
std::string Div(int H) { return "<div style='height:" + std::to_string(H) + "px'></div>"; }
}  // namespace

TEST(TableRowHeights, GivenHeightsMinimaAndSurplus) {
  struct Case {
    std::string Html;
    TIntArray Heights;
  } Cases[] = {
      // One row in a table of given height: the cell has the whole height.
      {"<table cellspacing=0 cellpadding=0 height=200><tr><td>" + Div(10) + "</table>", {200}},
      // A given cell height covers padding and border; content taller than it wins.
      {"<table cellspacing=0 cellpadding=2><tr><td height=40>" + Div(60) + "</table>", {64}},
      {"<table cellspacing=0 cellpadding=2><tr><td height=40>" + Div(10) + "</table>", {40}},
      // The row without a height takes the surplus; the percentage row its share.
      {"<table cellspacing=0 cellpadding=0 height=200><tr><td height=50%>" + Div(10) + "<tr><td>" + Div(10) +
           "</table>",
       {100, 100}},
      // Every row given: the rows are scaled, the last taking what rounding leaves.
      {"<table cellspacing=0 cellpadding=0 height=200><tr><td height=30%>" + Div(10) + "<tr><td height=10%>" + Div(10) +
           "</table>",
       {150, 50}},
      // A cell spanning rows and taller than them: the extra is shared, the last row taking the rest.
      {"<table cellspacing=0 cellpadding=0><tr><td rowspan=2>" + Div(101) + "<td>" + Div(10) + "<tr><td>" + Div(10) +
           "</table>",
       {50, 51}},
      // Spacing goes with each row.
      {"<table cellspacing=3 cellpadding=0><tr><td>" + Div(10) + "<tr><td>" + Div(20) + "</table>", {13, 23}},
  };
  for (const Case& C : Cases) {
    TableDoc D("<!DOCTYPE html>" + C.Html);
    D.Layout(600);
    EXPECT_EQ(D.Table().Heights, C.Heights) << C.Html;
  }
}

TEST(TableRowHeights, VerticalAlignmentInTheRow) {
  TableDoc D("<!DOCTYPE html><table cellspacing=0 cellpadding=0><col span=3><col valign=baseline><tr><td>" + Div(31) +
             "<td valign=middle>" + Div(10) + "<td valign=bottom>" + Div(10) + "<td>" + Div(10) + "<td valign=top>" +
             Div(10) + "</table>");
  D.Layout(600);
  EXPECT_EQ(D.Cell(0, 1).FYIndent, 10) << "21 pixels free, halved toward zero";
  EXPECT_EQ(D.Cell(0, 2).FYIndent, 21);
  EXPECT_EQ(D.Cell(0, 3).FYIndent, 21) << "baseline as bottom";
  EXPECT_EQ(D.Cell(0, 4).FYIndent, 0);
  // The content is laid out where the alignment puts it.
  EXPECT_EQ(D.Cell(0, 2).FCell[0].DrawTop, D.Table().YDraw + 21);
}

TEST(TableCells, LinksAndTitlesCoverTheCell) {
  TableDoc D(
      "<!DOCTYPE html><table border=1 cellpadding=8><tr><td href='next.html' title=Tip>text"
      "<td>plain<td></table>");
  D.Layout(600);
  TCanvas& Canvas = CurrentPlatform().ScreenCanvas();
  D.Doc.Draw(Canvas, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0);
  TCellObj& Linked = D.Cell(0, 0);
  const TRect Box = Linked.FCell.MyRect;
  TUrlTarget Url;
  TFormControlObj* Control = nullptr;
  ThtString Title;
  // In the padding, away from the text: the cell itself answers.
  ThtguResultType R = D.Doc.GetURL(Canvas, Box.Left + 2, Box.Top + 2, Url, Control, Title);
  EXPECT_TRUE(R & guUrl);
  EXPECT_EQ(Url.Url, u"next.html");
  EXPECT_TRUE(R & guTitle);
  EXPECT_EQ(Title, u"Tip");
  const TRect Plain = D.Cell(0, 1).FCell.MyRect;
  Url.Clear();
  EXPECT_FALSE(D.Doc.GetURL(Canvas, Plain.Left + 2, Plain.Top + 2, Url, Control, Title) & guUrl);
}

TEST(TableCells, EmptyCellsShowTheirBackgroundAndNoBorder) {
  TFixedPlatform P;
  SetCurrentPlatform(&P);
  {
    TableDoc D(
        "<!DOCTYPE html><table border=1 cellspacing=0 cellpadding=4><tr><td>x"
        "<td bgcolor=red style='empty-cells: hide'><td bgcolor=red></table>");
    D.Layout(200);
    TFixedBitmap B{P, 200, 60, pf24bit};
    D.Doc.Draw(B.Canvas(), TRect{0, 0, 200, 60}, 200, 0, 0, 0, 0);
    TColor Red;
    ASSERT_TRUE(TryStrToColor(u"red", false, Red));
    const TRect Empty = D.Cell(0, 1).FCell.MyRect, Shown = D.Cell(0, 2).FCell.MyRect;
    ASSERT_GT(Empty.Width(), 4);
    EXPECT_EQ(B.Pixel(Empty.Left + 3, Empty.Top + 3), Red);
    EXPECT_EQ(B.Pixel(Empty.Left, Empty.Top + 3), Red) << "no border over the background";
    EXPECT_EQ(B.Pixel(Shown.Left + 3, Shown.Top + 3), Red);
    EXPECT_NE(B.Pixel(Shown.Left, Shown.Top + 3), Red) << "its border is painted";
  }
  SetCurrentPlatform(nullptr);
}

TEST(TableCells, TextPositionsInCellsAreInDocumentCoordinates) {
  TableDoc D("<!DOCTYPE html><table cellspacing=4 cellpadding=3><tr><td>aaa<td>bbb</table>");
  D.Layout(600);
  const THtmlTable& T = D.Table();
  const int Pos = D.Cell(0, 1).FCell.StartCurs;
  int X = 0, Y = 0;
  ASSERT_TRUE(D.Doc.CursorToXY(CurrentPlatform().ScreenCanvas(), Pos, X, Y));
  EXPECT_EQ(X, T.DrawX + T.Widths[0] + 4 + 3) << "the second column's content, past spacing and padding";
  EXPECT_EQ(Y, T.YDraw + 4 + 3);
}

TEST(TableModel, FooterRowsBeforeTheBodyKeepTheirOwnColumns) {
  // The footer goes last; the first body row still takes its column's alignment.
  TableDoc D("<table><col valign=top><col valign=bottom><tfoot><tr><td>f<td>g</tfoot><tr><td>a<td>b</table>");
  D.Table().Initialize();
  ASSERT_EQ(D.Table().Rows.size(), 2u);
  EXPECT_EQ(D.Table().Rows[1]->RowType, TFoot);
  for (int Row : {0, 1}) {
    EXPECT_EQ(D.Cell(Row, 0).FVAlign, aTop) << Row;
    EXPECT_EQ(D.Cell(Row, 1).FVAlign, aBottom) << Row;
  }
}

// Every kind of table, laid out and painted: no two cells share any pixel, every cell lies in the
// table, the cells reach the table's right side, and the frame is as wide as the columns.
TEST(TableCells, CellsNeverOverlapAndFillTheirFrame) {
  const char* Cases[] = {
      "<table border=1><tr><td rowspan=2>A<td>B<tr><td colspan=2>C</table>",
      "<table border=1><tr><td>x<td rowspan=2>A<td>y<tr><td colspan=3>C<td>z</table>",
      "<table border=1><tr><td rowspan=3>a<td colspan=2>b<tr><td rowspan=2>c<td>d<tr><td>e</table>",
      "<table border=1><tr><td colspan=3>wide text<tr><td>b<td>c</table>",
      "<table border=1><col width=60><tr><td colspan=2>wide<tr><td>a<td>b</table>",
      "<table border=1><colgroup span=2 width=40><tr><td>a<td>b<td>c</table>",
      "<table border=1><tr><td width=25%>a<td width=25%>b</table>",
      "<table border=1><caption>A caption</caption><tr><td width=25%>a<td width=25%>b</table>",
      "<table border=1><caption>A caption rather wider than the cells</caption><tr><td>a<td>b</table>",
      "<table border=1><tr><td width=40%>a<td>b</table>",
      "<table border=1 width=50%><tr><td width=30%>a<td>b<td width=10%>c</table>",
      "<table border=1 width=300><tr><td width=50>a<td width=80>b<td>c</table>",
      "<table border=1><tr><td width=25%>a<td><table border=1><tr><td width=50%>b<td>c</table></table>",
      "<table border=1 cellspacing=0 style='margin: 0 auto'><tr><td width=20%>a<td>b</table>",
      "<table border=1><tfoot><tr><td colspan=2>f</tfoot><tr><td>a<td rowspan=2>b<tr><td>c</table>",
  };
  for (const char* Html : Cases) {
    TableDoc D(std::string("<!DOCTYPE html>") + Html);
    D.Layout(600);
    D.Doc.Draw(CurrentPlatform().ScreenCanvas(), TRect{0, 0, 600, 600}, 600, 0, 0, 0, 0);
    const THtmlTable& T = D.Table();
    EXPECT_EQ(D.Block().MargArray[piWidth], T.TableWidth) << Html;
    std::vector<TRect> Boxes;
    T.ForEachCell([&](TCellObj& C) { Boxes.push_back(C.FCell.MyRect); });
    int Right = INT32_MIN;
    for (size_t I = 0; I < Boxes.size(); ++I) {
      const TRect& B = Boxes[I];
      EXPECT_GE(B.Left, T.DrawX) << Html;
      EXPECT_LE(B.Right, T.DrawX + T.TableWidth) << Html;
      Right = std::max(Right, B.Right);
      for (size_t J = 0; J < I; ++J) {
        const TRect& O = Boxes[J];
        EXPECT_FALSE(B.Left < O.Right && O.Left < B.Right && B.Top < O.Bottom && O.Top < B.Bottom)
            << Html << ": cells " << J << " and " << I << " overlap";
      }
    }
    EXPECT_EQ(Right, T.DrawX + T.TableWidth - T.CellSpacingHorz) << Html << ": a gap on the right";
  }
}

TEST(TableBlocks, HSpaceAndVSpaceKeepRoomAroundTheTable) {
  struct Case {
    const char* Html;
    int Y;  // the table's top; -1 where a caption stands above it
  } Cases[] = {
      {"<table hspace=20 vspace=10 cellspacing=0><tr><td>a</table>", 30},
      {"<table hspace=20 vspace=10 cellspacing=0><caption>c</caption><tr><td>a</table>", -1},
      // The style's margin wins; a negative space counts as its size.
      {"<table hspace=-20 vspace=10 cellspacing=0 style='margin-top: 4px'><tr><td>a</table>", 24},
  };
  for (const Case& C : Cases) {
    TableDoc D(std::string("<!DOCTYPE html><body style='margin:0'><div style='height:20px'></div>") + C.Html);
    D.Layout(600);
    EXPECT_EQ(D.Table().DrawX, 20) << C.Html;
    if (C.Y >= 0) EXPECT_EQ(D.Table().YDraw, C.Y) << C.Html;
  }
  // Alignment shares out what is left beyond that room.
  for (const char* Caption : {"", "<caption>c</caption>"}) {
    TableDoc D(std::string("<!DOCTYPE html><body style='margin:0'><table align=center hspace=20 cellspacing=0>") +
               Caption + "<tr><td><div style='width:100px;height:10px'></div></table>");
    D.Layout(600);
    EXPECT_EQ(D.Table().DrawX, (600 - 102) / 2) << Caption << ": 100 pixels and the padding, centred";
  }
}

// Without a width of its own a table whose columns ask for percentages takes that share of the
// width it is given (a browser makes it only as wide as the percentages need); its columns fill
// that frame. Hand-checked: 498 pixels inside the border, 25 % + 25 % of it is 249, and the
// columns share 247 (spacing aside) by their widths once capped at their percentages.
TEST(TableColumnWidths, PercentagesWithoutATableWidthFillTheFrame) {
  struct Case {
    const char* Cells;
    TIntArray Widths;
    int TableWidth;
  } Cases[] = {
      {"<td width=25%><div></div><td width=25%><div></div>", {123, 124}, 249},
      {"<td width=40%><div></div><td><div></div>", {79, 118}, 199},
      // A caption changes nothing of that.
      {"<caption>c</caption><td width=25%><div></div><td width=25%><div></div>", {123, 124}, 249},
  };
  for (const Case& C : Cases) {
    TableDoc D(std::string("<!DOCTYPE html><style>div { width: 10px; height: 10px }</style>"
                           "<body style='margin:0'><table border=1><tr>") +
               C.Cells + "</table>");
    D.Layout(500);
    EXPECT_EQ(D.Table().Widths, C.Widths) << C.Cells;
    EXPECT_EQ(D.Table().TableWidth, C.TableWidth) << C.Cells;
    EXPECT_EQ(D.Block().MargArray[piWidth], C.TableWidth) << C.Cells;
  }
}
