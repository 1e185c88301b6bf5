// TControl: a windowed control of the host (edit, memo, check box, button, list, panel, progress
// bar) as the engine places and reads it. Form fields and embedded panels are made of these.
#pragma once

#include <functional>
#include <vector>

#include "input/HtmlGlobals.h"
#include "platform/Graphics.h"

namespace quillon {

class TCanvas;

// The largest width or height a control takes, whatever the document asks for: a control that
// size is already far taller than any window.
constexpr int MaxControlSize = 8192;

enum TControlKind {
  ctEdit,
  ctPassword,
  ctMemo,
  ctCheckBox,
  ctRadioButton,
  ctButton,
  ctListBox,
  ctComboBox,
  ctPanel,
  ctProgressBar
};

class TControl {
 public:
  // Controls waiting to be painted sit here: out of sight, but still able to take the focus.
  static constexpr int ParkedX = -4000;

  virtual ~TControl() = default;
  virtual TControlKind Kind() const = 0;

  // Position and size in the parent's client coordinates.
  virtual TRect Bounds() const = 0;
  virtual void SetBounds(const TRect& R) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool V) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool E) = 0;
  virtual bool Focused() const = 0;
  virtual void SetFocus() = 0;
  // Whether Tab reaches the control, and the control Tab comes from (none: first).
  virtual void SetTabStop(bool T) = 0;
  virtual void SetTabOrderAfter(TControl* Previous) = 0;
  virtual void Invalidate() = 0;

  // The text of edits and memos, the caption of buttons and check boxes.
  virtual ThtString Text() const = 0;
  virtual void SetText(const ThtString& S) = 0;
  virtual bool Checked() const = 0;
  virtual void SetChecked(bool C) = 0;
  // The lines of list boxes and drop-down lists, and the one chosen (-1 for none).
  virtual void SetItems(const std::vector<ThtString>& Items) = 0;
  virtual int ItemIndex() const = 0;
  virtual void SetItemIndex(int I) = 0;
  // A progress bar's range and position.
  virtual void SetRange(int Min, int Max) = 0;
  virtual void SetPosition(int P) = 0;
  virtual int Minimum() const = 0;
  virtual int Maximum() const = 0;
  virtual int Position() const = 0;
  // An indeterminate (marquee) bar shows that something goes on, not how far it got; its range
  // and position are kept for when it becomes a normal bar again.
  virtual void SetMarquee(bool M) = 0;
  virtual bool Marquee() const = 0;
  // The colour the bar is filled with; clNone: the platform's own.
  virtual void SetBarColor(TColor C) = 0;
  virtual TColor BarColor() const = 0;

  // Paints the control as it looks now at (X, Y), for printing and previews.
  virtual void PaintTo(TCanvas& Canvas, int X, int Y) = 0;

  // ---- Form fields
  virtual void SetFont(const TFontDesc& F) = 0;
  // The background of edits, memos, lists and panels; clNone: the platform's own.
  virtual void SetColor(TColor C) = 0;
  // Without a border of its own the document draws the element's border around the control.
  virtual void SetBorder(bool B) = 0;
  virtual void SetReadOnly(bool R) = 0;
  // Longest text an edit or memo accepts; 0 for no limit.
  virtual void SetMaxLength(int N) = 0;
  // Grey text an empty edit, memo or drop-down list shows (a memo: one line per line of it).
  virtual void SetTextHint(const ThtString& S) = 0;
  // A memo breaks its lines at its width (Wrap), or scrolls sideways instead.
  virtual void SetWordWrap(bool Wrap) = 0;
  // The lines of a memo as they are shown, broken where the memo breaks them.
  virtual std::vector<ThtString> DisplayLines() const = 0;
  // List boxes: several items may be selected at once.
  virtual void SetMultiSelect(bool M) = 0;
  virtual int ItemCount() const = 0;
  virtual bool Selected(int I) const = 0;
  virtual void SetSelected(int I, bool S) = 0;
  // The first item a list box shows.
  virtual int TopIndex() const = 0;
  virtual void SetTopIndex(int I) = 0;
  // The height the control takes by itself with its font (edits, drop-down lists, buttons).
  virtual int NaturalHeight() const = 0;
  // What the control's own frame takes on each side of a memo's or list's rows (0 without a
  // border): their height is the rows' room plus twice this.
  virtual int FrameWidth() const = 0;
  // Pixels a memo's row takes beyond its font's height, where the platform rounds each line of
  // text up to whole pixels (0 for other controls).
  virtual int ExtraRowHeight() const = 0;

  // Keys: Key is a virtual key code (13 Enter, 37 to 40 the arrows); a key-press handler that sets
  // Key to 0 swallows it. Shift holds the ss... bits. Mouse moves are in the control's coordinates.
  std::function<void()> FOnEnter, FOnExit, FOnChange, FOnClick;
  std::function<void(int& Key, unsigned Shift)> FOnKeyDown;
  std::function<void(int& Key)> FOnKeyPress;
  std::function<void(unsigned Shift, int X, int Y)> FOnMouseMove;
};

}  // namespace quillon
