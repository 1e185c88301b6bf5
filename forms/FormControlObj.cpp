/*
 * Keeps the form controls of a document and their forms, and draws each control either as a live
 * platform control or as a painted picture. The ThtDocumentForms object is made on first use; each
 * TFormControlObj joins its list and the current ThtmlForm from its constructor. A form gathers
 * "name=value" lines from its controls, calling GetSubmission with Index 0, 1, … until it returns
 * false, and SetFormData hands saved lines back. Sizes come from ProcessProperties and
 * SetHeightWidth; DrawInline then places the control, and DrawLogicInline resolves percentage
 * widths. A copy pairs its controls with a shown document's through ShareFormControls, and
 * EndSharing breaks the pairing in both directions.
 */
#include "forms/FormControlObj.h"

#include <algorithm>
#include <unordered_set>

#include "input/HtmlMath.h"
#include "platform/DisplayColors.h"
#include "platform/Platform.h"
#include "style/Properties.h"

namespace quillon {

// ---- Control lists

void TFormControlObjList::ActivateTabbing() {
  // Controls not drawn in this pass (ShowIt false) are still made visible so that Tab reaches
  // them.
  for (TFormControlObj* C : FItems)
    if (!C->ShowIt && C->GetControl()) {
      // Parked where no one sees it, but still a stop of the Tab key.
      C->SetClientLeft(TControl::ParkedX);
      C->Show();
    }
}

void TFormControlObjList::DeactivateTabbing() {
  // Hides again only the undrawn ones that ActivateTabbing showed.
  for (TFormControlObj* C : FItems)
    if (!C->ShowIt && C->GetControl()) C->Hide();
}

// ---- Forms

ThtmlForm::ThtmlForm(ThtDocument& ADocument, const TAttributeList* Attributes) : Document(&ADocument) {
  // Unknown attributes are ignored; a later duplicate overrides an earlier one.
  if (Attributes)
    for (int I = 0; I < Attributes->Count(); ++I) {
      const TAttribute& A = (*Attributes)[I];
      switch (A.Which) {
        case MethodSy: Method = A.Name; break;
        case ActionSy: Action = A.Name; break;
        case TargetSy: Target = A.Name; break;
        case EncTypeSy: EncType = A.Name; break;
        default: break;
      }
    }
}

// Group names match case-insensitively; the first lookup makes an empty group.
ThtmlForm::TRadioGroup& ThtmlForm::RadioGroup(ThtStringView Name) { return FRadioGroups[htLowerCase(Name)]; }

void ThtmlForm::InsertControl(TFormControlObj* Ctrl) {
  ControlList.Add(Ctrl);
  // Hidden inputs are not counted.
  if (!Ctrl->IsHidden()) ++NonHiddenCount;
}

// Unlike SubmitTheForm, this includes disabled controls; empty strings are skipped.
std::vector<ThtString> ThtmlForm::GetFormSubmission() {
  std::vector<ThtString> SL;
  for (TFormControlObj* C : ControlList) {
    ThtString S;
    for (int Index = 0; C->GetSubmission(Index, S); ++Index)
      if (!S.empty()) SL.push_back(S);
  }
  return SL;
}

void ThtmlForm::SubmitTheForm(const ThtString& ButtonSubmission) {
  // With no SubmitForm handler nothing is gathered.
  TFormEvents* E = Document ? &Document->FormEvents : nullptr;
  if (!E || !E->SubmitForm) return;
  std::vector<ThtString> SL;
  for (TFormControlObj* C : ControlList) {
    if (C->Disabled) continue;
    ThtString S;
    for (int Index = 0; C->GetSubmission(Index, S); ++Index)
      if (!S.empty()) SL.push_back(S);
  }
  // The button's own pair comes after every control's.
  if (!ButtonSubmission.empty()) SL.push_back(ButtonSubmission);
  E->SubmitForm(Action, Target, EncType, Method, std::move(SL));
}

void ThtmlForm::SetFormData(const std::vector<ThtString>& SL) {
  for (TFormControlObj* C : ControlList) {
    // The lines of controls without a name all begin "=": none of them can be told apart, so such a
    // control keeps what it holds rather than taking another's value (a text field showing the "on"
    // of a checkbox after Back).
    if (C->FName.empty()) continue;
    C->SetDataInit();
    // Counts matches for this name, so the first match goes in as 0, the next as 1, and so on.
    int Index = 0;
    for (const ThtString& Line : SL) {
      const size_t Eq = Line.find(u'=');
      // Lines with no "=" are skipped.
      if (Eq == ThtString::npos) continue;
      // Names match case-insensitively; the value is everything after the first "=", so "a=b=c"
      // gives "b=c".
      if (SameText(Line.substr(0, Eq), C->FName)) C->SetData(Index++, Line.substr(Eq + 1));
    }
  }
}

void ThtmlForm::ResetControls() {
  for (TFormControlObj* C : ControlList) C->ResetToValue();
}

void ThtmlForm::SetSizes(TCanvas& Canvas) {
  for (TFormControlObj* C : ControlList) C->SetHeightWidth(Canvas);
}

// ---- The document's forms

ThtDocumentForms& DocumentForms(ThtDocument& Document) {
  // Made on first use.
  if (!Document.Forms) Document.Forms = std::make_unique<ThtDocumentForms>(Document);
  // Only this layer makes the document's forms object.
  return static_cast<ThtDocumentForms&>(*Document.Forms);
}

ThtmlForm& ThtDocumentForms::CurrentForm() {
  // A control outside any form goes into a form with no attributes, added to htmlFormList and
  // reused while FCurrentForm stays set.
  if (!FCurrentForm) {
    htmlFormList.push_back(std::make_unique<ThtmlForm>(Document, nullptr));
    FCurrentForm = htmlFormList.back().get();
  }
  return *FCurrentForm;
}

void ThtDocumentForms::AddTabIndex(int TabIndex, TFormControlObj* Control) {
  TabOrderList.push_back(TTabEntry{TabIndex, Control});
}

void ThtDocumentForms::SetSizes(TCanvas& Canvas) {
  for (auto& F : htmlFormList) F->SetSizes(Canvas);
}

void ThtDocumentForms::TakeTabOrder() {
  // Without TABINDEX entries the tab order is left as it is.
  if (TabOrderList.empty()) return;
  // By TABINDEX, and in the order of creation among equal values; then every other control in
  // document order.
  std::stable_sort(TabOrderList.begin(), TabOrderList.end(),
                   [](const TTabEntry& A, const TTabEntry& B) { return A.TabIndex < B.TabIndex; });
  std::vector<TFormControlObj*> Order;
  // A control listed twice keeps only its first place, the lowest TABINDEX.
  std::unordered_set<TFormControlObj*> Taken;
  for (const TTabEntry& E : TabOrderList)
    if (Taken.insert(E.Control).second) Order.push_back(E.Control);
  for (TFormControlObj* C : FormControlList)
    if (!Taken.count(C)) Order.push_back(C);
  TControl* Previous = nullptr;
  int Number = 0;
  // E.g. controls X, Y, Z with only Y at TABINDEX 1 are numbered Y 0, X 1, Z 2; each is linked
  // after the previous one.
  for (TFormControlObj* C : Order) {
    TControl* P = C->GetControl();
    // A control with no platform control uses no number.
    if (!P) continue;
    C->SetTabOrder(Number++);
    if (Previous) P->SetTabOrderAfter(Previous);
    Previous = P;
  }
  // Cleared, so a later call with no new entries returns at once.
  TabOrderList.clear();
}

void ThtDocumentForms::MarkNotShown() {
  // DrawInline1 sets ShowIt back for each control it draws; ActivateTabbing then acts on the rest.
  for (TFormControlObj* C : FormControlList) C->ShowIt = false;
}

void ThtDocumentForms::SetStyleElements(TStyleElements Value) {
  for (TFormControlObj* C : FormControlList) C->StyleElements = Value;
}

void ThtDocumentForms::HideControls() {
  for (TFormControlObj* C : FormControlList) {
    C->ShowIt = false;
    C->Hide();
  }
}

// Unlinks this object from both its copies and its shown partner, so neither keeps a pointer to
// it.
ThtDocumentForms::~ThtDocumentForms() { EndSharing(); }

void ThtDocumentForms::EndSharing() {
  // For each copy of this document, its controls stop sharing and it forgets this one.
  for (ThtDocumentForms* Copy : FCopies) {
    for (TFormControlObj* C : Copy->FormControlList) C->Share(nullptr);
    Copy->FShown = nullptr;
  }
  FCopies.clear();
  // As a copy, this object leaves its shown document's list and its own controls stop sharing.
  if (FShown) {
    std::erase(FShown->FCopies, this);
    for (TFormControlObj* C : FormControlList) C->Share(nullptr);
    FShown = nullptr;
  }
}

void ThtDocumentForms::Detach() {
  EndSharing();
  for (TFormControlObj* C : FormControlList)
    if (TControl* P = C->GetControl()) {
      // The callbacks capture the control objects; clearing them stops the platform controls from
      // calling into them.
      P->FOnEnter = P->FOnExit = P->FOnChange = P->FOnClick = nullptr;
      P->FOnKeyDown = nullptr;
      P->FOnKeyPress = nullptr;
      P->FOnMouseMove = nullptr;
    }
  HideControls();
}

// One list per form, in htmlFormList order.
TFormData ThtDocumentForms::GetFormcontrolData() {
  TFormData Data;
  for (auto& F : htmlFormList) Data.push_back(F->GetFormSubmission());
  return Data;
}

void ThtDocumentForms::SetFormcontrolData(const TFormData& Data) {
  // Matched by position; extra entries on either side are ignored.
  for (size_t I = 0; I < Data.size() && I < htmlFormList.size(); ++I) htmlFormList[I]->SetFormData(Data[I]);
}

int ThtDocumentForms::ShareFormControls(TDocumentForms& AShown) {
  // Only this layer makes the documents' forms objects.
  auto& Shown = static_cast<ThtDocumentForms&>(AShown);
  // Any earlier pairing is undone first, so a second call starts clean.
  EndSharing();
  FShown = &Shown;
  Shown.FCopies.push_back(this);
  int Pairs = 0;
  // E.g. a copy with edit "q" and checkbox "c" against a shown edit "q" and edit "c" pairs 1.
  const int N = std::min(ControlCount(), Shown.ControlCount());
  for (int I = 0; I < N; ++I) {
    TFormControlObj* Mine = Control(I);
    TFormControlObj* Theirs = Shown.Control(I);
    // The same source reads into the same controls; anything else pairs nothing from there on.
    if (typeid(*Mine) != typeid(*Theirs) || Mine->FName != Theirs->FName) break;
    Mine->Share(Theirs->GetControl());
    ++Pairs;
  }
  return Pairs;
}

// ---- Controls

TFormControlObj::TFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* Attributes,
                                 const TProperties* Prop)
    : TFloatingObj(Parent, Position, Attributes, Prop) {
  // The control joins the document's list and the current form before any subclass code runs.
  ThtDocumentForms& Forms = DocumentForms(*FDocument);
  Forms.FormControlList.Add(this);
  MyForm = &Forms.CurrentForm();
  StyleElements = FDocument->FStyleElements;
  if (Prop) {
    FFont = Prop->GetFont().Desc();
    CodePage = Prop->FCodePage;
  }
  if (Attributes)
    for (int I = 0; I < Attributes->Count(); ++I) {
      const TAttribute& A = (*Attributes)[I];
      switch (A.Which) {
        // Any value but "no" (in any case) or "0" disables, an empty value included.
        case DisabledSy: Disabled = htLowerCase(A.Name) != u"no" && A.Name != u"0"; break;
        case IDSy: FID = A.Name; break;
        case NameSy: FName = A.Name; break;
        case TitleSy: FTitle = A.Name; break;
        case ValueSy: SetValue(A.Name); break;
        case OnBlurSy: OnBlurMessage = A.Name; break;
        case OnChangeSy: OnChangeMessage = A.Name; break;
        case OnClickSy: OnClickMessage = A.Name; break;
        case OnFocusSy: OnFocusMessage = A.Name; break;
        // The attribute's presence alone sets read-only, whatever its value.
        case ReadonlySy: Readonly = true; break;
        case TabIndexSy:
          // TABINDEX below 1 is ignored; larger values are capped at the int maximum before
          // truncation, e.g. 3.7 gives 3.
          if (A.DblValue >= 1) Forms.AddTabIndex(int(std::min(A.DblValue, 2147483647.0)), this);
          break;
        default: break;
      }
    }
  // The default until ProcessProperties reads a vertical-align.
  VertAlign = aBottom;
}

TFormControlObj::~TFormControlObj() = default;

std::unique_ptr<TControl> TFormControlObj::MakeControl(TControlKind Kind) {
  // A print copy's control has no window: it is never shown, only measured and read.
  TControl* Parent = IsCopy() ? nullptr : FDocument->PPanel;
  FWindowed = Parent != nullptr;
  std::unique_ptr<TControl> C = CurrentPlatform().CreateControl(Kind, Parent);
  // Parked, empty and hidden until DrawInline1 places and shows it.
  C->SetBounds(TRect{TControl::ParkedX, 0, TControl::ParkedX, 0});
  C->SetVisible(false);
  C->SetEnabled(!Disabled);
  C->SetFont(FFont);
  // These capture the object; Detach clears them.
  C->FOnEnter = [this] { EnterEvent(); };
  C->FOnExit = [this] { ExitEvent(); };
  C->FOnMouseMove = [this](unsigned Shift, int X, int Y) { HandleMouseMove(Shift, X, Y); };
  return C;
}

void TFormControlObj::SetControlSize(int W, int H) {
  TControl* C = GetControl();
  if (!C) return;
  const TRect B = C->Bounds();
  // Negative sizes become 0; the top-left corner stays.
  W = std::clamp(W, 0, MaxControlSize);
  H = std::clamp(H, 0, MaxControlSize);
  C->SetBounds(TRect{B.Left, B.Top, B.Left + W, B.Top + H});
}

int TFormControlObj::GetClientHeight() const {
  TControl* C = GetControl();
  return C ? C->Bounds().Height() : 0;
}

int TFormControlObj::GetClientWidth() const {
  TControl* C = GetControl();
  return C ? C->Bounds().Width() : 0;
}

void TFormControlObj::SetClientHeight(int Value) { SetControlSize(GetClientWidth(), Value); }
void TFormControlObj::SetClientWidth(int Value) { SetControlSize(Value, GetClientHeight()); }

int TFormControlObj::GetClientLeft() const {
  TControl* C = GetControl();
  // Without a control the left is reported as parked.
  return C ? C->Bounds().Left : TControl::ParkedX;
}

int TFormControlObj::GetClientTop() const {
  TControl* C = GetControl();
  return C ? C->Bounds().Top : 0;
}

void TFormControlObj::SetClientLeft(int Value) {
  TControl* C = GetControl();
  if (!C) return;
  const TRect B = C->Bounds();
  C->SetBounds(TRect{Value, B.Top, Value + B.Width(), B.Bottom});
}

void TFormControlObj::SetClientTop(int Value) {
  TControl* C = GetControl();
  if (!C) return;
  const TRect B = C->Bounds();
  C->SetBounds(TRect{B.Left, Value, B.Right, Value + B.Height()});
}

void TFormControlObj::SetTabStop(bool Value) {
  // Kept even with no control yet.
  FTabStop = Value;
  if (TControl* C = GetControl()) C->SetTabStop(Value);
}

bool TFormControlObj::GetSubmission(int, ThtString& S) {
  // The base contributes nothing: false at Index 0 ends the loop at once.
  S.clear();
  return false;
}

void TFormControlObj::SetData(int, const ThtString&) {}
void TFormControlObj::SetHeightWidth(TCanvas&) {}

void TFormControlObj::Hide() {
  // Copies are never shown or hidden.
  if (TControl* C = GetControl(); C && FWindowed) C->SetVisible(false);
}

void TFormControlObj::Show() {
  if (TControl* C = GetControl(); C && FWindowed) C->SetVisible(true);
}

void TFormControlObj::ProcessProperties(const TProperties& Prop) {
  ThtVMarginArray VM;
  Prop.GetVMarginArray(VM);
  const int Em = Prop.GetEmSize(), Ex = Prop.GetExSize();
  // Detected from the raw style text, before conversion turns it into a number.
  PercentWidth = VarIsStr(VM[piWidth]) && VarStr(VM[piWidth]).find(u'%') != ThtString::npos;
  ThtMarginArray M;
  // A percentage width comes out as its number against a base of 100.
  ConvInlineMargArray(VM, 100, 200, Em, Ex, 4, M);
  // One pixel above and below unless a margin is set; the horizontal spaces keep their values.
  VSpaceT = VSpaceB = 1;
  // Set means a raw value is present and the converted one is neither IntNull nor Auto.
  auto IsSet = [&](int I) { return !VarIsEmptyOrIntNull(VM[I]) && M[I] != IntNull && M[I] != Auto; };
  if (IsSet(MarginLeft)) HSpaceL = M[MarginLeft];
  if (IsSet(MarginRight)) HSpaceR = M[MarginRight];
  if (IsSet(MarginTop)) VSpaceT = M[MarginTop];
  if (IsSet(MarginBottom)) VSpaceB = M[MarginBottom];
  StyleBorder = Prop.HasBorderStyle();
  if (StyleBorder) {
    // Negative border widths count as 0; e.g. no margin and a top border of 2 give VSpaceT 3.
    HSpaceL += std::max(M[BorderLeftWidth], 0);
    HSpaceR += std::max(M[BorderRightWidth], 0);
    BordT = std::max(M[BorderTopWidth], 0);
    BordB = std::max(M[BorderBottomWidth], 0);
    VSpaceT += BordT;
    VSpaceB += BordB;
  }
  const int W = M[piWidth], H = M[piHeight];
  if (W > 0 && W != Auto && !VarIsEmptyOrIntNull(VM[piWidth])) {
    // A percentage over 100 is dropped and the control falls back to its own width rule; otherwise
    // FWidth holds the percent or the pixels.
    if (PercentWidth && W > 100)
      PercentWidth = false;
    else
      FWidth = std::min(W, MaxControlSize);
  } else {
    PercentWidth = false;
  }
  if (H > 0 && H != Auto && !VarIsEmptyOrIntNull(VM[piHeight]))
    FHeight = std::clamp(H - BordT - BordB, 0, MaxControlSize);
  ThtAlignmentStyle A;
  if (Prop.GetVertAlign(A)) VertAlign = A;
  // A float of aNone leaves the control inline.
  if (Prop.GetFloat(A) && A != aNone) FFloating = A;
  BkColor = Prop.GetBackgroundColor();
}

void TFormControlObj::DrawLogicInline(TCanvas&, TFontObj*, int AvailableWidth, int) {
  if (!PercentWidth) return;
  // E.g. 50% of 600 is 300; 100% with side spaces of 4 and 4 is cut to 592; it never goes below
  // 10.
  int W = MulDiv(FWidth, AvailableWidth, 100);
  W = std::min(W, AvailableWidth - HSpaceL - HSpaceR);
  SetClientWidth(std::max(W, 10));
}

void TFormControlObj::DrawInline(TCanvas& Canvas, int X, int Y, int, TFontObj*) {
  // Floating controls keep the position set elsewhere; inline ones record X and Y in document
  // space, which EnterEvent passes on.
  if (!IsFloating()) {
    DrawXX = X;
    DrawYY = Y + (FDocument ? FDocument->YOff : 0);
  }
  DrawInline1(Canvas, X, Y);
}

void TFormControlObj::DrawInline1(TCanvas& Canvas, int X, int Y) {
  // A copy, or a document read without a window for its controls, draws their pictures.
  if (!FWindowed) {
    // Text in the pictures is placed by its top, whatever the lines around left the canvas with.
    const int OldAlign = Canvas.TextAlign();
    Canvas.SetTextAlign(TA_LEFT | TA_TOP);
    if (TControl* C = StateControl()) PaintPicture(Canvas, X, Y, *C);
    Canvas.SetTextAlign(OldAlign);
    return;
  }
  // Marks the control as drawn in this pass.
  ShowIt = true;
  if (TControl* C = GetControl()) {
    // In window pixels: a moved box paints with a moved canvas origin.
    const TPoint O = Canvas.WindowOrg();
    // Bounds are in window pixels, so the canvas origin is taken off; they are reset only when
    // they change.
    const int WX = X - O.X, WY = Y - O.Y;
    const TRect B = C->Bounds();
    if (B.Left != WX || B.Top != WY) C->SetBounds(TRect{WX, WY, WX + B.Width(), WY + B.Height()});
  }
  Show();
}

int TFormControlObj::PaintBox(TCanvas& Canvas, int X, int Y, int W, int H) {
  // clNone paints as white.
  const TColor Color = BkColor == clNone ? clWhite : BkColor;
  if (!StyleBorder)
    DrawFormControlRect(Canvas, X, Y, X + W, Y + H, false, MonoPrint(FDocument, Canvas), false, Color, StyleElements);
  else
    FillRectWhite(Canvas, X, Y, X + W, Y + H, Color, StyleElements);
  // The inner margin for the text: 4 inside the painted frame, 2 inside a style border.
  return StyleBorder ? 2 : 4;
}

void TFormControlObj::PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) { State.PaintTo(Canvas, X, Y); }

void TFormControlObj::Invalidate() const {
  if (TFormEvents* E = Events(); E && E->Invalidate) E->Invalidate();
}

void TFormControlObj::EnterEvent() {
  // Copies ignore focus.
  if (IsCopy()) return;
  Active = true;
  Invalidate();
  TFormEvents* E = Events();
  if (!E) return;
  // Passes the document Y recorded in DrawInline.
  if (E->ControlEnterEvent) E->ControlEnterEvent(this, DrawYY);
  if (E->ObjectFocus && !OnFocusMessage.empty()) E->ObjectFocus(this, OnFocusMessage);
  // The same test as in ExitEvent, so DoOnChange compares against text saved on entry.
  if (!OnChangeMessage.empty()) SaveContents();
}

void TFormControlObj::ExitEvent() {
  if (IsCopy()) return;
  Active = false;
  // The change event comes before blur, then a repaint.
  if (!OnChangeMessage.empty()) DoOnChange();
  if (TFormEvents* E = Events(); E && E->ObjectBlur && !OnBlurMessage.empty()) E->ObjectBlur(this, OnBlurMessage);
  Invalidate();
}

void TFormControlObj::FormControlClick() {
  if (TFormEvents* E = Events(); E && E->ObjectClick) E->ObjectClick(this, OnClickMessage);
}

void TFormControlObj::HandleMouseMove(unsigned Shift, int X, int Y) {
  if (TFormEvents* E = Events(); E && E->ControlMouseMove) E->ControlMouseMove(this, Shift, X, Y);
}

// ---- Pictures of controls

bool MonoPrint(const ThtDocument* Document, TCanvas& Canvas) {
  // Only a 1-bit canvas prints in mono black.
  return Document && Document->PrintMonoBlack && Canvas.BitsPerPixel() == 1;
}

void DrawFormControlRect(TCanvas& Canvas, int X1, int Y1, int X2, int Y2, bool Raised, bool PrintMonoBlack,
                         bool Disabled, TColor Color, TStyleElements StyleElements) {
  const bool Themed = (StyleElements & seClient) != 0;
  // Pulled in by one so the right and bottom lines fall inside the rectangle.
  --X2;
  --Y2;
  const TPen OldPen = Canvas.Pen();
  const TBrush OldBrush = Canvas.Brush();
  // A disabled control fills with the button face colour.
  Canvas.SetBrush(TBrush{PrintMonoBlack ? clWhite : ThemedColor(Disabled ? clBtnFace : Color, Themed), bsSolid});
  Canvas.FillRect(TRect{X1, Y1, X2, Y2});
  Canvas.SetBrush(OldBrush);
  TPen P;
  P.Style = psInsideFrame;
  if (PrintMonoBlack) {
    P.Width = 1;
    P.Color = clBlack;
  } else {
    P.Width = 2;
    P.Color = ThemedColor(Raised ? clBtnHighlight : clBtnShadow, Themed);
  }
  Canvas.SetPen(P);
  // The left and top edges first: highlight when raised, shadow when sunken.
  Canvas.MoveTo(X1, Y2);
  Canvas.LineTo(X1, Y1);
  Canvas.LineTo(X2, Y1);
  // The light edges of a sunken frame are silver, not the highlight's white, which vanishes on
  // white paper and leaves a frame of two edges.
  P.Color = PrintMonoBlack || !Raised ? clSilver : ThemedColor(clBtnShadow, Themed);
  Canvas.SetPen(P);
  Canvas.LineTo(X2, Y2);
  Canvas.LineTo(X1, Y2);
  // The caller's pen and brush are both restored.
  Canvas.SetPen(OldPen);
}

void FillRectWhite(TCanvas& Canvas, int X1, int Y1, int X2, int Y2, TColor Color, TStyleElements StyleElements) {
  const TBrush OldBrush = Canvas.Brush();
  Canvas.SetBrush(TBrush{ThemedColor(Color, (StyleElements & seClient) != 0), bsSolid});
  Canvas.FillRect(TRect{X1, Y1, X2, Y2});
  Canvas.SetBrush(OldBrush);
}

}  // namespace quillon
