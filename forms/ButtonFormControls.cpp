// Push buttons, check boxes, radio buttons and image submit buttons, and the form's handling of
// their keys and radio groups.
#include <algorithm>

#include "forms/FormControls.h"
#include "layout/ImageObj.h"
#include "platform/ControlPictures.h"
#include "platform/DisplayColors.h"
#include "platform/Platform.h"

namespace quillon {

namespace {

// The four arrow codes run from 37 to 40, so one range test in AKeyDown covers all of them.
constexpr int VkReturn = 13, VkSpace = 32, VkLeft = 37, VkUp = 38, VkRight = 39, VkDown = 40;

// Every character that std::to_string produces is ASCII, so widening each one into ThtString keeps
// the text exact.
ThtString IntText(int V) {
  const std::string S = std::to_string(V);
  return ThtString(S.begin(), S.end());
}

// The radios of Form in Radio's group: the same name, case ignored.
bool SameGroup(const TFormControlObj& C, const TRadioButtonFormControlObj& Radio) {
  // The radio itself is excluded, so the arrow search in AKeyDown never lands on the sender.
  return &C != &Radio && dynamic_cast<const TRadioButtonFormControlObj*>(&C) && SameText(C.FName, Radio.FName);
}

}  // namespace

// ---- The form's part

void ThtmlForm::DoRadios(TRadioButtonFormControlObj* Radio) {
  // Unnamed radios form no group, so checking one leaves every other radio alone.
  if (Radio->FName.empty()) return;
  // Each other radio of the name is unchecked and loses its tab stop, so only the checked one
  // stays in the tab order. DoOnChange raises a change event for any radio whose state differs
  // from its SaveContents snapshot.
  for (TRadioButtonFormControlObj* Other : RadioGroup(Radio->FName).Radios)
    if (Other != Radio) {
      Other->FControl->SetChecked(false);
      Other->SetTabStop(false);
      Other->DoOnChange();
    }
}

void ThtmlForm::AKeyDown(TFormControlObj* Sender, int& Key, unsigned Shift) {
  auto* Radio = dynamic_cast<TRadioButtonFormControlObj*>(Sender);
  // Non-radio senders, and any key outside the arrow range, go to the document's KeyDown handler
  // unchanged.
  if (!Radio || Key < VkLeft || Key > VkDown) {
    // Space is the control's own (it checks); the viewer would take it for a page down.
    if (Key != VkSpace && Document && Document->FormEvents.KeyDown) Document->FormEvents.KeyDown(Key, Shift);
    return;
  }
  // The next radio of the group in the arrow's direction takes the focus and is checked, as
  // arrows do in a group; there is no wrapping at either end.
  const bool Back = Key == VkLeft || Key == VkUp;
  const int N = ControlList.Count();
  // Linear search for the sender's position. A sender missing from ControlList leaves Key
  // untouched.
  int Own = -1;
  for (int I = 0; I < N && Own < 0; ++I)
    if (&ControlList[I] == Radio) Own = I;
  if (Own < 0) return;
  // Walks outward from the sender. For example, with one group at indices 2, 5 and 7, Down from 5
  // reaches 7, while Up from 2 finds nothing and checks nothing.
  for (int I = Back ? Own - 1 : Own + 1; I >= 0 && I < N; I += Back ? -1 : 1)
    if (SameGroup(ControlList[I], *Radio)) {
      auto* Next = static_cast<TRadioButtonFormControlObj*>(&ControlList[I]);
      // Disabled radios are skipped, and the walk goes on past them.
      if (Next->Disabled) continue;
      Next->FControl->SetFocus();
      Next->FControl->SetChecked(true);
      // RadioClick unchecks the rest of the group through DoRadios and raises the click.
      Next->RadioClick();
      break;
    }
  // Key is consumed even when no radio was found, so an arrow at either end of the group does
  // nothing further.
  Key = 0;
}

void ThtmlForm::ControlKeyPress(TFormControlObj* Sender, int& Key) {
  // Return in an edit box submits with no button name; zeroing Key stops the control from handling
  // it too.
  if (Key == VkReturn && dynamic_cast<TEditFormControlObj*>(Sender)) {
    SubmitTheForm(ThtString());
    Key = 0;
  }
}

// ---- Push buttons

TButtonFormControlObj::TButtonFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L,
                                             const TProperties* Prop)
    : TTypedFormControlObj(Parent, Position, L, Prop) {
  // Which codes the kind: 0 submit, 1 reset, 3 file, 2 any other type. A default label is set only
  // when no value was given.
  if (FInputType == u"submit") {
    Which = 0;
    if (FValue.empty()) FValue = u"Submit";
  } else if (FInputType == u"reset") {
    Which = 1;
    if (FValue.empty()) FValue = u"Reset";
  } else if (FInputType == u"file") {
    Which = 3;
    // The file button carries no name, value or ID of its own.
    FValue.clear();
    FName.clear();
    FID.clear();
  } else {
    Which = 2;
    if (FValue.empty()) FValue = u"Button";
  }
  FControl = MakeControl(ctButton);
  FControl->SetText(Which == 3 ? ThtString(u"Browse...") : FValue);
  FControl->FOnClick = [this] { ButtonClick(); };
}

void TButtonFormControlObj::ButtonClick() {
  FormControlClick();
  switch (Which) {
    // Only a named button adds a pair; for example, name "go" with value "Search" submits
    // "go=Search".
    case 0: MyForm->SubmitTheForm(FName.empty() ? ThtString() : FName + u"=" + FValue); break;
    case 1: MyForm->ResetControls(); break;
    case 3:
      // The edit's text goes to FileBrowse by reference and is written back, so the handler can
      // replace the chosen path.
      if (TFormEvents* E = Events(); E && E->FileBrowse && MyEdit) {
        ThtString S = MyEdit->GetText();
        E->FileBrowse(MyEdit, S);
        MyEdit->SetText(S);
      }
      break;
    default: break;
  }
}

void TButtonFormControlObj::SetHeightWidth(TCanvas& Canvas) {
  Canvas.SetFont(FFont);
  const int TextH = Canvas.TextExtent(u"A").cy;
  // A height below one line of text becomes the text height plus 8; for example, FHeight 0 with
  // text 15 high gives 23.
  const int H = FHeight < TextH ? TextH + 8 : FHeight;
  // An explicit width is kept only when it is at least 10 and not a percentage; otherwise the
  // width is the caption width plus 20.
  const int W = FWidth >= 10 && !PercentWidth ? FWidth : Canvas.TextExtent(FControl->Text()).cx + 20;
  SetControlSize(W, H);
}

void TButtonFormControlObj::PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) {
  const int W = GetClientWidth(), H = GetClientHeight();
  if (!MonoPrint(FDocument, Canvas)) {
    // The button as it looks on the screen.
    State.PaintTo(Canvas, X, Y);
    return;
  }
  Canvas.SetBrush(TBrush{clNone, bsClear});
  Canvas.SetFont(FFont);
  DrawFormControlRect(Canvas, X, Y, X + W, Y + H, true, true, false, clWhite, StyleElements);
  Canvas.SetBkMode(bkTransparent);
  const int L = Canvas.TextExtent(u"A").cy;
  const int Old = Canvas.TextAlign();
  Canvas.SetTextAlign(TA_CENTER | TA_TOP);
  // Centres the text vertically; for example, H 23 and L 15 put the text's top at Y + 4.
  Canvas.htTextRect(TRect{X, Y, X + W, Y + H}, X + W / 2, Y + (H - L) / 2, State.Text());
  Canvas.SetTextAlign(Old);
}

// ---- Check boxes

TCheckBoxFormControlObj::TCheckBoxFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L,
                                                 const TProperties* Prop)
    : TFormControlObj(Parent, Position, L, Prop) {
  // A check box without a value attribute submits "on" when checked.
  if (!L || !L->Find(ValueSy)) FValue = u"on";
  IsChecked = L && L->Find(CheckedSy);
  VertAlign = aBaseline;
  FControl = MakeControl(ctCheckBox);
  SetControlSize(13, 13);
  FControl->SetChecked(IsChecked);
  FControl->FOnClick = [this] { FormControlClick(); };
  FControl->FOnKeyDown = [this](int& Key, unsigned Shift) { MyForm->AKeyDown(this, Key, Shift); };
}

bool TCheckBoxFormControlObj::GetSubmission(int Index, ThtString& S) {
  if (Index != 0) return false;
  // An unchecked box still returns true with an empty string, so index 0 always counts as taken.
  S = FControl->Checked() ? FName + u"=" + FValue : ThtString();
  return true;
}

void TCheckBoxFormControlObj::SetData(int, const ThtString& V) {
  // SetData only ever checks a box; SetDataInit unchecks it beforehand, so a restore must call
  // SetDataInit before SetData.
  if (SameText(V, FValue)) FControl->SetChecked(true);
}

void TCheckBoxFormControlObj::SetDataInit() { FControl->SetChecked(false); }
void TCheckBoxFormControlObj::ResetToValue() { FControl->SetChecked(IsChecked); }
void TCheckBoxFormControlObj::SaveContents() { WasChecked = FControl->Checked(); }

void TCheckBoxFormControlObj::DoOnChange() {
  // The comparison is against the SaveContents snapshot; without a change, no event is raised.
  if (FControl->Checked() == WasChecked) return;
  if (TFormEvents* E = Events(); E && E->ObjectChange) E->ObjectChange(this, OnChangeMessage);
}

void TCheckBoxFormControlObj::DrawInline1(TCanvas& Canvas, int X, int Y) {
  TFormControlObj::DrawInline1(Canvas, X, Y);
  // The focus rectangle is drawn only for the live document's active control, and only when the
  // handler asks for it.
  if (IsCopy() || !Active || !Events() || !Events()->ShowFocusRect) return;
  Canvas.SetBrush(TBrush{clWhite, bsSolid});
  Canvas.DrawFocusRect(TRect{X - 3, Y - 3, X + 16, Y + 16});
}

void TCheckBoxFormControlObj::PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) {
  const int W = GetClientWidth(), H = GetClientHeight();
  DrawFormControlRect(Canvas, X, Y, X + W, Y + H, false, MonoPrint(FDocument, Canvas), Disabled, clWhite,
                      StyleElements);
  if (!State.Checked()) return;
  if (!MonoPrint(FDocument, Canvas)) {
    // A mark as solid as the one on the screen.
    DrawCheckMark(Canvas, X, Y, std::min(W, H), clBlack);
    return;
  }
  const TPen Old = Canvas.Pen();
  Canvas.SetPen(TPen{clBlack, psSolid, 1});
  // In mono, the mark is a two-segment tick around the box's vertical middle.
  const int Mid = Y + H / 2;
  Canvas.MoveTo(X + 3, Mid);
  Canvas.LineTo(X + 5, Mid + 2);
  Canvas.LineTo(X + 9, Mid - 2);
  Canvas.SetPen(Old);
}

// ---- Radio buttons

TRadioButtonFormControlObj::TRadioButtonFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L,
                                                       const TProperties* Prop)
    : TFormControlObj(Parent, Position, L, Prop) {
  FControl = MakeControl(ctRadioButton);
  // The control's size depends on screen density; the focus rectangle in DrawInline1 follows the
  // same threshold.
  if (CurrentPlatform().PixelsPerInch() < 101)
    SetControlSize(13, 14);
  else
    SetControlSize(16, 16);
  VertAlign = aBaseline;
  IsChecked = L && L->Find(CheckedSy);
  FControl->FOnKeyDown = [this](int& Key, unsigned Shift) { MyForm->AKeyDown(this, Key, Shift); };
  // The group so far: a checked newcomer turns the earlier ones off; an unchecked one is the
  // group's tab stop only when it is the first of it.
  ThtmlForm::TRadioGroup& Group = MyForm->RadioGroup(FName);
  const bool First = Group.Radios.empty();
  if (IsChecked) {
    for (size_t I = Group.Settled; I < Group.Radios.size(); ++I) {
      Group.Radios[I]->IsChecked = false;
      Group.Radios[I]->SetChecked(false);
    }
    Group.Settled = Group.Radios.size();
  }
  Group.Radios.push_back(this);
  SetChecked(IsChecked);
  if (!IsChecked) SetTabStop(First);
  FControl->FOnClick = [this] { RadioClick(); };
}

// Keeps the tab stop in step with the checked state, so the checked radio is the one reached by
// Tab.
void TRadioButtonFormControlObj::SetChecked(bool Value) {
  FControl->SetChecked(Value);
  SetTabStop(Value);
}

void TRadioButtonFormControlObj::RadioClick() {
  // A click never turns a radio off; only another of its group does.
  FControl->SetChecked(true);
  SetTabStop(true);
  // The radio is checked before DoRadios runs, and FormControlClick follows once the group has
  // settled.
  MyForm->DoRadios(this);
  FormControlClick();
}

bool TRadioButtonFormControlObj::GetSubmission(int Index, ThtString& S) {
  if (Index != 0) return false;
  S = FControl->Checked() ? FName + u"=" + FValue : ThtString();
  return true;
}

void TRadioButtonFormControlObj::SetData(int, const ThtString& V) {
  if (!SameText(V, FValue)) return;
  // The restored radio is checked, and DoRadios then unchecks the others of its name.
  SetChecked(true);
  // One radio of a group is on: the restored one replaces the one checked before.
  MyForm->DoRadios(this);
}

void TRadioButtonFormControlObj::ResetToValue() { FControl->SetChecked(IsChecked); }
void TRadioButtonFormControlObj::SaveContents() { WasChecked = FControl->Checked(); }

void TRadioButtonFormControlObj::DoOnChange() {
  if (FControl->Checked() == WasChecked) return;
  if (TFormEvents* E = Events(); E && E->ObjectChange) E->ObjectChange(this, OnChangeMessage);
}

void TRadioButtonFormControlObj::DrawInline1(TCanvas& Canvas, int X, int Y) {
  TFormControlObj::DrawInline1(Canvas, X, Y);
  if (IsCopy() || !Active || !Events() || !Events()->ShowFocusRect) return;
  Canvas.SetBrush(TBrush{clWhite, bsSolid});
  if (CurrentPlatform().PixelsPerInch() < 101)
    Canvas.DrawFocusRect(TRect{X - 3, Y - 2, X + 16, Y + 16});
  else
    Canvas.DrawFocusRect(TRect{X - 2, Y - 2, X + 18, Y + 18});
}

void TRadioButtonFormControlObj::PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) {
  const bool Mono = MonoPrint(FDocument, Canvas);
  const TPen OldPen = Canvas.Pen();
  const TBrush OldBrush = Canvas.Brush();
  Canvas.SetPen(TPen{clWhite, psSolid, 1});
  // A disabled radio is filled with the button face colour on screen, and always with white in
  // mono.
  Canvas.SetBrush(TBrush{!Disabled || Mono ? clWhite : ThemedColor(clBtnFace), bsSolid});
  const TRect R{X, Y, X + 14, Y + 14};
  Canvas.Ellipse(R);
  TPen P{Mono ? clBlack : ThemedColor(clBtnShadow), psInsideFrame, Mono ? 1 : 2};
  Canvas.SetPen(P);
  // The two arcs share the top-right and bottom-left end points in opposite orders; together they
  // trace the full outline.
  Canvas.Arc(R, TPoint{X + 14, Y}, TPoint{X, Y + 14});
  // The lower half in silver: the highlight's white would leave half a circle on white paper.
  if (!Mono) {
    P.Color = clSilver;
    Canvas.SetPen(P);
  }
  Canvas.Arc(R, TPoint{X, Y + 14}, TPoint{X + 14, Y});
  if (State.Checked()) {
    Canvas.SetPen(TPen{clBlack, psSolid, 1});
    Canvas.SetBrush(TBrush{clBlack, bsSolid});
    // A dot as large as the screen's; the mono picture keeps its small one.
    Canvas.Ellipse(Mono ? TRect{X + 5, Y + 5, X + 9, Y + 9} : TRect{X + 4, Y + 4, X + 10, Y + 10});
  }
  Canvas.SetPen(OldPen);
  Canvas.SetBrush(OldBrush);
}

// ---- Image submit buttons

TImageFormControlObj::TImageFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L,
                                           const TProperties* Prop)
    : TFormControlObj(Parent, Position, L, Prop) {
  FControl = MakeControl(ctButton);
  // A placeholder size; the picture comes from MyImage.
  SetControlSize(1, 1);
  FControl->FOnClick = [this] { ImageClick(); };
}

void TImageFormControlObj::ProcessProperties(const TProperties& Prop) {
  if (MyImage) MyImage->ProcessProperties(Prop);
}

void TImageFormControlObj::ImageClick() {
  if (!FControl->Focused() && FControl->Enabled()) FControl->SetFocus();
  FormControlClick();
  if (MyImage) {
    // The click position is taken from the image's last pointer coordinates.
    XPos = MyImage->XTmp;
    YPos = MyImage->YTmp;
  }
  // A disabled image records the position but does not submit.
  if (!Disabled) MyForm->SubmitTheForm(ThtString());
}

bool TImageFormControlObj::GetSubmission(int Index, ThtString& S) {
  // Gives two entries, x at index 0 and y at index 1, and none while XPos is negative.
  if (XPos < 0 || Index > 1) return false;
  // For example, name "go" gives "go.x=12" and "go.y=7", while an unnamed image gives "x=12" and
  // "y=7".
  const ThtString P = FName.empty() ? ThtString() : FName + u".";
  if (Index == 0) {
    S = P + u"x=" + IntText(XPos);
  } else {
    S = P + u"y=" + IntText(YPos);
    // The click is consumed with its lines.
    XPos = -1;
  }
  return true;
}

}  // namespace quillon
