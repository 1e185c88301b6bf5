#include "platform/fixed/FixedControl.h"

#include "platform/Canvas.h"
#include "platform/fixed/FixedMetrics.h"
#include "platform/fixed/FixedPlatform.h"

namespace quillon {

TFixedControl::~TFixedControl() {
  if (FPlatform.FocusedControl() == this) FPlatform.SetFocusedControl(nullptr);
}

bool TFixedControl::Focused() const { return FPlatform.FocusedControl() == this; }

void TFixedControl::SetFocus() {
  if (!FEnabled || FPlatform.FocusedControl() == this) return;
  if (auto* Old = FPlatform.FocusedControl(); Old && Old->FOnExit) Old->FOnExit();
  FPlatform.SetFocusedControl(this);
  if (FOnEnter) FOnEnter();
}

void TFixedControl::SetText(const ThtString& S) {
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
  FItems = Items;
  FSelected.assign(FItems.size(), false);
  FTopIndex = 0;
  if (FItemIndex >= int(FItems.size())) FItemIndex = -1;
}

void TFixedControl::SetItemIndex(int I) {
  int N = (I >= 0 && I < int(FItems.size())) ? I : -1;
  // A single-select list's selection is its current item.
  if (!FMultiSelect)
    for (size_t K = 0; K < FSelected.size(); ++K) FSelected[K] = int(K) == N;
  if (N == FItemIndex) return;
  FItemIndex = N;
  if (FOnChange) FOnChange();
}

void TFixedControl::SetRange(int Min, int Max) {
  FMin = Min;
  FMax = std::max(Min, Max);
  FPosition = std::clamp(FPosition, FMin, FMax);
}

void TFixedControl::SetMaxLength(int N) {
  FMaxLength = std::max(N, 0);
  if (FMaxLength > 0 && int(FText.size()) > FMaxLength) FText.resize(size_t(FMaxLength));
}

void TFixedControl::SetMultiSelect(bool M) {
  FMultiSelect = M;
  if (!M)
    for (size_t K = 0; K < FSelected.size(); ++K) FSelected[K] = int(K) == FItemIndex;
}

bool TFixedControl::Selected(int I) const { return I >= 0 && I < int(FSelected.size()) && FSelected[size_t(I)]; }

void TFixedControl::SetSelected(int I, bool S) {
  if (I < 0 || I >= int(FSelected.size())) return;
  if (!FMultiSelect) {
    if (S) SetItemIndex(I);
    return;
  }
  FSelected[size_t(I)] = S;
}

int TFixedControl::NaturalHeight() const {
  const TTextMetric M = fixedmetrics::Metrics(FFont.Name, FFont.Height, FFont.Style & fsBold, false, FFont.CharSet);
  return M.tmHeight + ((FKind == ctComboBox || FKind == ctButton) ? 8 : 6);
}

std::vector<ThtString> TFixedControl::DisplayLines() const {
  // Paragraphs end at line ends; a wrapping memo also breaks after the last space that fits
  // (or, with none, where the line is full) within its width less 8 pixels of frame.
  const int Em = fixedmetrics::EmSize(FFont.Height);
  const bool Mono = fixedmetrics::IsMonospaced(FFont.Name), Bold = FFont.Style & fsBold;
  const int Room = std::max(FBounds.Width() - 8, 1);
  std::vector<ThtString> Lines;
  size_t Start = 0;
  while (Start <= FText.size()) {
    size_t End = FText.find(u'\n', Start);
    if (End == ThtString::npos) End = FText.size();
    ThtString Para = FText.substr(Start, End - Start);
    if (!Para.empty() && Para.back() == u'\r') Para.pop_back();
    while (FWordWrap && !Para.empty()) {
      int W = 0;
      size_t Fit = 0, LastSpace = ThtString::npos;
      while (Fit < Para.size() && W + fixedmetrics::Advance(Para[Fit], Em, Bold, Mono) <= Room) {
        W += fixedmetrics::Advance(Para[Fit], Em, Bold, Mono);
        if (Para[Fit] == u' ') LastSpace = Fit;
        ++Fit;
      }
      if (Fit >= Para.size()) break;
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
  SetText(FMaxLength > 0 && int(S.size()) > FMaxLength ? S.substr(0, size_t(FMaxLength)) : S);
}

void TFixedControl::Click() {
  if (!FEnabled) return;
  if (FKind == ctCheckBox) SetChecked(!FChecked);
  if (FKind == ctRadioButton) SetChecked(true);
  if (FOnClick) FOnClick();
}

bool TFixedControl::PressKey(int Key, unsigned Shift) {
  if (FOnKeyDown) FOnKeyDown(Key, Shift);
  if (Key == 0) return false;
  if (FOnKeyPress) FOnKeyPress(Key);
  return Key != 0;
}

void TFixedControl::PaintTo(TCanvas& Canvas, int X, int Y) {
  const TRect R{X, Y, X + FBounds.Width(), Y + FBounds.Height()};
  Canvas.SetBrush(TBrush{FKind == ctPanel && FColor != clNone ? FColor : clWhite, bsSolid});
  Canvas.SetPen(TPen{clBlack, psSolid, 1});
  Canvas.Rectangle(R);
  if (FKind == ctProgressBar) {
    // The filled part in the bar's colour; a marquee bar fills nothing, having no position.
    const int64_t Span = int64_t(FMax) - FMin;
    const int Fill = FMarquee || Span <= 0 ? 0 : int(int64_t(R.Width() - 2) * (int64_t(FPosition) - FMin) / Span);
    if (Fill > 0) {
      Canvas.SetBrush(TBrush{FBarColor == clNone ? TColor(0xFF0000) : FBarColor, bsSolid});
      Canvas.FillRect(TRect{R.Left + 1, R.Top + 1, R.Left + 1 + Fill, R.Bottom - 1});
    }
    return;
  }
  ThtString Shown = FText;
  if (FKind == ctPassword) Shown.assign(FText.size(), u'*');
  if ((FKind == ctListBox || FKind == ctComboBox) && FItemIndex >= 0) Shown = FItems[size_t(FItemIndex)];
  if (FKind == ctCheckBox || FKind == ctRadioButton) Shown = (FChecked ? u"[x] " : u"[ ] ") + FText;
  if (!Shown.empty()) Canvas.TextOut(X + 2, Y + 2, Shown);
}

}  // namespace quillon
