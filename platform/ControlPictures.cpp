/*
 * Draws control parts (frames, a drop-down button, a list scroll bar, a check mark) from solid
 * strips and polygons on a TCanvas. Each public function that draws first saves the canvas's pen
 * and brush in a TKeepTools, whose destructor puts them back on return. Strip fills with a solid
 * brush, Ring builds a frame from four strips, and Button fills a face and rings it.
 */
#include "platform/ControlPictures.h"

#include <algorithm>

namespace quillon {

namespace {

constexpr TColor Face = 0xF0F0F0, Trough = 0xE8E8E8, Light = 0xC0C0C0, Shadow = 0x808080, Dark = 0x404040;

void Strip(TCanvas& Canvas, const TRect& R, TColor C) {
  Canvas.SetBrush(TBrush{C, bsSolid});
  Canvas.FillRect(R);
}

// One ring of a frame, a pixel wide, just inside R.
void Ring(TCanvas& Canvas, const TRect& R, TColor TopLeft, TColor BottomRight) {
  Strip(Canvas, TRect{R.Left, R.Top, R.Right, R.Top + 1}, TopLeft);
  Strip(Canvas, TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, TopLeft);
  // The bottom and right strips start one pixel in, so the bottom-left and top-right corner pixels
  // keep the TopLeft colour.
  Strip(Canvas, TRect{R.Left + 1, R.Bottom - 1, R.Right, R.Bottom}, BottomRight);
  Strip(Canvas, TRect{R.Right - 1, R.Top + 1, R.Right, R.Bottom}, BottomRight);
}

void Arrow(TCanvas& Canvas, const TRect& Box, bool Down) {
  const int Cx = (Box.Left + Box.Right) / 2, Cy = (Box.Top + Box.Bottom) / 2;
  // S is a quarter of the shorter side, at least 2: a 16 by 16 box gives S 4, a triangle 8 pixels
  // wide.
  const int S = std::max(2, std::min(Box.Width(), Box.Height()) / 4);
  Canvas.SetPen(TPen{clBlack, psSolid, 1});
  Canvas.SetBrush(TBrush{clBlack, bsSolid});
  if (Down)
    Canvas.Polygon({TPoint{Cx - S, Cy - S / 2}, TPoint{Cx + S, Cy - S / 2}, TPoint{Cx, Cy + S / 2 + 1}});
  else
    Canvas.Polygon({TPoint{Cx - S, Cy + S / 2}, TPoint{Cx + S, Cy + S / 2}, TPoint{Cx, Cy - S / 2 - 1}});
}

void Button(TCanvas& Canvas, const TRect& R) {
  Strip(Canvas, R, Face);
  // The ring is skipped when the rectangle is 2 pixels or less either way.
  if (R.Width() > 2 && R.Height() > 2) Ring(Canvas, R, Light, Shadow);
}

struct TKeepTools {
  TCanvas& C;
  TPen Pen;
  TBrush Brush;
  explicit TKeepTools(TCanvas& Canvas) : C(Canvas), Pen(Canvas.Pen()), Brush(Canvas.Brush()) {}
  ~TKeepTools() {
    C.SetPen(Pen);
    C.SetBrush(Brush);
  }
};

}  // namespace

void DrawControlFrame(TCanvas& Canvas, const TRect& R, bool Raised) {
  // The two nested rings need at least 4 pixels each way.
  if (R.Width() < 4 || R.Height() < 4) return;
  TKeepTools Keep(Canvas);
  const TRect Inner{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  if (Raised) {
    Ring(Canvas, R, Light, Dark);
    Ring(Canvas, Inner, clWhite, Shadow);
  } else {
    Ring(Canvas, R, Shadow, Light);
    Ring(Canvas, Inner, Dark, Face);
  }
}

void DrawDropDownButton(TCanvas& Canvas, const TRect& R) {
  if (R.Width() < 4 || R.Height() < 4) return;
  TKeepTools Keep(Canvas);
  Button(Canvas, R);
  Arrow(Canvas, R, true);
}

void DrawListScrollBar(TCanvas& Canvas, const TRect& Bar, int Top, int Shown, int Count) {
  if (Bar.Width() < 4 || Bar.Height() < 4 || Count <= 0) return;
  TKeepTools Keep(Canvas);
  Strip(Canvas, Bar, Trough);
  // The arrow buttons take a square each, or half the bar when it is shorter than two.
  const int Side = std::min(Bar.Width(), Bar.Height() / 2);
  const TRect Up{Bar.Left, Bar.Top, Bar.Right, Bar.Top + Side},
      Down{Bar.Left, Bar.Bottom - Side, Bar.Right, Bar.Bottom};
  Button(Canvas, Up);
  Arrow(Canvas, Up, false);
  Button(Canvas, Down);
  Arrow(Canvas, Down, true);
  // The thumb: as long against the track as the rows shown against all rows, and as far down.
  const int Track = Bar.Height() - 2 * Side;
  // Below 6 no thumb is drawn, since 6 is the thumb's least length.
  if (Track < 6) return;
  // Example: Track 100, Shown 10, Count 40 gives Len 25; the 64-bit product cannot overflow.
  const int Len = std::clamp(int(int64_t(Track) * std::clamp(Shown, 1, Count) / Count), 6, Track);
  // At least 1 to avoid dividing by zero when every row is shown; Len then equals Track, so Pos is
  // 0.
  const int MaxTop = std::max(1, Count - std::clamp(Shown, 1, Count));
  const int Pos = int(int64_t(Track - Len) * std::clamp(Top, 0, MaxTop) / MaxTop);
  Button(Canvas, TRect{Bar.Left, Up.Bottom + Pos, Bar.Right, Up.Bottom + Pos + Len});
}

void DrawCheckMark(TCanvas& Canvas, int X, int Y, int Size, TColor Color) {
  TKeepTools Keep(Canvas);
  // Two pixels thick: the same tick drawn twice, a pixel apart.
  const int Mid = Y + Size / 2, U = std::max(1, Size / 13);
  Canvas.SetPen(TPen{Color, psSolid, 1});
  for (int D = 0; D < 2 * U; ++D)
    Canvas.Polyline(
        {TPoint{X + 3 * U, Mid - U + D}, TPoint{X + 5 * U, Mid + U + D}, TPoint{X + 10 * U, Mid - 4 * U + D}});
}

}  // namespace quillon
