#include "layout/Borders.h"

#include <algorithm>
#include <vector>

#include "input/HtmlMath.h"
#include "platform/DisplayColors.h"

namespace quillon {

namespace {

// Borders of very tall boxes are cut to this band before any polygon is built, so that the
// drawing surface never sees coordinates it cannot handle. The band lies well outside anything a
// window shows, so what is cut is never visible.
constexpr int MinBorderY = -200;
constexpr int MaxBorderY = 5000;

// Both edges of a rectangle are clamped, not only the top raised and the bottom lowered: a box
// wholly above or below the band must become an empty strip, not a rectangle turned inside out
// whose sides would be drawn across the band.
void ClampVertically(TRect& R) {
  R.Top = std::clamp(R.Top, MinBorderY, MaxBorderY);
  R.Bottom = std::clamp(R.Bottom, MinBorderY, MaxBorderY);
}

// Corners 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right, so that side I (0 left, 1 top,
// 2 right, 3 bottom) runs from corner I to corner I + 1.
using TCorners = std::array<TPoint, 4>;

TCorners Corners(const TRect& R) {
  return TCorners{TPoint{R.Left, R.Bottom}, TPoint{R.Left, R.Top}, TPoint{R.Right, R.Top}, TPoint{R.Right, R.Bottom}};
}

// The band of side I between two nested sets of corners; the corner edges are the mitres.
std::array<TPoint, 4> Band(const TCorners& Outer, const TCorners& Inner, int I) {
  int J = (I + 1) % 4;
  return {Outer[size_t(I)], Outer[size_t(J)], Inner[size_t(J)], Inner[size_t(I)]};
}

int Mid(int A, int B) { return int((int64_t(A) + B) / 2); }

// The rectangle halfway between the outer and inner edges: the middle of groove and ridge sides and
// the line dashes and dots are stroked along.
TRect MiddleRect(const TRect& O, const TRect& I) {
  return TRect{Mid(O.Left, I.Left), Mid(O.Top, I.Top), Mid(O.Right, I.Right), Mid(O.Bottom, I.Bottom)};
}

// The outer and inner line of a double side are a third of its width each, rounded up when the
// remainder is 2: 5 pixels become 2 + 1 + 2, 4 pixels 1 + 2 + 1.
int64_t Third(int64_t W) { return W / 3 + (W % 3 == 2 ? 1 : 0); }

bool Any(const ThtBorderStyleArray& S, std::initializer_list<ThtBorderStyle> Of) {
  return std::any_of(S.begin(), S.end(),
                     [&](ThtBorderStyle X) { return std::find(Of.begin(), Of.end(), X) != Of.end(); });
}

TRegion DeviceRect(const TCanvas& Canvas, const TRect& R) { return TRegion::FromRect(Canvas.LPtoDP(R)); }

TPoint DevicePoint(const TCanvas& Canvas, TPoint P) {
  TRect D = Canvas.LPtoDP(TRect{P.X, P.Y, P.X, P.Y});
  return TPoint{D.Left, D.Top};
}

// A run of dashed or dotted sides stroked as one path.
struct TBorderPath {
  bool Open = false;
  int FirstSide = 0;
  std::vector<TPoint> Points;
  TGeometricPen Pen;
};

// The side after Side continues the path when it is drawn the same way: same style, same given
// colour, same width.
bool ContinuesPath(int Side, const ThtColorArray& C, const ThtBorderStyleArray& S, const std::array<int64_t, 4>& W) {
  if (Side >= 3) return false;
  size_t I = size_t(Side), J = I + 1;
  return S[J] == S[I] && C[J] == C[I] && W[J] == W[I];
}

void StrokeSide(TCanvas& Canvas, TBorderPath& Path, int Side, const TCorners& PM, TColor Cl, const ThtColorArray& C,
                const ThtBorderStyleArray& S, const std::array<int64_t, 4>& W) {
  const size_t I = size_t(Side);
  if (!Path.Open) {
    bool Dotted = S[I] == bssDotted;
    Path.Pen = TGeometricPen{Cl, Dotted ? psDot : psDash, ClampToInt(W[I]), Dotted ? pecRound : pecSquare, pjMiter};
    Path.Points.assign(1, PM[I]);
    Path.FirstSide = Side;
    Path.Open = true;
  }
  Path.Points.push_back(PM[(I + 1) % 4]);
  if (ContinuesPath(Side, C, S, W)) return;
  // Only a path that went all the way round from the left side is one closed figure.
  bool Closed = Path.FirstSide == 0 && Side == 3;
  Path.Open = false;
  Canvas.StrokePath(Path.Points, Closed, Path.Pen);
}

TColor PaletteColor(TColor C) { return C | PalRelative; }

}  // namespace

void DrawOnePolygon(TCanvas& Canvas, const std::array<TPoint, 4>& P, TColor Color, int /*Side*/, bool /*Printing*/) {
  std::vector<TPoint> D;
  D.reserve(P.size());
  for (const TPoint& Pt : P) D.push_back(DevicePoint(Canvas, Pt));
  Canvas.FillRegion(TRegion::FromPolygon(std::move(D), pfmAlternate), Color);
}

void DrawBorder(TCanvas& Canvas, TRect ORect, TRect IRect, const ThtColorArray& C, const ThtBorderStyleArray& S,
                TColor BGround, bool Print, TStyleElements StyleElements) {
  ClampVertically(ORect);
  ClampVertically(IRect);
  const std::array<int64_t, 4> W{int64_t(IRect.Left) - ORect.Left, int64_t(IRect.Top) - ORect.Top,
                                 int64_t(ORect.Right) - IRect.Right, int64_t(ORect.Bottom) - IRect.Bottom};
  if (std::all_of(W.begin(), W.end(), [](int64_t V) { return V == 0; })) return;

  const bool UseThemes = (StyleElements & seClient) != 0;
  const TCorners PO = Corners(ORect), PI = Corners(IRect);
  const TCorners PM = Corners(MiddleRect(ORect, IRect));
  // Inside the outer third and outside the inner third of double sides.
  std::array<int64_t, 4> T;
  for (size_t I = 0; I < 4; ++I) T[I] = Third(W[I]);
  const TCorners P1 =
      Corners(TRect{int(ORect.Left + T[0]), int(ORect.Top + T[1]), int(ORect.Right - T[2]), int(ORect.Bottom - T[3])});
  const TCorners P2 =
      Corners(TRect{int(IRect.Left - T[0]), int(IRect.Top - T[1]), int(IRect.Right + T[2]), int(IRect.Bottom + T[3])});

  // The gaps of dashes, dots and double lines show the box's background, not what lies below.
  if (BGround != clNone && Any(S, {bssDashed, bssDotted, bssDouble})) {
    TRegion Ring = DeviceRect(Canvas, ORect).Combine(DeviceRect(Canvas, IRect), rgnDiff);
    Canvas.FillRegion(Ring, PaletteColor(ThemedColor(BGround, UseThemes)));
  }

  TBorderPath Path;
  for (int Side = 0; Side < 4; ++Side) {
    const size_t I = size_t(Side);
    const TColor Cl = ThemedColor(C[I], UseThemes);
    // Light falls from the top left: those sides of a sunken border are in shadow.
    const bool LeftTop = Side <= 1;
    const TColor Dark = PaletteColor(Darker(Cl)), Light = PaletteColor(Lighter(Cl));
    switch (S[I]) {
      case bssSolid: DrawOnePolygon(Canvas, Band(PO, PI, Side), PaletteColor(Cl), Side, Print); break;
      case bssInset: DrawOnePolygon(Canvas, Band(PO, PI, Side), LeftTop ? Dark : Light, Side, Print); break;
      case bssOutset: DrawOnePolygon(Canvas, Band(PO, PI, Side), LeftTop ? Light : Dark, Side, Print); break;
      case bssGroove:
        DrawOnePolygon(Canvas, Band(PO, PM, Side), LeftTop ? Dark : Light, Side, Print);
        DrawOnePolygon(Canvas, Band(PM, PI, Side), LeftTop ? Light : Dark, Side, Print);
        break;
      case bssRidge:
        DrawOnePolygon(Canvas, Band(PO, PM, Side), LeftTop ? Light : Dark, Side, Print);
        DrawOnePolygon(Canvas, Band(PM, PI, Side), LeftTop ? Dark : Light, Side, Print);
        break;
      case bssDouble:
        DrawOnePolygon(Canvas, Band(PO, P1, Side), PaletteColor(Cl), Side, Print);
        DrawOnePolygon(Canvas, Band(P2, PI, Side), PaletteColor(Cl), Side, Print);
        break;
      case bssDashed:
      case bssDotted: StrokeSide(Canvas, Path, Side, PM, PaletteColor(Cl), C, S, W); break;
      default: break;
    }
  }
}

void GetRaisedColors(const TRaisedColorSource& Doc, const TCanvas& Canvas, TColor& Light, TColor& Dark) {
  const bool UseThemes = (Doc.StyleElements & seFont) != 0;
  if (Doc.Printing && Doc.PrintMonoBlack && Canvas.BitsPerPixel() == 1) {
    Light = Dark = clBlack;
    return;
  }
  Dark = ThemedColor(clBtnShadow, UseThemes);
  // A button highlight vanishes on a white page or paper; silver still shows.
  if (Doc.Printing || ThemedColor(Doc.Background, UseThemes) == clWhite)
    Light = clSilver;
  else
    Light = ThemedColor(clBtnHighlight, UseThemes);
}

ThtColorArray htRaisedColors(TColor Light, TColor Dark, bool Raised) {
  return Raised ? htColors(Light, Light, Dark, Dark) : htColors(Dark, Dark, Light, Light);
}

ThtColorArray htRaisedColors(const TRaisedColorSource& Doc, const TCanvas& Canvas, bool Raised) {
  TColor Light, Dark;
  GetRaisedColors(Doc, Canvas, Light, Dark);
  return htRaisedColors(Light, Dark, Raised);
}

void RaisedRectColor(TCanvas& Canvas, const TRect& ORect, const TRect& IRect, const ThtColorArray& Colors,
                     const ThtBorderStyleArray& Styles) {
  DrawBorder(Canvas, ORect, IRect, Colors, Styles, clNone, false, AllStyleElements);
}

void RaisedRect(const TRaisedColorSource& Doc, TCanvas& Canvas, int X1, int Y1, int X2, int Y2, bool Raised, int W) {
  const TRect O{X1, Y1, X2, Y2};
  const TRect I{ClampToInt(int64_t(X1) + W), ClampToInt(int64_t(Y1) + W), ClampToInt(int64_t(X2) - W),
                ClampToInt(int64_t(Y2) - W)};
  RaisedRectColor(Canvas, O, I, htRaisedColors(Doc, Canvas, Raised), htStyles(bssSolid, bssSolid, bssSolid, bssSolid));
}

namespace {

// Box values arrive as plain integers; an unset colour or a style out of range paints nothing.
TColor MargColor(int V) { return V == IntNull ? clNone : TColor(uint32_t(V)); }
ThtBorderStyle MargStyle(int V) { return V >= int(bssNone) && V <= int(bssDouble) ? ThtBorderStyle(V) : bssNone; }
int64_t MargWidth(int V) { return std::max(V, 0); }

}  // namespace

void ThtBorderRec::DrawTheBorder(TCanvas& Canvas, int XOffset, int YOffset, bool Printing,
                                 TStyleElements StyleElements) const {
  const TRect IRect{ClampToInt(int64_t(BRect.Left) + XOffset), ClampToInt(int64_t(BRect.Top) - YOffset),
                    ClampToInt(int64_t(BRect.Right) + XOffset), ClampToInt(int64_t(BRect.Bottom) - YOffset)};
  ThtBorderStyleArray S = htStyles(MargStyle(MargArray[BorderLeftStyle]), MargStyle(MargArray[BorderTopStyle]),
                                   MargStyle(MargArray[BorderRightStyle]), MargStyle(MargArray[BorderBottomStyle]));
  // An element split over lines is open where it goes on.
  if (OpenStart) S[0] = bssNone;
  if (OpenEnd) S[2] = bssNone;

  const TColor BG = MargColor(MargArray[BackgroundColor]);
  if (BG != clNone)
    Canvas.FillRegion(DeviceRect(Canvas, IRect), PaletteColor(ThemedColor(BG, (StyleElements & seClient) != 0)));

  const TRect ORect{ClampToInt(IRect.Left - MargWidth(MargArray[BorderLeftWidth])),
                    ClampToInt(IRect.Top - MargWidth(MargArray[BorderTopWidth])),
                    ClampToInt(IRect.Right + MargWidth(MargArray[BorderRightWidth])),
                    ClampToInt(IRect.Bottom + MargWidth(MargArray[BorderBottomWidth]))};
  const ThtColorArray C = htColors(MargColor(MargArray[BorderLeftColor]), MargColor(MargArray[BorderTopColor]),
                                   MargColor(MargArray[BorderRightColor]), MargColor(MargArray[BorderBottomColor]));
  DrawBorder(Canvas, ORect, IRect, C, S, BG, Printing, StyleElements);
}

}  // namespace quillon
