// Client-side image maps: the areas of one MAP element and the link a point of the image hits.
#pragma once

#include <memory>
#include <vector>

#include "input/HtmlGlobals.h"
#include "layout/LayoutTypes.h"
#include "html/Attributes.h"

namespace quillon {

enum ThtAreaShape { shRect, shCircle, shPoly };

// One AREA: its region in image pixels and where it leads.
class TMapArea {
 public:
  // The area an AREA element's attributes describe, or nothing when its coordinates do not make a
  // region (too few values for the shape).
  static std::unique_ptr<TMapArea> FromAttributes(const TAttributeList& Attrib);
  bool PtInArea(int X, int Y) const;

  ThtString FHRef, FTarget, FTitle;  // no link: FHRef empty (no HREF, or NOHREF)
  ThtAreaShape FShape = shRect;
  std::vector<int> FCoords;  // rectangle: left, top, right, bottom (both inclusive); circle: x, y, r;
                             // polygon: the points' x and y in turn
};

// The coordinates of a COORDS value: numbers separated by commas and/or blanks, a token that is no
// number counting as 0, at most 301 of them.
std::vector<int> ParseAreaCoords(ThtStringView Coords);

class TMapItem {
 public:
  void AddArea(const TAttributeList& Attrib);
  // The first area holding (X, Y) decides: with a link, UrlTarg and ATitle are its link and title
  // and the answer is true; without one the answer is false, as it is when no area holds the point.
  bool GetURL(int X, int Y, TUrlTarget& UrlTarg, ThtString& ATitle) const;
  int AreaCount() const { return int(FAreas.size()); }

  ThtString MapName;  // upper case

 private:
  std::vector<std::unique_ptr<TMapArea>> FAreas;
};

}  // namespace quillon
