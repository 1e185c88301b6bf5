// Border painting: the geometry of every style at the pixel, how dashed and dotted sides are joined
// into stroked paths, clamping, and the open ends of inline border records.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <tuple>

#include "layout/Borders.h"
#include "platform/Platform.h"
#include "platform/fixed/FixedPlatform.h"

namespace quillon {
namespace {

constexpr TColor Red = RGB(255, 0, 0);
constexpr TColor Blue = RGB(0, 0, 255);
constexpr TColor Green = RGB(0, 128, 0);
constexpr TColor Grey = RGB(128, 128, 128);
// Darker and Lighter of Grey: round(128 × 160 / 255) and 128 + 128 div 2.
constexpr TColor GreyDark = RGB(80, 80, 80);
constexpr TColor GreyLight = RGB(192, 192, 192);

ThtBorderStyleArray All(ThtBorderStyle S) { return htStyles(S, S, S, S); }
ThtColorArray All(TColor C) { return htColors(C, C, C, C); }

class BordersTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentPlatform(&P); }
  void TearDown() override { SetCurrentPlatform(nullptr); }

  TFixedCanvas& Canvas() { return static_cast<TFixedCanvas&>(B.Canvas()); }

  // One letter per pixel from (X0, Y) to (X1, Y), X1 excluded; vertical when Column is set.
  std::string Pixels(int X0, int Y0, int N, bool Column = false) {
    static const std::map<TColor, char> Letters = {{clWhite, '.'},   {Red, 'R'},      {Blue, 'B'},
                                                   {Green, 'G'},     {Grey, 'g'},     {GreyDark, 'd'},
                                                   {GreyLight, 'l'}, {clSilver, 's'}, {clBlack, 'k'}};
    std::string S;
    for (int I = 0; I < N; ++I) {
      TColor C = Column ? B.Pixel(X0, Y0 + I) : B.Pixel(X0 + I, Y0);
      auto It = Letters.find(C);
      S += It == Letters.end() ? '?' : It->second;
    }
    return S;
  }
  std::string Row(int Y, int X0, int N) { return Pixels(X0, Y, N); }
  std::string Column(int X, int Y0, int N) { return Pixels(X, Y0, N, true); }

  // Stroked paths only: what shows how dashed and dotted sides were joined.
  std::vector<std::string> Strokes() {
    std::vector<std::string> R;
    for (auto& L : Canvas().Lines())
      if (L.rfind("strokepath", 0) == 0) R.push_back(L);
    return R;
  }

  TFixedPlatform P;
  TFixedBitmap B{P, 40, 40, pf24bit};
};

TEST_F(BordersTest, DoubleSidesAreThirdsWithTheRemainderTwoGoingToTheLines) {
  struct Case {
    int W;
    const char* Side;  // from the outer edge inwards, one more pixel of the padding box
  };
  const Case Cases[] = {
      {3, "R.R."},     // 1 + 1 + 1
      {5, "RR.RR."},   // thirds of 2 when the remainder is 2
      {4, "R..R."},    // 1 + 2 + 1
      {6, "RR..RR."},  // 2 + 2 + 2
      {2, "RR."},      // the thirds of 2 are 1 and 1, and there is no gap
      {1, ".."},       // thirds of 0: the outer and inner lines are empty
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE("width " + std::to_string(K.W));
    B.SetSize(0, 0);
    B.SetSize(40, 40);
    const TRect O{4, 4, 36, 36}, I{4 + K.W, 4 + K.W, 36 - K.W, 36 - K.W};
    DrawBorder(Canvas(), O, I, All(Red), All(bssDouble), clNone, false, AllStyleElements);
    const std::string Side = K.Side;
    const int N = int(Side.size());
    std::string Reversed(Side.rbegin(), Side.rend());
    EXPECT_EQ(Row(20, 4, N), Side) << "left";
    EXPECT_EQ(Column(20, 4, N), Side) << "top";
    EXPECT_EQ(Row(20, 36 - N, N), Reversed) << "right";
    EXPECT_EQ(Column(20, 36 - N, N), Reversed) << "bottom";
  }
  // A background shows in the gap only, not in the padding box.
  B.SetSize(0, 0);
  B.SetSize(40, 40);
  DrawBorder(Canvas(), TRect{4, 4, 36, 36}, TRect{9, 9, 31, 31}, All(Red), All(bssDouble), Green, false,
             AllStyleElements);
  EXPECT_EQ(Row(20, 3, 8), ".RRGRR..");
  EXPECT_EQ(Column(20, 3, 8), ".RRGRR..");
}

TEST_F(BordersTest, ShadedStylesPerSide) {
  // Width 4 on every side: outer half two pixels, inner half two pixels.
  struct Case {
    ThtBorderStyle S;
    const char* LeftTop;      // left side from outside in; the top side reads the same
    const char* RightBottom;  // right side from inside out; the bottom side reads the same
  };
  const Case Cases[] = {
      {bssSolid, "gggg", "gggg"},  {bssInset, "dddd", "llll"}, {bssOutset, "llll", "dddd"},
      {bssGroove, "ddll", "ddll"}, {bssRidge, "lldd", "lldd"},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(int(K.S));
    B.SetSize(0, 0);
    B.SetSize(40, 40);
    DrawBorder(Canvas(), TRect{4, 4, 36, 36}, TRect{8, 8, 32, 32}, All(Grey), All(K.S), Blue, false, AllStyleElements);
    EXPECT_EQ(Row(20, 3, 6), std::string(".") + K.LeftTop + ".");
    EXPECT_EQ(Column(20, 3, 6), std::string(".") + K.LeftTop + ".");
    EXPECT_EQ(Row(20, 31, 6), std::string(".") + K.RightBottom + ".");
    EXPECT_EQ(Column(20, 31, 6), std::string(".") + K.RightBottom + ".");
  }
}

TEST_F(BordersTest, SidesMeetOnTheMitreAndFollowTheWindowOrigin) {
  // Left 2, top 4: the corner is split along the diagonal from (4,4) to (6,8).
  Canvas().SetWindowOrg(TPoint{100, 50});
  DrawBorder(Canvas(), TRect{104, 54, 136, 136}, TRect{106, 58, 134, 136}, htColors(Red, Blue, Green, Grey),
             All(bssSolid), clNone, false, AllStyleElements);
  EXPECT_EQ(Row(4, 3, 5), ".BBBB");
  EXPECT_EQ(Row(5, 3, 5), ".RBBB");
  EXPECT_EQ(Row(7, 3, 5), ".RRBB");
  EXPECT_EQ(Row(8, 3, 5), ".RR..");
  EXPECT_EQ(Row(20, 3, 5), ".RR..");
  EXPECT_EQ(Row(20, 32, 5), "..GG.");
}

TEST_F(BordersTest, DashedAndDottedSidesAreJoinedIntoPaths) {
  // ORect (4,4,36,36), widths 4: the middle line runs at 6 and 34.
  const std::string L = "(6,34) (6,6)", T = "(6,6) (34,6)", Bm = "(34,34) (6,34)";
  struct Case {
    const char* Name;
    ThtColorArray C;
    ThtBorderStyleArray S;
    std::array<int, 4> W;
    std::vector<std::string> Expected;
  };
  const Case Cases[] = {
      {"four equal sides: one closed figure",
       All(Red),
       All(bssDashed),
       {4, 4, 4, 4},
       {"strokepath (6,34) (6,6) (34,6) (34,34) (6,34) closed gpen #FF0000/4/dash/square/miter"}},
      {"only the top differs: left, top, then right and bottom",
       htColors(Red, Blue, Red, Red),
       All(bssDashed),
       {4, 4, 4, 4},
       {"strokepath " + L + " gpen #FF0000/4/dash/square/miter",
        "strokepath " + T + " gpen #0000FF/4/dash/square/miter",
        "strokepath (34,6) (34,34) (6,34) gpen #FF0000/4/dash/square/miter"}},
      {"dotted with round ends; a solid bottom ends the path",
       All(Red),
       htStyles(bssDotted, bssDotted, bssDotted, bssSolid),
       {4, 4, 4, 4},
       {"strokepath (6,34) (6,6) (34,6) (34,34) gpen #FF0000/4/dot/round/miter"}},
      {"dashed and dotted never share a path",
       All(Red),
       htStyles(bssDashed, bssDotted, bssDotted, bssDashed),
       {4, 4, 4, 4},
       {"strokepath " + L + " gpen #FF0000/4/dash/square/miter",
        "strokepath (6,6) (34,6) (34,34) gpen #FF0000/4/dot/round/miter",
        "strokepath " + Bm + " gpen #FF0000/4/dash/square/miter"}},
      {"a different width breaks the path",
       All(Red),
       All(bssDashed),
       {4, 4, 4, 2},
       {"strokepath (6,35) (6,6) (34,6) (34,35) gpen #FF0000/4/dash/square/miter",
        "strokepath (34,35) (6,35) gpen #FF0000/2/dash/square/miter"}},
      {"round from the top is not closed, and a zero width strokes nothing",
       All(Red),
       All(bssDashed),
       {0, 4, 4, 4},
       {"strokepath (4,6) (34,6) (34,34) (4,34) gpen #FF0000/4/dash/square/miter"}},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    Canvas().ClearLines();
    const TRect O{4, 4, 36, 36}, I{4 + K.W[0], 4 + K.W[1], 36 - K.W[2], 36 - K.W[3]};
    DrawBorder(Canvas(), O, I, K.C, K.S, clNone, false, AllStyleElements);
    EXPECT_EQ(Strokes(), K.Expected);
  }
}

TEST_F(BordersTest, GapsOfDashedSidesShowTheBackgroundRing) {
  DrawBorder(Canvas(), TRect{4, 4, 36, 36}, TRect{8, 8, 32, 32}, All(Red), All(bssDashed), Green, false,
             AllStyleElements);
  ASSERT_FALSE(Canvas().Lines().empty());
  EXPECT_EQ(Canvas().Lines().front(), "fillregion 4,4,36,36 #008000");
  EXPECT_EQ(Row(20, 3, 30), ".GGGG" + std::string(24, '.') + "G");
  // Without a background, nothing but the stroke.
  Canvas().ClearLines();
  DrawBorder(Canvas(), TRect{4, 4, 36, 36}, TRect{8, 8, 32, 32}, All(Red), All(bssDashed), clNone, false,
             AllStyleElements);
  EXPECT_EQ(Canvas().Lines().size(), 1u);
}

TEST_F(BordersTest, ZeroWidthsPaintNothing) {
  for (ThtBorderStyle S : {bssSolid, bssInset, bssGroove, bssDashed, bssDotted, bssDouble}) {
    SCOPED_TRACE(int(S));
    Canvas().ClearLines();
    DrawBorder(Canvas(), TRect{4, 4, 36, 36}, TRect{4, 4, 36, 36}, All(Red), All(S), Green, false, AllStyleElements);
    EXPECT_TRUE(Canvas().Lines().empty());
  }
  EXPECT_EQ(Row(4, 0, 40), std::string(40, '.'));
}

TEST_F(BordersTest, HugeRectanglesAreClampedToTheDrawableBand) {
  // Solid: each side becomes a polygon within -200 ... 5000.
  DrawBorder(Canvas(), TRect{5, INT_MIN, 35, INT_MAX}, TRect{7, INT_MIN + 2, 33, INT_MAX - 2}, All(Red), All(bssSolid),
             clNone, false, AllStyleElements);
  EXPECT_EQ(Canvas().Lines(),
            (std::vector<std::string>{"fillregion 5,-200,7,5000 #FF0000", "fillregion 33,-200,35,5000 #FF0000"}));
  EXPECT_EQ(Row(0, 4, 4), ".RR.");
  EXPECT_EQ(Row(39, 32, 4), ".RR.");

  // Dashed: the tops and bottoms meet at the band's edges, so those sides have no width left.
  Canvas().ClearLines();
  DrawBorder(Canvas(), TRect{0, -100000000, 20, 100000000}, TRect{2, -99999990, 18, 99999990}, All(Red), All(bssDashed),
             clNone, false, AllStyleElements);
  EXPECT_EQ(Strokes(), (std::vector<std::string>{"strokepath (1,5000) (1,-200) gpen #FF0000/2/dash/square/miter",
                                                 "strokepath (19,-200) (19,5000) gpen #FF0000/2/dash/square/miter"}));

  // A box wholly beyond the band is not turned inside out into a band-high border.
  for (int Y : {6000, -900}) {
    SCOPED_TRACE(Y);
    Canvas().ClearLines();
    DrawBorder(Canvas(), TRect{0, Y, 20, Y + 100}, TRect{2, Y + 2, 18, Y + 98}, All(Red), All(bssSolid), Green, false,
               AllStyleElements);
    EXPECT_TRUE(Canvas().Lines().empty());
  }
}

TEST_F(BordersTest, InlineRecordsAreOpenWhereTheElementGoesOn) {
  ThtBorderRec R;
  R.BRect = TRect{10, 20, 30, 30};
  R.MargArray[BackgroundColor] = int(Blue);
  R.MargArray[BorderLeftWidth] = 1;
  R.MargArray[BorderTopWidth] = 2;
  R.MargArray[BorderRightWidth] = 3;
  R.MargArray[BorderBottomWidth] = 4;
  for (int I : {BorderLeftColor, BorderTopColor, BorderRightColor, BorderBottomColor}) R.MargArray[I] = int(Red);
  for (int I : {BorderLeftStyle, BorderTopStyle, BorderRightStyle, BorderBottomStyle}) R.MargArray[I] = bssSolid;

  struct Case {
    bool OpenStart, OpenEnd;
    const char* Row;     // y 15 (within the text area), x 3 ... 28
    const char* Column;  // x 10, y 3 ... 22
  };
  // Moved right by 5 and up by 10: the text area is (15,10)-(35,20), the border box (14,8)-(38,24).
  const Case Cases[] = {
      {false, false, ".RBBBBBBBBBBBBBBBBBBBBRRR.", ".RRBBBBBBBBBBRRRR."},
      {false, true, ".RBBBBBBBBBBBBBBBBBBBB....", ".RRBBBBBBBBBBRRRR."},
      {true, false, "..BBBBBBBBBBBBBBBBBBBBRRR.", ".RRBBBBBBBBBBRRRR."},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(std::to_string(K.OpenStart) + std::to_string(K.OpenEnd));
    B.SetSize(0, 0);
    B.SetSize(40, 40);
    R.OpenStart = K.OpenStart;
    R.OpenEnd = K.OpenEnd;
    R.DrawTheBorder(Canvas(), 5, 10, false, AllStyleElements);
    EXPECT_EQ(Row(15, 13, 26), K.Row);
    EXPECT_EQ(Column(20, 7, 18), K.Column);
  }
}

TEST_F(BordersTest, RaisedFramesTakeTheirShadesFromTheDocument) {
  const TColor Shadow = FallbackSysColor(COLOR_BTNSHADOW), Highlight = FallbackSysColor(COLOR_BTNHIGHLIGHT);
  TFixedBitmap Mono{P, 4, 4, pf1bit};
  struct Case {
    const char* Name;
    TRaisedColorSource Doc;
    TCanvas* Surface;
    TColor Light, Dark;
  };
  const Case Cases[] = {
      {"white page", {clWhite, false, true, AllStyleElements}, &Canvas(), clSilver, Shadow},
      {"coloured page", {Grey, false, true, AllStyleElements}, &Canvas(), Highlight, Shadow},
      {"system colour for a white page", {clWindow, false, true, AllStyleElements}, &Canvas(), clSilver, Shadow},
      {"printing in colour", {Grey, true, true, AllStyleElements}, &Canvas(), clSilver, Shadow},
      {"printing in black and white", {Grey, true, true, AllStyleElements}, &Mono.Canvas(), clBlack, clBlack},
      {"monochrome without PrintMonoBlack", {Grey, true, false, AllStyleElements}, &Mono.Canvas(), clSilver, Shadow},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TColor Light = clNone, Dark = clNone;
    GetRaisedColors(K.Doc, *K.Surface, Light, Dark);
    EXPECT_EQ(Light, K.Light);
    EXPECT_EQ(Dark, K.Dark);
  }

  EXPECT_EQ(htRaisedColors(Red, Blue, true), htColors(Red, Red, Blue, Blue));
  EXPECT_EQ(htRaisedColors(Red, Blue, false), htColors(Blue, Blue, Red, Red));

  // A sunken frame 2 wide on a white page: dark on the left and top, silver on the right and bottom.
  RaisedRect(TRaisedColorSource{}, Canvas(), 4, 4, 36, 36, false, 2);
  for (auto [X, Y, C] : {std::tuple{4, 20, Shadow},
                         {5, 20, Shadow},
                         {20, 5, Shadow},
                         {34, 20, clSilver},
                         {35, 20, clSilver},
                         {20, 35, clSilver},
                         {6, 20, clWhite},
                         {3, 20, clWhite}}) {
    SCOPED_TRACE(std::to_string(X) + "," + std::to_string(Y));
    EXPECT_EQ(B.Pixel(X, Y), C);
  }
}

}  // namespace
}  // namespace quillon
