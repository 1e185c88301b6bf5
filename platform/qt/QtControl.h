// Controls of the Qt backend: each kind is the matching Qt widget (the edits are the engine's own
// ThtEdit and ThtMemo).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/Controls.h"

namespace quillon {

class TQtControl : public QObject, public TControl {
  Q_OBJECT
 public:
  // A new widget of Kind inside Parent (nullptr: a window of its own, kept hidden).
  TQtControl(TControlKind Kind, QWidget* Parent);
  // An existing widget, such as the viewer's paint window, seen as a control; not owned.
  explicit TQtControl(QWidget* Existing);
  ~TQtControl() override;

  TControlKind Kind() const override { return FKind; }
  TRect Bounds() const override;
  void SetBounds(const TRect& R) override;
  bool Visible() const override;
  void SetVisible(bool V) override;
  bool Enabled() const override;
  void SetEnabled(bool E) override;
  bool Focused() const override;
  void SetFocus() override;
  void SetTabStop(bool T) override;
  void SetTabOrderAfter(TControl* Previous) override;
  void Invalidate() override;
  ThtString Text() const override;
  void SetText(const ThtString& S) override;
  bool Checked() const override;
  void SetChecked(bool C) override;
  void SetItems(const std::vector<ThtString>& Items) override;
  int ItemIndex() const override;
  void SetItemIndex(int I) override;
  void SetRange(int Min, int Max) override;
  void SetPosition(int P) override;
  int Minimum() const override { return FMin; }
  int Maximum() const override { return FMax; }
  int Position() const override { return FPosition; }
  void SetMarquee(bool M) override;
  bool Marquee() const override { return FMarquee; }
  void SetBarColor(TColor C) override;
  TColor BarColor() const override { return FBarColor; }
  void PaintTo(TCanvas& Canvas, int X, int Y) override;
  void SetFont(const TFontDesc& F) override;
  void SetColor(TColor C) override;
  void SetBorder(bool B) override;
  void SetReadOnly(bool R) override;
  void SetMaxLength(int N) override;
  void SetTextHint(const ThtString& S) override;
  void SetWordWrap(bool W) override;
  std::vector<ThtString> DisplayLines() const override;
  void SetMultiSelect(bool M) override;
  int ItemCount() const override;
  bool Selected(int I) const override;
  void SetSelected(int I, bool S) override;
  int TopIndex() const override;
  void SetTopIndex(int I) override;
  int NaturalHeight() const override;
  int FrameWidth() const override;
  int ExtraRowHeight() const override;

  QWidget* Widget() const { return FWidget; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Connect();
  TControlKind FKind;
  QPointer<QWidget> FWidget;
  bool FOwned;
  // A progress bar's own range and position: QProgressBar shows a marquee as the range 0 to 0.
  int FMin = 0, FMax = 100, FPosition = 0;
  bool FMarquee = false;
  TColor FBarColor = clNone;
  void ApplyRange();
};

}  // namespace quillon
