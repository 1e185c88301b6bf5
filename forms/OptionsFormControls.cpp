// SELECT: list boxes and drop-down lists with their options.
#include <algorithm>

#include "forms/FormControls.h"
#include "platform/ControlPictures.h"
#include "platform/Platform.h"

namespace quillon {

namespace {

// The width of a vertical scroll bar, which list boxes and drop-down lists make room for.
constexpr int VScrollWidth = ControlButtonWidth;

}  // namespace

// Looks through option I's NAME=value lines for the first whose name matches Name without regard
// to case, and returns what follows its first '=': "Label=a=b" asked for "label" gives "a=b". An
// index out of range or no match gives empty.
ThtString ThtOptionStringList::GetAttribute(int I, ThtStringView Name) const {
  if (!Valid(I)) return ThtString();
  for (const ThtString& Line : FItems[size_t(I)].second.Attributes) {
    const size_t Eq = Line.find(u'=');
    if (Eq != ThtString::npos && SameText(ThtStringView(Line).substr(0, Eq), Name)) return Line.substr(Eq + 1);
  }
  return ThtString();
}

// The display texts in option order, as ResetToValue loads them into the platform control.
std::vector<ThtString> ThtOptionStringList::Texts() const {
  std::vector<ThtString> T;
  T.reserve(FItems.size());
  for (const auto& I : FItems) T.push_back(I.first);
  return T;
}

// ---- Option lists

TOptionsFormControlObj::TOptionsFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L,
                                               const TProperties* Prop)
    : TFormControlObj(Parent, Position, L, Prop) {
  // A SIZE of 0 or more fixes the number of rows; otherwise LBSize stays −1 and the row count
  // follows the number of options.
  if (const TAttribute* A = L ? L->Find(SizeSy) : nullptr; A && A->Value >= 0) LBSize = A->Value;
}

void TOptionsFormControlObj::AddStr(const ThtString& S, bool Selected, std::vector<ThtString> Attr, int) {
  // An empty option text becomes one space, so an option with neither text nor VALUE submits that
  // space.
  const ThtString T = S.empty() ? ThtString(u" ") : S;
  TOptionObj O;
  O.Selected = Selected;
  O.Attributes = std::move(Attr);
  // An option without a VALUE submits its text.
  for (const ThtString& Line : O.Attributes) {
    const size_t Eq = Line.find(u'=');
    // Only the first VALUE line counts; an empty VALUE leaves Value empty, so the option still
    // submits its text.
    if (Eq != ThtString::npos && SameText(ThtStringView(Line).substr(0, Eq), u"Value")) {
      O.Value = Line.substr(Eq + 1);
      break;
    }
  }
  if (O.Value.empty()) O.Value = T;
  FOptions.Add(T, std::move(O));
  // Longest is the widest option text in the control's font on the screen canvas. Each width is
  // capped at MaxControlSize, and Longest never drops below its starting 3.
  TCanvas& Canvas = CurrentPlatform().ScreenCanvas();
  Canvas.SetFont(FFont);
  Longest = std::max(Longest, std::min(Canvas.TextExtent(T).cx, MaxControlSize));
}

void TOptionsFormControlObj::ProcessProperties(const TProperties& Prop) {
  TFormControlObj::ProcessProperties(Prop);
  if (TControl* C = GetControl()) {
    // Only a list box gives up its own frame when the style draws a border; a drop-down list keeps
    // its frame.
    if (dynamic_cast<TListBoxFormControlObj*>(this)) C->SetBorder(!StyleBorder);
    if (BkColor != clNone) C->SetColor(BkColor);
  }
}

// ---- List boxes

TListBoxFormControlObj::TListBoxFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L,
                                               const TProperties* Prop)
    : TOptionsFormControlObj(Parent, Position, L, Prop) {
  FMultiple = L && L->Find(MultipleSy);
  FControl = MakeControl(ctListBox);
  FControl->SetMultiSelect(FMultiple);
  FControl->FOnClick = [this] { FormControlClick(); };
}

int TOptionsFormControlObj::OptionsWidth() {
  // A percentage width is worked out later, so the control parks and 10 holds the place until
  // then.
  if (PercentWidth) {
    SetClientLeft(TControl::ParkedX);
    return 10;
  }
  // A width under 10 is not taken: with FWidth 0 and Longest 80 the width is the scroll bar's
  // width plus 90.
  return FWidth >= 10 ? FWidth : VScrollWidth + Longest + 10;
}

void TListBoxFormControlObj::ResetToValue() {
  // With single selection each selected option sets the item index, so the last one wins. When
  // none is selected, the first item is chosen.
  FControl->SetItems(FOptions.Texts());
  for (int I = 0; I < FOptions.Count(); ++I) {
    if (FMultiple)
      FControl->SetSelected(I, FOptions.GetSelected(I));
    else if (FOptions.GetSelected(I))
      FControl->SetItemIndex(I);
  }
  if (FControl->ItemIndex() < 0 && FOptions.Count() > 0) FControl->SetItemIndex(0);
  FControl->SetTopIndex(0);
}

bool TListBoxFormControlObj::GetSubmission(int Index, ThtString& S) {
  // One line per item, empty for items that are off, then false past the last item. With 3 items
  // and the second chosen, the lines are "", "name=v2", "".
  if (Index >= FControl->ItemCount()) return false;
  const bool On = FMultiple ? FControl->Selected(Index) : FControl->ItemIndex() == Index;
  S = On ? FName + u"=" + FOptions.GetValue(Index) : ThtString();
  return true;
}

void TListBoxFormControlObj::SetData(int Index, const ThtString& V) {
  if (Index == 0) {
    // The first restored line replaces whatever was chosen.
    FControl->SetItemIndex(0);
    if (FMultiple)
      for (int I = 0; I < FControl->ItemCount(); ++I) FControl->SetSelected(I, false);
  }
  // Values match without regard to case; in a single-selection list the last matching option is
  // the one chosen.
  for (int I = 0; I < FOptions.Count(); ++I)
    if (SameText(FOptions.GetValue(I), V)) {
      if (FMultiple)
        FControl->SetSelected(I, true);
      else
        FControl->SetItemIndex(I);
    }
  FControl->SetTopIndex(0);
}

void TListBoxFormControlObj::SaveContents() {
  EnterItems = FControl->ItemCount();
  // The count and the selection of only the first 51 items are kept, and DoOnChange compares only
  // those.
  for (int I = 0; I < int(EnterSelected.size()); ++I) EnterSelected[size_t(I)] = FControl->Selected(I);
}

void TListBoxFormControlObj::DoOnChange() {
  bool Changed = FControl->ItemCount() != EnterItems;
  for (int I = 0; I < int(EnterSelected.size()) && !Changed; ++I)
    Changed = EnterSelected[size_t(I)] != FControl->Selected(I);
  if (!Changed) return;
  if (TFormEvents* E = Events(); E && E->ObjectChange) E->ObjectChange(this, OnChangeMessage);
}

void TListBoxFormControlObj::SetHeightWidth(TCanvas& Canvas) {
  Canvas.SetFont(FFont);
  // One text line is the height of "A". For example, 12 options with no SIZE give 8 rows; with a
  // line of 16 and a frame of 2 the height is 8·16+4 = 132. A SIZE of 0 gives a height of 0, with
  // no frame.
  const int64_t LineH = Canvas.TextExtent(u"A").cy;
  int H;
  if (FHeight >= 10) {
    H = FHeight;
  } else {
    const int64_t Lines = LBSize >= 0 ? LBSize : std::clamp(FOptions.Count(), 1, 8);
    // The control's own frame is outside the lines.
    H = int(std::clamp<int64_t>(LineH * Lines + (Lines > 0 ? 2 * FControl->FrameWidth() : 0), 0, MaxControlSize));
  }
  SetControlSize(OptionsWidth(), H);
}

void TListBoxFormControlObj::PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) {
  const int W = GetClientWidth(), H = GetClientHeight();
  const int M = PaintBox(Canvas, X, Y, W, H);
  Canvas.SetBrush(TBrush{clNone, bsClear});
  Canvas.SetBkMode(bkTransparent);
  Canvas.SetFont(FFont);
  const int L = std::max(Canvas.TextExtent(u"A").cy, 1);
  // The rows fill the height inside the frame; only the text keeps a margin from the sides.
  const int F = StyleBorder ? 0 : State.FrameWidth();
  TRect R{X + M, Y + F, X + W - M, Y + H - F};
  // The rows start at the shown control's first visible row, so a print copy shows the same scroll
  // position.
  const int Top = std::max(State.TopIndex(), 0);
  // The same row count as SetHeightWidth uses.
  const int Shown = LBSize >= 0 ? LBSize : std::clamp(FOptions.Count(), 1, 8);
  // A list with more options than rows has its scroll bar, as on the screen.
  if (FOptions.Count() > Shown && W - 4 > ControlButtonWidth && !MonoPrint(FDocument, Canvas)) {
    const int Edge = StyleBorder ? 0 : 2;  // inside the picture's own frame
    const TRect Bar{X + W - Edge - ControlButtonWidth, Y + Edge, X + W - Edge, Y + H - Edge};
    DrawListScrollBar(Canvas, Bar, Top, Shown, FOptions.Count());
    R.Right = Bar.Left;
  }
  // The last row drawn is the earlier of the last option and the last row that fits: Top 3 with 8
  // rows and 5 options stops at 4.
  const int Last = int(std::min<int64_t>(FOptions.Count() - 1, int64_t(Top) + Shown - 1));
  for (int K = Top; K <= Last; ++K) Canvas.htTextRect(R, R.Left, R.Top + (K - Top) * L, FOptions.Text(K));
}

// ---- Drop-down lists

TComboFormControlObj::TComboFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L,
                                           const TProperties* Prop)
    : TOptionsFormControlObj(Parent, Position, L, Prop) {
  // The PLACEHOLDER attribute supplies the hint text the drop-down list shows.
  if (const TAttribute* A = L ? L->Find(PlaceholderSy) : nullptr) FPlaceholder = A->Name;
  FControl = MakeControl(ctComboBox);
  if (!FPlaceholder.empty()) FControl->SetTextHint(FPlaceholder);
  FControl->FOnClick = [this] { FormControlClick(); };
}

// The last selected option wins; when none is selected, the first is chosen.
void TComboFormControlObj::ResetToValue() {
  FControl->SetItems(FOptions.Texts());
  for (int I = 0; I < FOptions.Count(); ++I)
    if (FOptions.GetSelected(I)) FControl->SetItemIndex(I);
  if (FControl->ItemIndex() < 0 && FOptions.Count() > 0) FControl->SetItemIndex(0);
}

bool TComboFormControlObj::GetSubmission(int Index, ThtString& S) {
  // A drop-down list gives a single line, and an empty one when nothing is chosen, which adds
  // nothing to the submission.
  if (Index != 0) return false;
  const int I = FControl->ItemIndex();
  S = I >= 0 ? FName + u"=" + FOptions.GetValue(I) : ThtString();
  return true;
}

// Index is ignored: each restored line picks the last option with that value, and no match leaves
// the choice as it was.
void TComboFormControlObj::SetData(int, const ThtString& V) {
  for (int I = 0; I < FOptions.Count(); ++I)
    if (SameText(FOptions.GetValue(I), V)) FControl->SetItemIndex(I);
}

void TComboFormControlObj::SaveContents() { EnterIndex = FControl->ItemIndex(); }

void TComboFormControlObj::DoOnChange() {
  // The change event fires only when the chosen item differs from the one SaveContents kept.
  if (FControl->ItemIndex() == EnterIndex) return;
  if (TFormEvents* E = Events(); E && E->ObjectChange) E->ObjectChange(this, OnChangeMessage);
}

void TComboFormControlObj::SetHeightWidth(TCanvas&) {
  const int H = FHeight >= 10 ? FHeight : FControl->NaturalHeight();
  SetControlSize(OptionsWidth(), H);
}

void TComboFormControlObj::PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) {
  const int W = GetClientWidth(), H = GetClientHeight();
  DrawFormControlRect(Canvas, X, Y, X + W, Y + H, false, MonoPrint(FDocument, Canvas), false,
                      BkColor == clNone ? clWhite : BkColor, StyleElements);
  Canvas.SetBrush(TBrush{clNone, bsClear});
  Canvas.SetBkMode(bkTransparent);
  Canvas.SetFont(FFont);
  // The drop-down button with its arrow, inside the frame; the text stops short of it.
  const TRect Button{std::max(X + 2, X + W - 2 - ControlButtonWidth), Y + 2, X + W - 2, Y + H - 2};
  if (!MonoPrint(FDocument, Canvas)) DrawDropDownButton(Canvas, Button);
  Canvas.SetBrush(TBrush{clNone, bsClear});
  const int I = State.ItemIndex();
  // With no item chosen, only the frame and the button are drawn.
  if (I < 0 || I >= FOptions.Count()) return;
  const TRect R{X + 4, Y + 4, Button.Left, Y + H - 4 + 5};
  Canvas.htTextRect(R, R.Left, R.Top, FOptions.Text(I));
}

}  // namespace quillon
