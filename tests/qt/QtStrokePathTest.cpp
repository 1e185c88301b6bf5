// Stroked paths with geometric pens on the Qt canvas: dashes and dots that scale with the pen
// width, and closed figures joined at their first point.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPlatform.h"

namespace quillon {
namespace {

class QtStrokePathTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentPlatform(&P); }
  void TearDown() override { SetCurrentPlatform(nullptr); }

  QImage Stroke(const std::vector<TPoint>& Points, bool Closed, const TGeometricPen& Pen) {
    QImage Img(80, 80, QImage::Format_RGB32);
    Img.fill(Qt::white);
    TQtCanvas C(P, &Img, Img.size());
    C.StrokePath(Points, Closed, Pen);
    C.End();
    return Img;
  }
  static bool Ink(const QImage& Img, int X, int Y) { return (Img.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF; }

  // The lengths of the ink and gap runs along row Y, leaving out the white before and after.
  static void Runs(const QImage& Img, int Y, std::vector<int>& InkRuns, std::vector<int>& Gaps) {
    int First = 0, Last = Img.width() - 1;
    while (First < Img.width() && !Ink(Img, First, Y)) ++First;
    while (Last >= 0 && !Ink(Img, Last, Y)) --Last;
    for (int X = First; X <= Last;) {
      bool On = Ink(Img, X, Y);
      int N = 0;
      while (X <= Last && Ink(Img, X, Y) == On) ++X, ++N;
      (On ? InkRuns : Gaps).push_back(N);
    }
  }

  TQtPlatform P;
};

TEST_F(QtStrokePathTest, DashesAndDotsScaleWithThePenWidth) {
  struct Case {
    TPenStyle Style;
    TPenEndCap Cap;
    int Width;
    int Dash, Gap;  // in pixels, give or take one for rasterisation
  };
  const Case Cases[] = {
      {psDash, pecSquare, 2, 6, 4},
      {psDash, pecSquare, 4, 12, 8},
      {psDot, pecRound, 2, 2, 2},
      {psDot, pecRound, 4, 4, 4},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(std::to_string(K.Style) + " width " + std::to_string(K.Width));
    QImage Img = Stroke({{4, 40}, {76, 40}}, false, TGeometricPen{RGB(255, 0, 0), K.Style, K.Width, K.Cap, pjMiter});
    std::vector<int> InkRuns, Gaps;
    Runs(Img, 40, InkRuns, Gaps);
    ASSERT_GE(Gaps.size(), 3u) << "the line should be broken";
    // The first and last runs may be cut by the ends of the line.
    for (size_t I = 1; I + 1 < InkRuns.size(); ++I) EXPECT_NEAR(InkRuns[I], K.Dash, 1) << "run " << I;
    for (int G : Gaps) EXPECT_NEAR(G, K.Gap, 1);
    for (int X = 0; X < 80; ++X) {
      if (Ink(Img, X, 40)) {
        EXPECT_EQ(Img.pixel(X, 40) & 0xFFFFFF, 0xFF0000u) << X;
      }
    }
    // Nothing beyond the pen's half width across the line.
    for (int X = 0; X < 80; ++X) {
      EXPECT_FALSE(Ink(Img, X, 40 - K.Width / 2 - 2));
      EXPECT_FALSE(Ink(Img, X, 40 + K.Width / 2 + 1));
    }
  }
}

TEST_F(QtStrokePathTest, ClosedFiguresAreJoinedWhereTheyStarted) {
  const std::vector<TPoint> ThreeSides = {{20, 60}, {20, 20}, {60, 20}, {60, 60}};
  for (bool Closed : {false, true}) {
    SCOPED_TRACE(Closed);
    QImage Img = Stroke(ThreeSides, Closed, TGeometricPen{RGB(0, 0, 255), psSolid, 6, pecFlat, pjMiter});
    // The sides given are there, and the corners passed on the way are mitred.
    for (auto [X, Y] : {std::pair{20, 40}, {40, 20}, {60, 40}, {18, 18}, {62, 18}})
      EXPECT_TRUE(Ink(Img, X, Y)) << X << "," << Y;
    // Closing adds the fourth side and joins the corners at both of its ends.
    EXPECT_EQ(Ink(Img, 40, 60), Closed);
    EXPECT_EQ(Ink(Img, 18, 62), Closed);
    EXPECT_EQ(Ink(Img, 62, 62), Closed);
  }
}

}  // namespace
}  // namespace quillon
