#include "layout/ImageMaps.h"

#include <algorithm>
#include <cstdint>

namespace quillon {

namespace {

constexpr size_t MaxCoords = 301;
// Coordinates are image pixels; anything beyond this is no picture's and would only overflow.
constexpr int CoordLimit = 1000000;

// "12" is 12, "12.7" is 12 (the whole pixels of a number written with a fraction), anything that is
// no number is 0.
int CoordValue(ThtStringView T) {
  size_t I = 0;
  bool Negative = false;
  if (I < T.size() && (T[I] == u'-' || T[I] == u'+')) Negative = T[I++] == u'-';
  const size_t DigitsFrom = I;
  int64_t V = 0;
  while (I < T.size() && IsDigit(T[I])) {
    V = std::min<int64_t>(V * 10 + (T[I] - u'0'), CoordLimit);
    ++I;
  }
  if (I == DigitsFrom) return 0;
  if (I < T.size() && T[I] == u'.') {
    ++I;
    while (I < T.size() && IsDigit(T[I])) ++I;
  }
  if (I != T.size()) return 0;
  return int(Negative ? -V : V);
}

// Nonzero winding of the closed polygon around the point's pixel (X, Y); an edge counts for the
// rows from its upper end to just above its lower end, so that pixels on shared edges belong to
// one side only.
bool InPolygon(const std::vector<int>& C, int X, int Y) {
  const size_t N = C.size() / 2;
  int Winding = 0;
  for (size_t I = 0; I < N; ++I) {
    const int64_t X1 = C[2 * I], Y1 = C[2 * I + 1];
    const int64_t X2 = C[2 * ((I + 1) % N)], Y2 = C[2 * ((I + 1) % N) + 1];
    // Which side of the edge the point lies on: positive when left of the edge going down.
    const int64_t Side = (X2 - X1) * (Y - Y1) - (int64_t(X) - X1) * (Y2 - Y1);
    if (Y1 <= Y && Y < Y2 && Side > 0)
      ++Winding;  // edge going down, point on its left
    else if (Y2 <= Y && Y < Y1 && Side < 0)
      --Winding;  // edge going up, point on its right
  }
  return Winding != 0;
}

}  // namespace

std::vector<int> ParseAreaCoords(ThtStringView Coords) {
  std::vector<int> Values;
  const ThtString S = htTrim(Coords);
  size_t I = 0;
  while (I < S.size() && Values.size() < MaxCoords) {
    while (I < S.size() && (S[I] == u',' || S[I] == u' ' || S[I] == u'\t' || S[I] == u'\r' || S[I] == u'\n')) ++I;
    if (I == S.size()) break;
    const size_t From = I;
    while (I < S.size() && S[I] != u',' && S[I] != u' ' && S[I] != u'\t' && S[I] != u'\r' && S[I] != u'\n') ++I;
    Values.push_back(CoordValue(ThtStringView(S).substr(From, I - From)));
  }
  return Values;
}

std::unique_ptr<TMapArea> TMapArea::FromAttributes(const TAttributeList& Attrib) {
  auto A = std::make_unique<TMapArea>();
  std::vector<int> Coords;
  for (int K = 0; K < Attrib.Count(); ++K) {
    const TAttribute& T = Attrib[K];
    switch (T.Which) {
      case CoordsSy: Coords = ParseAreaCoords(T.Name); break;
      case HrefSy: A->FHRef = htTrim(T.Name); break;
      case NoHrefSy: A->FHRef.clear(); break;
      case ShapeSy: {
        const ThtString Shape = htLowerCase(ThtStringView(T.Name).substr(0, 4));
        if (Shape == u"circ")
          A->FShape = shCircle;
        else if (Shape == u"poly")
          A->FShape = shPoly;
        else if (Shape == u"rect")
          A->FShape = shRect;
        break;
      }
      case TargetSy: A->FTarget = T.Name; break;
      case TitleSy: A->FTitle = T.Name; break;
      default: break;
    }
  }
  switch (A->FShape) {
    case shRect:
      if (Coords.size() < 4) return nullptr;
      Coords.resize(4);
      // The corners may come in any order.
      if (Coords[0] > Coords[2]) std::swap(Coords[0], Coords[2]);
      if (Coords[1] > Coords[3]) std::swap(Coords[1], Coords[3]);
      break;
    case shCircle:
      if (Coords.size() < 3 || Coords[2] < 0) return nullptr;
      Coords.resize(3);
      break;
    case shPoly:
      if (Coords.size() < 6) return nullptr;
      Coords.resize(Coords.size() & ~size_t(1));  // an odd last value has no partner
      break;
  }
  A->FCoords = std::move(Coords);
  return A;
}

bool TMapArea::PtInArea(int X, int Y) const {
  const std::vector<int>& C = FCoords;
  switch (FShape) {
    case shRect: return X >= C[0] && X <= C[2] && Y >= C[1] && Y <= C[3];
    case shCircle: {
      const int64_t DX = int64_t(X) - C[0], DY = int64_t(Y) - C[1], R = C[2];
      return DX * DX + DY * DY <= R * R;
    }
    case shPoly: return InPolygon(C, X, Y);
  }
  return false;
}

void TMapItem::AddArea(const TAttributeList& Attrib) {
  if (auto A = TMapArea::FromAttributes(Attrib)) FAreas.push_back(std::move(A));
}

bool TMapItem::GetURL(int X, int Y, TUrlTarget& UrlTarg, ThtString& ATitle) const {
  for (const auto& A : FAreas) {
    if (!A->PtInArea(X, Y)) continue;
    if (A->FHRef.empty()) return false;
    UrlTarg = TUrlTarget();
    UrlTarg.Url = A->FHRef;
    UrlTarg.Target = A->FTarget;
    ATitle = A->FTitle;
    return true;
  }
  return false;
}

}  // namespace quillon
