// Clip and fill regions: rectangles, ellipses and polygons combined with set operations. A region
// is a small immutable tree, cheap to copy; backends translate it into their own region type.
#pragma once

#include <memory>
#include <vector>

#include "platform/Graphics.h"

namespace quillon {

enum TRegionShape { rsEmpty, rsRect, rsEllipse, rsPolygon, rsCombined };
enum TRegionOp { rgnAnd, rgnOr, rgnDiff, rgnXor };
enum TPolyFillMode { pfmAlternate, pfmWinding };

class TRegion {
 public:
  TRegion();  // empty
  static TRegion FromRect(const TRect& R);
  // The ellipse inscribed in R.
  static TRegion FromEllipse(const TRect& R);
  static TRegion FromPolygon(std::vector<TPoint> Points, TPolyFillMode Mode = pfmAlternate);

  TRegion Combine(const TRegion& Other, TRegionOp Op) const;
  TRegion Offset(int DX, int DY) const;

  // Whether the pixel whose top-left corner is P lies inside (tested at the pixel's centre).
  bool Contains(TPoint P) const;
  // A rectangle that holds every pixel of the region (exact for rectangles and their intersections).
  TRect Bounds() const;
  bool IsEmpty() const { return Bounds().IsEmpty(); }

  // The tree, for backends.
  TRegionShape Shape() const;
  const TRect& ShapeRect() const;             // rsRect, rsEllipse
  const std::vector<TPoint>& Points() const;  // rsPolygon
  TPolyFillMode FillMode() const;
  TRegionOp Op() const;  // rsCombined
  const TRegion& Left() const;
  const TRegion& Right() const;

 private:
  struct TNode;
  explicit TRegion(std::shared_ptr<const TNode> N) : FNode(std::move(N)) {}
  std::shared_ptr<const TNode> FNode;
};

}  // namespace quillon
