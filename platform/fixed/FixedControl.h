// Controls of the deterministic backend: they keep their state, take the focus one at a time and
// paint as a frame with their text, so tests can place, read and print them without a display.
#pragma once

#include <algorithm>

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
  // The position stays within the range, as a platform bar keeps it.
  void SetRange(int Min, int Max) override;
  void SetPosition(int P) override { FPosition = std::clamp(P, FMin, std::max(FMin, FMax)); }
  int Minimum() const override { return FMin; }
  int Maximum() const override { return FMax; }
  int Position() const override { return FPosition; }
  void SetMarquee(bool M) override { FMarquee = M; }
  bool Marquee() const override { return FMarquee; }
  void SetBarColor(TColor C) override { FBarColor = C; }
  TColor BarColor() const override { return FBarColor; }
  void PaintTo(TCanvas& Canvas, int X, int Y) override;
  void SetFont(const TFontDesc& F) override { FFont = F; }
  void SetColor(TColor C) override { FColor = C; }
  void SetBorder(bool B) override { FBorder = B; }
  void SetReadOnly(bool R) override { FReadOnly = R; }
  void SetMaxLength(int N) override;
  void SetTextHint(const ThtString& S) override { FTextHint = S; }
  void SetWordWrap(bool W) override { FWordWrap = W; }
  // A memo of the fixed backend breaks its lines at spaces to fit its width, as the layout's
  // text measure counts them.
  std::vector<ThtString> DisplayLines() const override;
  void SetMultiSelect(bool M) override;
  int ItemCount() const override { return int(FItems.size()); }
  bool Selected(int I) const override;
  void SetSelected(int I, bool S) override;
  int TopIndex() const override { return FTopIndex; }
  void SetTopIndex(int I) override { FTopIndex = std::max(0, std::min(I, int(FItems.size()) - 1)); }
  // The font's cell height and 6 pixels of frame; drop-down lists and buttons 8.
  int NaturalHeight() const override;
  // A sunken frame of 2 pixels, as the pictures of edits, memos and lists draw it.
  int FrameWidth() const override { return FBorder ? 2 : 0; }
  int ExtraRowHeight() const override { return 0; }

  // What a user does, for tests: typing replaces the text as a user's edit would (the maximum
  // length holds; a read-only control ignores it); a click toggles check boxes, checks radios and
  // calls the click handler; keys go through the key handlers.
  void Type(const ThtString& S);
  void Click();
  // True when the key reached the control (no key-press handler swallowed it).
  bool PressKey(int Key, unsigned Shift = 0);

  TControl* Parent() const { return FParent; }
  const TFontDesc& Font() const { return FFont; }
  TColor Color() const { return FColor; }
  bool Border() const { return FBorder; }
  bool ReadOnly() const { return FReadOnly; }
  int MaxLength() const { return FMaxLength; }
  const ThtString& TextHint() const { return FTextHint; }
  bool WordWrap() const { return FWordWrap; }
  bool MultiSelect() const { return FMultiSelect; }
  const std::vector<ThtString>& Items() const { return FItems; }
  bool TabStop() const { return FTabStop; }
  TControl* TabAfter() const { return FTabAfter; }
  int Invalidations() const { return FInvalidations; }

 private:
  void PaintParts(TCanvas& Canvas, const TRect& R);
  void PaintProgressBar(TCanvas& Canvas, const TRect& R) const;
  void PaintCheckOrRadio(TCanvas& Canvas, const TRect& R, int LineH) const;
  void PaintListRows(TCanvas& Canvas, TRect In, int LineH) const;
  TFixedPlatform& FPlatform;
  TControlKind FKind;
  TControl* FParent;
  TRect FBounds{ParkedX, 0, ParkedX, 0};
  bool FVisible = true, FEnabled = true, FTabStop = true, FChecked = false;
  TControl* FTabAfter = nullptr;
  int FInvalidations = 0;
  ThtString FText;
  std::vector<ThtString> FItems;
  std::vector<bool> FSelected;
  int FItemIndex = -1, FMin = 0, FMax = 100, FPosition = 0, FTopIndex = 0, FMaxLength = 0;
  TFontDesc FFont;
  TColor FColor = clNone;
  bool FBorder = true, FReadOnly = false, FWordWrap = true, FMultiSelect = false, FMarquee = false;
  TColor FBarColor = clNone;
  ThtString FTextHint;
};

}  // namespace quillon
