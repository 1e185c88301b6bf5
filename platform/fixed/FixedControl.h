// Controls of the deterministic backend: they keep their state, take the focus one at a time and
// paint as a frame with their text, so tests can place, read and print them without a display.
#pragma once

#include "platform/Controls.h"

namespace quillon {

class TFixedPlatform;

class TFixedControl : public TControl {
 public:
  TFixedControl(TFixedPlatform& Platform, TControlKind Kind, TControl* Parent)
      : FPlatform(Platform), FKind(Kind), FParent(Parent) {}
  ~TFixedControl() override;

  TControlKind Kind() const override { return FKind; }
  TRect Bounds() const override { return FBounds; }
  void SetBounds(const TRect& R) override { FBounds = R; }
  bool Visible() const override { return FVisible; }
  void SetVisible(bool V) override { FVisible = V; }
  bool Enabled() const override { return FEnabled; }
  void SetEnabled(bool E) override { FEnabled = E; }
  bool Focused() const override;
  void SetFocus() override;
  void SetTabStop(bool T) override { FTabStop = T; }
  void SetTabOrderAfter(TControl* Previous) override { FTabAfter = Previous; }
  void Invalidate() override { ++FInvalidations; }
  ThtString Text() const override { return FText; }
  void SetText(const ThtString& S) override;
  bool Checked() const override { return FChecked; }
  void SetChecked(bool C) override;
  void SetItems(const std::vector<ThtString>& Items) override;
  int ItemIndex() const override { return FItemIndex; }
  void SetItemIndex(int I) override;
  void SetRange(int Min, int Max) override { FMin = Min, FMax = Max; }
  void SetPosition(int P) override { FPosition = P; }
  void PaintTo(TCanvas& Canvas, int X, int Y) override;

  TControl* Parent() const { return FParent; }
  bool TabStop() const { return FTabStop; }
  TControl* TabAfter() const { return FTabAfter; }
  int Invalidations() const { return FInvalidations; }

 private:
  TFixedPlatform& FPlatform;
  TControlKind FKind;
  TControl* FParent;
  TRect FBounds{ParkedX, 0, ParkedX, 0};
  bool FVisible = true, FEnabled = true, FTabStop = true, FChecked = false;
  TControl* FTabAfter = nullptr;
  int FInvalidations = 0;
  ThtString FText;
  std::vector<ThtString> FItems;
  int FItemIndex = -1, FMin = 0, FMax = 100, FPosition = 0;
};

}  // namespace quillon
