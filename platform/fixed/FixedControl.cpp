#include "platform/fixed/FixedControl.h"

#include "platform/Canvas.h"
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
  if (FItemIndex >= int(FItems.size())) FItemIndex = -1;
}

void TFixedControl::SetItemIndex(int I) {
  int N = (I >= 0 && I < int(FItems.size())) ? I : -1;
  if (N == FItemIndex) return;
  FItemIndex = N;
  if (FOnChange) FOnChange();
}

void TFixedControl::PaintTo(TCanvas& Canvas, int X, int Y) {
  const TRect R{X, Y, X + FBounds.Width(), Y + FBounds.Height()};
  Canvas.SetBrush(TBrush{clWhite, bsSolid});
  Canvas.SetPen(TPen{clBlack, psSolid, 1});
  Canvas.Rectangle(R);
  ThtString Shown = FText;
  if (FKind == ctPassword) Shown.assign(FText.size(), u'*');
  if ((FKind == ctListBox || FKind == ctComboBox) && FItemIndex >= 0) Shown = FItems[size_t(FItemIndex)];
  if (FKind == ctCheckBox || FKind == ctRadioButton) Shown = (FChecked ? u"[x] " : u"[ ] ") + FText;
  if (!Shown.empty()) Canvas.TextOut(X + 2, Y + 2, Shown);
}

}  // namespace quillon
