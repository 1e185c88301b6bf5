// TControl: a windowed control of the host (edit, memo, check box, button, list, panel, progress
// bar) as the engine places and reads it. Form fields and embedded panels are made of these.
#pragma once

#include <functional>
#include <vector>

#include "input/HtmlGlobals.h"
#include "platform/Graphics.h"

namespace quillon {

class TCanvas;

enum TControlKind {
  ctEdit, ctPassword, ctMemo, ctCheckBox, ctRadioButton, ctButton, ctListBox, ctComboBox, ctPanel, ctProgressBar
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

  // Paints the control as it looks now at (X, Y), for printing and previews.
  virtual void PaintTo(TCanvas& Canvas, int X, int Y) = 0;

  std::function<void()> FOnEnter, FOnExit, FOnChange, FOnClick;
};

}  // namespace quillon
