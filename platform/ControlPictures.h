// The parts controls are drawn from when they have no window to draw themselves: on paper, in
// pictures of a document, and in the deterministic backend. They are drawn to be seen on white
// paper: every edge of a frame shows, marks are solid.
#pragma once

#include "platform/Canvas.h"

namespace quillon {

// Width of a list's scroll bar and of a drop-down list's button.
constexpr int ControlButtonWidth = 16;

// A 2-pixel frame just inside R: sunken (edits, lists, drop-down lists, check boxes) or raised
// (buttons). The canvas's pen and brush are kept.
void DrawControlFrame(TCanvas& Canvas, const TRect& R, bool Raised);

// The button at the right end of a drop-down list, inside its frame, with the arrow pointing down.
void DrawDropDownButton(TCanvas& Canvas, const TRect& Button);

// A vertical scroll bar in Bar for a list of Count rows showing Shown of them from Top.
void DrawListScrollBar(TCanvas& Canvas, const TRect& Bar, int Top, int Shown, int Count);

// A solid check mark in the box of a check box at (X, Y), Size pixels square.
void DrawCheckMark(TCanvas& Canvas, int X, int Y, int Size, TColor Color);

}  // namespace quillon
