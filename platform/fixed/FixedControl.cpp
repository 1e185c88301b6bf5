/*
 * Implements the test backend's control as plain fields. Focus is held as one pointer in the
 * platform, which each control reads and sets. The text, check and item-index setters call
 * OnChange only when the value really changes. Type, Click and PressKey stand in for user input.
 * PaintTo saves the canvas state, sets the control's font, and hands over to PaintParts, which
 * draws a frame and text for each kind. Measurements come from fixedmetrics, so memo line breaks
 * and natural heights are the same on every machine.
 */
#include "platform/fixed/FixedControl.h"

#include "platform/Canvas.h"
#include "platform/ControlPictures.h"
#include "platform/fixed/FixedMetrics.h"
#include "platform/fixed/FixedPlatform.h"

namespace quillon {

TFixedControl::~TFixedControl() {
  // Drops the platform's focus pointer when this control holds it, so the platform never keeps a
  // pointer to a destroyed control.
  if (FPlatform.FocusedControl() == this) FPlatform.SetFocusedControl(nullptr);
}

bool TFixedControl::Focused() const { return FPlatform.FocusedControl() == this; }

void TFixedControl::SetFocus() {
  // A disabled control never takes the focus. Asking again for a control that already has it fires
  // no handlers.
  if (!FEnabled || FPlatform.FocusedControl() == this) return;
  // The control losing focus gets OnExit before the pointer moves. The new control gets OnEnter
  // after the move, so its handler already sees itself as focused.
  if (auto* Old = FPlatform.FocusedControl(); Old && Old->FOnExit) Old->FOnExit();
  FPlatform.SetFocusedControl(this);
  if (FOnEnter) FOnEnter();
}

void TFixedControl::SetText(const ThtString& S) {
  // Setting equal text is a no-op and does not call OnChange.
  if (S == FText) return;
  FText = S;
  if (FOnChange) FOnChange();
}

void TFixedControl::SetChecked(bool C) {
  if (C == FChecked) return;
  FChecked = C;
  if (FOnChange) FOnChange();
}

void TFixedControl::SetItems(const std::vector<ThtString>& Items) {
  // Every selection flag is cleared and the list scrolls back to its top. The current index
  // survives only while it still points at an item, and no OnChange is fired.
  FItems = Items;
  FSelected.assign(FItems.size(), false);
  FTopIndex = 0;
  if (FItemIndex >= int(FItems.size())) FItemIndex = -1;
}

void TFixedControl::SetItemIndex(int I) {
  // An index outside the items becomes -1. With 3 items, 5 gives -1, and so does -2.
  int N = (I >= 0 && I < int(FItems.size())) ? I : -1;
  // A single-select list's selection is its current item.
  if (!FMultiSelect)
    for (size_t K = 0; K < FSelected.size(); ++K) FSelected[K] = int(K) == N;
  // The selection flags are brought into line even when the index is unchanged. OnChange fires
  // only for a real change.
  if (N == FItemIndex) return;
  FItemIndex = N;
  if (FOnChange) FOnChange();
}

void TFixedControl::SetRange(int Min, int Max) {
  FMin = Min;
  // A maximum below the minimum is raised to it. SetRange(10, 5) gives the range 10 to 10, and the
  // position is clamped to 10.
  FMax = std::max(Min, Max);
  FPosition = std::clamp(FPosition, FMin, FMax);
}

void TFixedControl::SetMaxLength(int N) {
  // Negative values become 0, which means no limit. A positive limit shortens text that is already
  // too long, without OnChange.
  FMaxLength = std::max(N, 0);
  if (FMaxLength > 0 && int(FText.size()) > FMaxLength) FText.resize(size_t(FMaxLength));
}

void TFixedControl::SetMultiSelect(bool M) {
  FMultiSelect = M;
  // Leaving multi-select collapses the selection to the current item alone, or to nothing when the
  // index is -1.
  if (!M)
    for (size_t K = 0; K < FSelected.size(); ++K) FSelected[K] = int(K) == FItemIndex;
}

bool TFixedControl::Selected(int I) const { return I >= 0 && I < int(FSelected.size()) && FSelected[size_t(I)]; }

void TFixedControl::SetSelected(int I, bool S) {
  if (I < 0 || I >= int(FSelected.size())) return;
  // A single-select list only moves its current item. Deselecting an item there is ignored,
  // because some item or none is always the current one.
  if (!FMultiSelect) {
    if (S) SetItemIndex(I);
    return;
  }
  FSelected[size_t(I)] = S;
}

int TFixedControl::NaturalHeight() const {
  // Height 0 gives an em of 16 and a tmHeight of 16 + 3 = 19, so an edit is 25 pixels tall and a
  // button or drop-down list 27.
  const TTextMetric M = fixedmetrics::Metrics(FFont.Name, FFont.Height, FFont.Style & fsBold, false, FFont.CharSet);
  return M.tmHeight + ((FKind == ctComboBox || FKind == ctButton) ? 8 : 6);
}

std::vector<ThtString> TFixedControl::DisplayLines() const {
  // Paragraphs end at line ends; a wrapping memo also breaks after the last space that fits
  // (or, with none, where the line is full) within its width less 8 pixels of frame.
  const int Em = fixedmetrics::EmSize(FFont.Height);
  const bool Mono = fixedmetrics::IsMonospaced(FFont.Name), Bold = FFont.Style & fsBold;
  // Example: a width of 48 leaves Room 40. At font height 0 (em 16, not monospaced), a and b are 8
  // pixels and a space 5. For "aa bb cc", the first five characters take 37 pixels and the next
  // space would reach 42. So the cut falls after the space at index 2, giving "aa ", and "bb cc"
  // (37 pixels) fits whole.
  const int Room = std::max(FBounds.Width() - 8, 1);
  std::vector<ThtString> Lines;
  size_t Start = 0;
  // Using <= lets empty text yield one empty line, and text ending in a line feed yields an empty
  // last line.
  while (Start <= FText.size()) {
    size_t End = FText.find(u'\n', Start);
    if (End == ThtString::npos) End = FText.size();
    ThtString Para = FText.substr(Start, End - Start);
    // Drops the carriage return of a CRLF line end.
    if (!Para.empty() && Para.back() == u'\r') Para.pop_back();
    while (FWordWrap && !Para.empty()) {
      int W = 0;
      size_t Fit = 0, LastSpace = ThtString::npos;
      while (Fit < Para.size() && W + fixedmetrics::Advance(Para[Fit], Em, Bold, Mono) <= Room) {
        W += fixedmetrics::Advance(Para[Fit], Em, Bold, Mono);
        if (Para[Fit] == u' ') LastSpace = Fit;
        ++Fit;
      }
      // The rest of the paragraph fits, so it is pushed below as the last line.
      if (Fit >= Para.size()) break;
      // With no space, the line is cut where it is full. It is cut after at least one character,
      // so a character wider than Room still moves the loop forward.
      const size_t Cut = LastSpace != ThtString::npos ? LastSpace + 1 : std::max<size_t>(Fit, 1);
      Lines.push_back(Para.substr(0, Cut));
      Para.erase(0, Cut);
    }
    Lines.push_back(Para);
    if (End == FText.size()) break;
    Start = End + 1;
  }
  return Lines;
}

void TFixedControl::Type(const ThtString& S) {
  if (FReadOnly || !FEnabled) return;
  // Text over the maximum length is cut to it before SetText, which then decides whether OnChange
  // fires.
  SetText(FMaxLength > 0 && int(S.size()) > FMaxLength ? S.substr(0, size_t(FMaxLength)) : S);
}

void TFixedControl::Click() {
  if (!FEnabled) return;
  // A radio button is only ever checked by a click, never unchecked. Nothing here touches the
  // other radio buttons.
  if (FKind == ctCheckBox) SetChecked(!FChecked);
  if (FKind == ctRadioButton) SetChecked(true);
  if (FOnClick) FOnClick();
}

bool TFixedControl::PressKey(int Key, unsigned Shift) {
  // The key-down handler always runs first. A zero key stops before the key-press handler.
  if (FOnKeyDown) FOnKeyDown(Key, Shift);
  if (Key == 0) return false;
  if (FOnKeyPress) FOnKeyPress(Key);
  return Key != 0;
}

void TFixedControl::PaintTo(TCanvas& Canvas, int X, int Y) {
  // R places the control's own size at X, Y on the canvas.
  const TRect R{X, Y, X + FBounds.Width(), Y + FBounds.Height()};
  // The pen, brush, font, background mode and alignment are saved here and restored after
  // painting, so the caller's canvas state is unchanged.
  const TPen OldPen = Canvas.Pen();
  const TBrush OldBrush = Canvas.Brush();
  const TFontDesc OldFont = Canvas.Font();
  const TBkMode OldMode = Canvas.BkMode();
  const int OldAlign = Canvas.TextAlign();
  // Each control writes in its own font, whatever the canvas held before.
  Canvas.SetFont(FFont);
  Canvas.SetTextAlign(TA_LEFT | TA_TOP);
  PaintParts(Canvas, R);
  Canvas.SetPen(OldPen);
  Canvas.SetBrush(OldBrush);
  Canvas.SetFont(OldFont);
  Canvas.SetBkMode(OldMode);
  Canvas.SetTextAlign(OldAlign);
}

namespace {

// A control's text, over whatever is under it, clipped to Clip.
void DrawLabel(TCanvas& Canvas, const TRect& Clip, int X, int Y, const ThtString& S) {
  // A clear brush and transparent mode keep the text from painting a background over what is
  // already drawn.
  Canvas.SetBrush(TBrush{clNone, bsClear});
  Canvas.SetBkMode(bkTransparent);
  Canvas.htTextRect(Clip, X, Y, S);
}

}  // namespace

void TFixedControl::PaintProgressBar(TCanvas& Canvas, const TRect& R) const {
  Canvas.SetBrush(TBrush{clWhite, bsSolid});
  Canvas.SetPen(TPen{clGray, psSolid, 1});
  Canvas.Rectangle(R);
  // The filled part in the bar's colour; a marquee bar fills nothing, having no position.
  const int64_t Span = int64_t(FMax) - FMin;
  // The 64-bit product keeps large ranges from overflowing. A bar 102 wide has 100 inner pixels;
  // with range 0 to 200 and position 50, it fills 100 × 50 / 200 = 25 pixels. An empty range also
  // fills nothing.
  const int Fill = FMarquee || Span <= 0 ? 0 : int(int64_t(R.Width() - 2) * (int64_t(FPosition) - FMin) / Span);
  if (Fill > 0) {
    // A bar without its own colour uses the fixed default colour.
    Canvas.SetBrush(TBrush{FBarColor == clNone ? TColor(0xD77800) : FBarColor, bsSolid});
    Canvas.FillRect(TRect{R.Left + 1, R.Top + 1, R.Left + 1 + Fill, R.Bottom - 1});
  }
}

void TFixedControl::PaintCheckOrRadio(TCanvas& Canvas, const TRect& R, int LineH) const {
  const int X = R.Left, Y = R.Top;
  // The box is at most 13 pixels and no larger than the control. It is centred vertically, and the
  // label starts 4 pixels to its right.
  const int Box = std::min(13, std::min(R.Width(), R.Height()));
  const TRect B{X, Y + (R.Height() - Box) / 2, X + Box, Y + (R.Height() - Box) / 2 + Box};
  Canvas.SetBrush(TBrush{clWhite, bsSolid});
  if (FKind == ctCheckBox) {
    Canvas.FillRect(B);
    DrawControlFrame(Canvas, B, false);
    if (FChecked) DrawCheckMark(Canvas, B.Left, B.Top, Box, clBlack);
  } else {
    Canvas.SetPen(TPen{clGray, psSolid, 1});
    Canvas.Ellipse(B);
    if (FChecked) {
      Canvas.SetBrush(TBrush{clBlack, bsSolid});
      Canvas.SetPen(TPen{clBlack, psSolid, 1});
      // The dot is inset from the circle by a quarter of the box plus one pixel on each side.
      Canvas.Ellipse(TRect{B.Left + Box / 4 + 1, B.Top + Box / 4 + 1, B.Right - Box / 4 - 1, B.Bottom - Box / 4 - 1});
    }
  }
  if (!FText.empty()) DrawLabel(Canvas, R, B.Right + 4, Y + (R.Height() - LineH) / 2, FText);
}

// The visible rows of a list box, and its scroll bar when they do not all fit.
void TFixedControl::PaintListRows(TCanvas& Canvas, TRect In, int LineH) const {
  // At least one row counts as visible. When the items outnumber the rows, a scroll bar takes the
  // right edge and the rows narrow to leave it room.
  const int Rows = std::max(1, In.Height() / LineH);
  if (int(FItems.size()) > Rows) {
    const TRect Bar{std::max(In.Left, In.Right - ControlButtonWidth), In.Top, In.Right, In.Bottom};
    DrawListScrollBar(Canvas, Bar, FTopIndex, Rows, int(FItems.size()));
    In.Right = Bar.Left;
  }
  // Rows are drawn from the top index while their top lies inside the area. The last row may be
  // cut off by the clip.
  for (int K = FTopIndex; K < int(FItems.size()) && (K - FTopIndex) * LineH < In.Height(); ++K) {
    const int Ty = In.Top + (K - FTopIndex) * LineH;
    if (Selected(K)) {
      Canvas.SetBrush(TBrush{0xD77800, bsSolid});
      Canvas.FillRect(TRect{In.Left, Ty, In.Right, std::min(Ty + LineH, In.Bottom)});
    }
    DrawLabel(Canvas, In, In.Left + 2, Ty, FItems[size_t(K)]);
  }
}

void TFixedControl::PaintParts(TCanvas& Canvas, const TRect& R) {
  const int X = R.Left, Y = R.Top;
  // A control's own colour wins. Otherwise buttons are light grey and everything else is white.
  const TColor Back = FColor != clNone ? FColor : FKind == ctButton ? TColor(0xF0F0F0) : clWhite;
  // The line height is that of "A" in the control's font, which PaintTo has already set. It is at
  // least 1, because it divides the list area.
  const int LineH = std::max(1, Canvas.TextExtent(u"A").cy);
  switch (FKind) {
    case ctProgressBar: PaintProgressBar(Canvas, R); return;
    case ctPanel:
      Canvas.SetBrush(TBrush{Back, bsSolid});
      Canvas.SetPen(FBorder ? TPen{clBlack, psSolid, 1} : TPen{clNone, psClear, 1});
      Canvas.Rectangle(R);
      if (!FText.empty()) DrawLabel(Canvas, R, X + 2, Y + 2, FText);
      return;
    case ctButton: {
      Canvas.SetBrush(TBrush{Back, bsSolid});
      Canvas.FillRect(R);
      DrawControlFrame(Canvas, R, true);
      Canvas.SetTextAlign(TA_CENTER | TA_TOP);
      DrawLabel(Canvas, R, X + R.Width() / 2, Y + (R.Height() - LineH) / 2, FText);
      return;
    }
    case ctCheckBox:
    case ctRadioButton: PaintCheckOrRadio(Canvas, R, LineH); return;
    default: break;
  }
  // Edits, memos, lists and drop-down lists: white, sunken, the text inside the frame.
  Canvas.SetBrush(TBrush{Back, bsSolid});
  Canvas.FillRect(R);
  // A drop-down list always gets the 2-pixel sunken frame, whatever its border setting.
  const int F = FBorder || FKind == ctComboBox ? 2 : 0;
  if (F) DrawControlFrame(Canvas, R, false);
  TRect In{R.Left + F, R.Top + F, R.Right - F, R.Bottom - F};
  switch (FKind) {
    case ctComboBox: {
      const TRect Button{std::max(In.Left, In.Right - ControlButtonWidth), In.Top, In.Right, In.Bottom};
      DrawDropDownButton(Canvas, Button);
      In.Right = Button.Left;
      // With no current item, the drop-down list shows empty text.
      const ThtString Shown = FItemIndex >= 0 ? FItems[size_t(FItemIndex)] : ThtString();
      DrawLabel(Canvas, In, In.Left + 2, In.Top + (In.Height() - LineH) / 2, Shown);
      return;
    }
    case ctListBox: PaintListRows(Canvas, In, LineH); return;
    case ctMemo: {
      const std::vector<ThtString> Lines = DisplayLines();
      // Memo lines stop once the next line's top would fall below the inner area.
      for (size_t I = 0; I < Lines.size() && int(I) * LineH < In.Height(); ++I)
        DrawLabel(Canvas, In, In.Left + 2, In.Top + 2 + int(I) * LineH, Lines[I]);
      return;
    }
    default: {
      // A password edit shows one asterisk per UTF-16 unit of its text.
      ThtString Shown = FKind == ctPassword ? ThtString(FText.size(), u'*') : FText;
      DrawLabel(Canvas, In, In.Left + 2, In.Top + (In.Height() - LineH) / 2, Shown);
      return;
    }
  }
}

}  // namespace quillon
