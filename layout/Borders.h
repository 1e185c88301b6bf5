// Border painting: the four sides of a box in the nine border styles, the raised and sunken 3-D
// frames built on it, and the per-line border record of inline elements.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Canvas.h"
#include "platform/DisplayColors.h"
#include "style/Properties.h"
#include "style/StyleTypes.h"

namespace quillon {

// Four values ordered left, top, right, bottom, like every side array of borders.
using ThtBorderStyleArray = std::array<ThtBorderStyle, 4>;
using ThtColorArray = std::array<TColor, 4>;

inline ThtColorArray htColors(TColor Left, TColor Top, TColor Right, TColor Bottom) {
  return ThtColorArray{Left, Top, Right, Bottom};
}
inline ThtBorderStyleArray htStyles(ThtBorderStyle Left, ThtBorderStyle Top, ThtBorderStyle Right,
                                    ThtBorderStyle Bottom) {
  return ThtBorderStyleArray{Left, Top, Right, Bottom};
}

// Paints the border between ORect (the border box) and IRect (the padding box), in window
// coordinates. BGround is the box's background colour (clNone for none); it fills the gaps of
// dashed, dotted and double sides. Print is accepted for the callers' sake and changes nothing.
void DrawBorder(TCanvas& Canvas, TRect ORect, TRect IRect, const ThtColorArray& C, const ThtBorderStyleArray& S,
                TColor BGround, bool Print, TStyleElements StyleElements);

// Fills the quadrilateral P (logical units) with Color as an alternate-filled polygon region.
// Side and Printing change nothing.
void DrawOnePolygon(TCanvas& Canvas, const std::array<TPoint, 4>& P, TColor Color, int Side, bool Printing);

// What the 3-D frames need to know of the document they are painted for.
struct TRaisedColorSource {
  TColor Background = clWhite;  // the document's background colour
  bool Printing = false;
  bool PrintMonoBlack = true;  // frames print black on monochrome printers
  TStyleElements StyleElements = AllStyleElements;
};

// The light and dark shades of 3-D frames.
void GetRaisedColors(const TRaisedColorSource& Doc, const TCanvas& Canvas, TColor& Light, TColor& Dark);
// Light on the left and top when Raised, dark there when sunken.
ThtColorArray htRaisedColors(TColor Light, TColor Dark, bool Raised);
ThtColorArray htRaisedColors(const TRaisedColorSource& Doc, const TCanvas& Canvas, bool Raised);
// DrawBorder with no background, not printing, every style element.
void RaisedRectColor(TCanvas& Canvas, const TRect& ORect, const TRect& IRect, const ThtColorArray& Colors,
                     const ThtBorderStyleArray& Styles);
// A solid 3-D frame W pixels wide inside (X1, Y1)-(X2, Y2).
void RaisedRect(const TRaisedColorSource& Doc, TCanvas& Canvas, int X1, int Y1, int X2, int Y2, bool Raised, int W);

// The part of a bordered inline element on one line, made by the text section that lays it out.
class ThtBorderRec {
 public:
  int BStart = 0, BEnd = 0;  // first and past-last character position, relative to the section
  bool OpenStart = false;    // the element began on an earlier line: no left border here
  bool OpenEnd = false;      // it goes on after this line: no right border here
  TRect BRect;               // its text area on the line, document coordinates, measured at first paint
  ThtMarginArray MargArray;  // background colour, border widths, colours and styles

  // Paints the background and border of BRect, moved right by XOffset (where the line is painted
  // now against where it was first painted) and up by YOffset (the scroll offset).
  void DrawTheBorder(TCanvas& Canvas, int XOffset, int YOffset, bool Printing, TStyleElements StyleElements) const;
};

}  // namespace quillon
