// Hidden inputs, single-line edits and memos.
#include <algorithm>

#include "forms/FormControls.h"
#include "style/Properties.h"

namespace quillon {

namespace {

// Text height of "A" in the control's font on Canvas.
int TextHeightA(TCanvas& Canvas, const TFontDesc& Font) {
  // Leaves Font selected on Canvas, which the memo's width rule relies on when it measures "s"
  // right after.
  Canvas.SetFont(Font);
  return Canvas.TextExtent(u"A").cy;
}

// A size in pixels from a count of characters or lines, kept in range.
int Scaled(int64_t Unit, int64_t Count, int Extra) {
  // Multiplies in 64 bits so a huge size or cols value cannot overflow int before the clamp; e.g.
  // Unit 7, Count 20, Extra 23 gives 163.
  return int(std::clamp<int64_t>(Unit * Count + Extra, 0, MaxControlSize));
}

// Turns CRLF and lone CR into LF in place, e.g. "a\r\nb\rc" becomes "a\nb\nc"; Out never runs
// ahead of I, so each write lands on a character already read.
ThtString ToLf(ThtString S) {
  size_t Out = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    // Drops the CR of a pair; the LF is copied on the next pass.
    if (S[I] == u'\r' && I + 1 < S.size() && S[I + 1] == u'\n') continue;
    S[Out++] = S[I] == u'\r' ? u'\n' : S[I];
  }
  S.resize(Out);
  return S;
}

// Puts a CR before every LF, so text that went through ToLf comes back as "a\r\nb" from "a\nb".
ThtString ToCrLf(const ThtString& S) {
  ThtString R;
  R.reserve(S.size());
  for (ThtChar C : S) {
    if (C == u'\n') R += u'\r';
    R += C;
  }
  return R;
}

}  // namespace

// ---- Hidden

bool THiddenFormControlObj::GetSubmission(int Index, ThtString& S) {
  // One pair only: the submission loop stops when Index 1 returns false.
  if (Index != 0) return false;
  S = FName + u"=" + FValue;
  return true;
}

// The index is ignored, so when several saved lines match the name, the last one wins.
void THiddenFormControlObj::SetData(int, const ThtString& V) { FValue = V; }

// ---- Typed inputs

TTypedFormControlObj::TTypedFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L,
                                           const TProperties* Prop)
    : TFormControlObj(Parent, Position, L, Prop) {
  // Lowercased so "PASSWORD" matches the "password" tests made later.
  if (const TAttribute* T = L ? L->Find(TypeSy) : nullptr) FInputType = htLowerCase(T->Name);
}

TEditBaseFormControlObj::TEditBaseFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L,
                                                 const TProperties* Prop)
    : TTypedFormControlObj(Parent, Position, L, Prop) {
  if (!L) return;
  // A negative maxlength becomes 0, which the constructors take as no limit.
  if (const TAttribute* A = L->Find(MaxLengthSy)) FMaxLength = std::max(A->Value, 0);
  if (const TAttribute* A = L->Find(PlaceholderSy)) FPlaceholder = A->Name;
  // Any value but "false", in any case, turns spell checking on; without the attribute the default
  // stays.
  if (const TAttribute* A = L->Find(SpellCheckSy)) FSpellCheck = htLowerCase(A->Name) != u"false";
}

void TEditBaseFormControlObj::ProcessProperties(const TProperties& Prop) {
  TFormControlObj::ProcessProperties(Prop);
  if (TControl* C = GetControl()) {
    // The document draws the style's border; the control then has none of its own.
    C->SetBorder(!StyleBorder);
    // clNone means the style gave no background; the control keeps its own.
    if (BkColor != clNone) C->SetColor(BkColor);
  }
}

// ---- Single-line edits

TEditFormControlObj::TEditFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L,
                                         const TProperties* Prop)
    : TEditBaseFormControlObj(Parent, Position, L, Prop) {
  // Without Prop the width per character keeps its default.
  if (Prop) tmAveCharWidth = Prop->GetFont().tmAveCharWidth;
  if (const TAttribute* A = L ? L->Find(SizeSy) : nullptr) {
    // A numeric size is used as it is; otherwise the text is parsed.
    if (A->Value > 0) {
      EditSize = A->Value;
    } else {
      // "20,1" and the like: the number before the first comma or blank; 20 for no number.
      const size_t P = A->Name.find_first_of(u", ");
      // E.g. "12,3" gives Head "12" and size 12; "ab,3" gives 20. With no comma or blank, or one
      // at the very start, EditSize stays unchanged. Fewer than nine digits keep stoi within int.
      if (P != ThtString::npos && P > 0) {
        const ThtString Head = A->Name.substr(0, P);
        EditSize = 20;
        if (std::all_of(Head.begin(), Head.end(), [](ThtChar C) { return C >= u'0' && C <= u'9'; }) && Head.size() < 9)
          EditSize = std::stoi(std::string(Head.begin(), Head.end()));
      }
    }
  }
  // The control must exist before the sizing and text calls, which do nothing without one.
  FControl = MakeControl(FInputType == u"password" ? ctPassword : ctEdit);
  FControl->SetReadOnly(Readonly);
  FControl->FOnClick = [this] { FormControlClick(); };
  FControl->FOnKeyPress = [this](int& Key) { MyForm->ControlKeyPress(this, Key); };
  // The width of 120 lasts until SetHeightWidth; FHeight keeps the natural height as a floor for
  // it.
  SetControlSize(120, FControl->NaturalHeight());
  FHeight = FControl->NaturalHeight();
  FControl->SetText(FValue);
  if (!FPlaceholder.empty()) FControl->SetTextHint(FPlaceholder);
  // Zero means no limit.
  if (FMaxLength != 0) FControl->SetMaxLength(FMaxLength);
}

bool TEditFormControlObj::GetSubmission(int Index, ThtString& S) {
  if (Index != 0) return false;
  // Submits what the control shows now, not the value attribute.
  S = FName + u"=" + GetText();
  return true;
}

void TEditFormControlObj::SetData(int, const ThtString& V) { SetText(V); }
void TEditFormControlObj::ResetToValue() { SetText(FValue); }
// The text on entry, which DoOnChange compares against on exit.
void TEditFormControlObj::SaveContents() { EnterContents = GetText(); }

void TEditFormControlObj::DoOnChange() {
  // Only fires when the text differs from what was saved on focus.
  if (GetText() == EnterContents) return;
  if (TFormEvents* E = Events(); E && E->ObjectChange) E->ObjectChange(this, OnChangeMessage);
}

void TEditFormControlObj::SetHeightWidth(TCanvas& Canvas) {
  // E.g. a font with "A" 16 high and a natural height of 21 gives 21.
  const int H = std::max({TextHeightA(Canvas, FFont), 10, FHeight});
  int W;
  // A percentage width is resolved by DrawLogicInline; until then the control is 10 wide and
  // parked out of sight.
  if (PercentWidth) {
    W = 10;
    SetClientLeft(TControl::ParkedX);
  } else if (FWidth >= 10) {
    W = FWidth;
  } else {
    // E.g. an average width of 7 and size 20 give 7*20+23 = 163.
    W = Scaled(tmAveCharWidth, EditSize, 23);
  }
  SetControlSize(W, H);
}

void TEditFormControlObj::PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) {
  const int W = GetClientWidth(), H = GetClientHeight();
  // M is 4 inside the painted frame, 2 inside a style border; the text runs from M in on the left
  // to M/2 short of the right edge.
  const int M = PaintBox(Canvas, X, Y, W, H);
  Canvas.SetBkMode(bkTransparent);
  Canvas.SetBrush(TBrush{clNone, bsClear});
  Canvas.SetFont(FFont);
  // Font heights can be negative; with H 21 and L 13 the text top lands at Y+3.
  const int L = std::abs(FFont.Height);
  // A password prints as the stars it shows, never as itself.
  ThtString Shown = State.Text();
  if (FInputType == u"password") Shown.assign(Shown.size(), u'*');
  Canvas.htTextRect(TRect{X + M, Y, X + W - M / 2, Y + H}, X + M, Y + (H - L) / 2 - 1, Shown);
}

// ---- Memos

TTextAreaFormControlObj::TTextAreaFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L,
                                                 const TProperties* Prop)
    : TEditBaseFormControlObj(Parent, Position, L, Prop) {
  // Every attribute is read, so a later duplicate wins; negative counts are clamped where they are
  // used.
  if (L)
    for (int I = 0; I < L->Count(); ++I) {
      const TAttribute& A = (*L)[I];
      if (A.Which == ColsSy) Cols = A.Value;
      if (A.Which == RowsSy) Rows = A.Value;
      if (A.Which == WrapSy) {
        const ThtString W = htLowerCase(A.Name);
        // "off" gives 0 (no word wrap), "hard" gives 2 (submits the broken lines), anything else
        // gives 1.
        Wrap = W == u"off" ? 0 : W == u"hard" ? 2 : 1;
      }
    }
  FControl = MakeControl(ctMemo);
  FControl->SetReadOnly(Readonly);
  FControl->SetWordWrap(Wrap != 0);
  FControl->FOnClick = [this] { FormControlClick(); };
  // Enter is a line end in a memo; the form sees the key and lets it pass.
  FControl->FOnKeyPress = [this](int& Key) { MyForm->ControlKeyPress(this, Key); };
  FControl->SetTextHint(FPlaceholder);
  if (FMaxLength != 0) FControl->SetMaxLength(FMaxLength);
}

// The memo holds LF; text read out of it carries CRLF, and text put in is turned back to LF.
ThtString TTextAreaFormControlObj::GetText() const { return ToCrLf(FControl->Text()); }
void TTextAreaFormControlObj::SetText(const ThtString& S) { FControl->SetText(ToLf(S)); }

// The element's content, built up piece by piece; ResetToValue restores it.
void TTextAreaFormControlObj::AddStr(const ThtString& S) { TheText += S; }

bool TTextAreaFormControlObj::GetSubmission(int Index, ThtString& S) {
  if (Index != 0) return false;
  S = FName + u"=";
  // E.g. display lines "ab" and "cd" give "name=ab\r\ncd".
  if (Wrap == 2) {
    // As the memo shows it: the lines it broke, each ended but the last.
    const std::vector<ThtString> Lines = FControl->DisplayLines();
    for (size_t I = 0; I < Lines.size(); ++I) {
      if (I > 0) S += u"\r\n";
      S += Lines[I];
    }
  } else {
    S += GetText();
  }
  return true;
}

void TTextAreaFormControlObj::SetData(int, const ThtString& V) { SetText(V); }
// Reset restores the element's content, not the value attribute.
void TTextAreaFormControlObj::ResetToValue() { SetText(TheText); }
void TTextAreaFormControlObj::SaveContents() { EnterContents = GetText(); }

void TTextAreaFormControlObj::DoOnChange() {
  if (GetText() == EnterContents) return;
  if (TFormEvents* E = Events(); E && E->ObjectChange) E->ObjectChange(this, OnChangeMessage);
}

void TTextAreaFormControlObj::SetHeightWidth(TCanvas& Canvas) {
  // E.g. LineH 15, no extra row height, 3 rows and a frame of 2 give 3*15 + 5 + 4 = 54.
  const int LineH = TextHeightA(Canvas, FFont);
  // The rows and their margins are the client area; the memo's own frame comes on top of it.
  const int H = FHeight >= 10
                    ? FHeight
                    : Scaled(LineH + FControl->ExtraRowHeight(), std::max(Rows, 0), 5 + 2 * FControl->FrameWidth());
  int W;
  // 50 wide and parked until DrawLogicInline sets the width.
  if (PercentWidth) {
    W = 50;
    SetClientLeft(TControl::ParkedX);
  } else if (FWidth >= 10) {
    W = FWidth;
  } else {
    // Measured in FFont, still selected by TextHeightA; e.g. "s" 7 wide and 20 cols give 145.
    W = Scaled(Canvas.TextExtent(u"s").cx, std::max(Cols, 0), 5);
  }
  SetControlSize(W, H);
}

void TTextAreaFormControlObj::PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) {
  const int W = GetClientWidth(), H = GetClientHeight();
  const int M = PaintBox(Canvas, X, Y, W, H);
  Canvas.SetBrush(TBrush{clNone, bsClear});
  Canvas.SetBkMode(bkTransparent);
  const int L = TextHeightA(Canvas, FFont);
  const std::vector<ThtString> Lines = State.DisplayLines();
  // No more lines than Rows are drawn, and none when Rows is zero or negative.
  const int N = std::min(int(Lines.size()), std::max(Rows, 0));
  const TRect Clip{X + M, Y + M, X + W - M, Y + H - M};
  // Each line sits L below the one before and is clipped to the area inside the margin.
  for (int I = 0; I < N; ++I) Canvas.htTextRect(Clip, X + M, Y + M + I * L, Lines[size_t(I)]);
}

}  // namespace quillon
