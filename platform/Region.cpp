/*
 * Represents an area as an immutable tree of shared nodes. Leaves are a rectangle, an ellipse or a
 * polygon, and Combine adds a node that applies a set operation to two operands. Copies share
 * their node, and a region without a node is empty. Bounds are stored when a node is built, so
 * Contains rejects outside points before testing the shape.
 */
#include "platform/Region.h"

#include <algorithm>

namespace quillon {

// A and B are used only by combined nodes, R only by rectangles and ellipses, and Points and Mode
// only by polygons.
struct TRegion::TNode {
  TRegionShape Shape = rsEmpty;
  TRect R;
  std::vector<TPoint> Points;
  TPolyFillMode Mode = pfmAlternate;
  TRegionOp Op = rgnAnd;
  TRegion A, B;
  TRect Bounds;
};

namespace {

const TRegion& EmptyRegion() {
  static const TRegion E;
  return E;
}

// Even-odd or non-zero winding test of the point (X, Y) against a closed polygon.
bool InPolygon(const std::vector<TPoint>& P, double X, double Y, TPolyFillMode Mode) {
  int Winding = 0, Crossings = 0;
  size_t N = P.size();
  for (size_t I = 0, J = N - 1; I < N; J = I++) {
    double Xi = P[I].X, Yi = P[I].Y, Xj = P[J].X, Yj = P[J].Y;
    // The half-open comparison counts a vertex shared by two edges only once. It also guarantees
    // Yi differs from Yj, so the division below is defined.
    if ((Yi > Y) != (Yj > Y)) {
      double XCross = Xj + (Y - Yj) * (Xi - Xj) / (Yi - Yj);
      if (X < XCross) {
        ++Crossings;
        Winding += Yi > Yj ? 1 : -1;
      }
    }
  }
  // The centre of a five-pointed star has 2 crossings, so it is outside under even-odd, but its
  // winding is 2, so it is inside under non-zero.
  return Mode == pfmAlternate ? (Crossings & 1) != 0 : Winding != 0;
}

}  // namespace

TRegion::TRegion() = default;

TRegion TRegion::FromRect(const TRect& R) {
  auto N = std::make_shared<TNode>();
  N->Shape = rsRect;
  N->R = R;
  // Empty rectangles get all-zero bounds, the same form IntersectRect and UnionRect return for
  // empty results.
  N->Bounds = R.IsEmpty() ? TRect{} : R;
  return TRegion(N);
}

TRegion TRegion::FromEllipse(const TRect& R) {
  auto N = std::make_shared<TNode>();
  N->Shape = rsEllipse;
  N->R = R;
  N->Bounds = R.IsEmpty() ? TRect{} : R;
  return TRegion(N);
}

TRegion TRegion::FromPolygon(std::vector<TPoint> Points, TPolyFillMode Mode) {
  auto N = std::make_shared<TNode>();
  N->Shape = rsPolygon;
  N->Mode = Mode;
  // With fewer than 3 points the bounds stay empty, so Contains is always false.
  if (Points.size() >= 3) {
    TRect B{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
    for (auto& P : Points) {
      B.Left = std::min(B.Left, P.X);
      B.Top = std::min(B.Top, P.Y);
      B.Right = std::max(B.Right, P.X);
      B.Bottom = std::max(B.Bottom, P.Y);
    }
    N->Bounds = B;
  }
  N->Points = std::move(Points);
  return TRegion(N);
}

TRegion TRegion::Combine(const TRegion& Other, TRegionOp Op) const {
  auto N = std::make_shared<TNode>();
  N->Shape = rsCombined;
  N->Op = Op;
  N->A = *this;
  N->B = Other;
  TRect BA = Bounds(), BB = Other.Bounds();
  switch (Op) {
    case rgnAnd: N->Bounds = IntersectRect(BA, BB); break;
    // A difference never reaches beyond its left operand, while or and xor span both operands.
    case rgnDiff: N->Bounds = BA; break;
    default: N->Bounds = UnionRect(BA, BB); break;
  }
  return TRegion(N);
}

TRegion TRegion::Offset(int DX, int DY) const {
  if (!FNode) return *this;
  auto Move = [&](TRect R) { return TRect{R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY}; };
  switch (FNode->Shape) {
    case rsEmpty: return *this;
    case rsRect: return FromRect(Move(FNode->R));
    case rsEllipse: return FromEllipse(Move(FNode->R));
    case rsPolygon: {
      auto Pts = FNode->Points;
      for (auto& P : Pts) P = TPoint{P.X + DX, P.Y + DY};
      return FromPolygon(std::move(Pts), FNode->Mode);
    }
    // Both operands are moved and then recombined, so the bounds are recomputed.
    case rsCombined: return FNode->A.Offset(DX, DY).Combine(FNode->B.Offset(DX, DY), FNode->Op);
  }
  return *this;
}

bool TRegion::Contains(TPoint P) const {
  // The bounds test also keeps zero-size ellipses and short polygons away from the divisions
  // below.
  if (!FNode || !FNode->Bounds.Contains(P)) return false;
  switch (FNode->Shape) {
    case rsEmpty: return false;
    case rsRect: return true;
    case rsEllipse: {
      const TRect& R = FNode->R;
      double RX = R.Width() / 2.0, RY = R.Height() / 2.0;
      // Tests the pixel centre: in R = (0,0,10,10), pixel (5,5) gives 0.01 + 0.01 and is inside,
      // while pixel (0,0) gives 0.81 + 0.81 and is outside.
      double DX = (P.X + 0.5 - (R.Left + RX)) / RX, DY = (P.Y + 0.5 - (R.Top + RY)) / RY;
      return DX * DX + DY * DY <= 1.0;
    }
    case rsPolygon: return InPolygon(FNode->Points, P.X + 0.5, P.Y + 0.5, FNode->Mode);
    case rsCombined: {
      bool A = FNode->A.Contains(P), B = FNode->B.Contains(P);
      switch (FNode->Op) {
        case rgnAnd: return A && B;
        case rgnOr: return A || B;
        case rgnDiff: return A && !B;
        case rgnXor: return A != B;
      }
    }
  }
  return false;
}

TRect TRegion::Bounds() const { return FNode ? FNode->Bounds : TRect{}; }
TRegionShape TRegion::Shape() const { return FNode ? FNode->Shape : rsEmpty; }
// A static empty rectangle keeps the returned reference valid for a region without a node.
const TRect& TRegion::ShapeRect() const {
  static const TRect E;
  return FNode ? FNode->R : E;
}
const std::vector<TPoint>& TRegion::Points() const {
  static const std::vector<TPoint> E;
  return FNode ? FNode->Points : E;
}
TPolyFillMode TRegion::FillMode() const { return FNode ? FNode->Mode : pfmAlternate; }
TRegionOp TRegion::Op() const { return FNode ? FNode->Op : rgnAnd; }
const TRegion& TRegion::Left() const { return FNode ? FNode->A : EmptyRegion(); }
const TRegion& TRegion::Right() const { return FNode ? FNode->B : EmptyRegion(); }

}  // namespace quillon
