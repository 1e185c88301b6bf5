// Forms and the common base of their controls: a form groups the controls made between a FORM
// start tag and its end and turns their values into name=value lines; each control is an inline
// object of a text section that owns a live platform control in the viewer's paint window.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "layout/Document.h"
#include "layout/FloatingObj.h"
#include "platform/Controls.h"

namespace quillon {

class ThtmlForm;
class TFormControlObj;
class TRadioButtonFormControlObj;

// The controls of one form or of the whole document, not owned (their sections own them).
class TFormControlObjList {
 public:
  int Count() const { return int(FItems.size()); }
  TFormControlObj& operator[](int I) const { return *FItems[size_t(I)]; }
  void Add(TFormControlObj* C) { FItems.push_back(C); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }
  // Controls not painted since the last scroll stay in the tab order, parked off screen.
  void ActivateTabbing();
  void DeactivateTabbing();

 private:
  std::vector<TFormControlObj*> FItems;
};

class ThtmlForm {
 public:
  // Adds itself to the document's forms. Attributes may be none (a form made by a control met
  // outside any FORM).
  ThtmlForm(ThtDocument& ADocument, const TAttributeList* Attributes);

  void InsertControl(TFormControlObj* Ctrl);
  // A radio was clicked: the others of its group go off.
  void DoRadios(TRadioButtonFormControlObj* Radio);
  // Key-down of check boxes and radios: arrows move within a radio group, other keys go to the
  // viewer.
  void AKeyDown(TFormControlObj* Sender, int& Key, unsigned Shift);
  // Key-press of edits and memos: Enter in a single-line edit submits the form.
  void ControlKeyPress(TFormControlObj* Sender, int& Key);
  // Every control's lines, disabled ones included, without a button line.
  std::vector<ThtString> GetFormSubmission();
  // The enabled controls' lines and ButtonSubmission, when not empty, to the document's
  // SubmitForm event; nothing without one.
  void SubmitTheForm(const ThtString& ButtonSubmission);
  // Gives each control its own lines of SL (lines as GetFormSubmission makes them).
  void SetFormData(const std::vector<ThtString>& SL);
  void ResetControls();
  void SetSizes(TCanvas& Canvas);

  ThtDocument* Document;
  ThtString Method = u"Get", Action, Target, EncType;
  TFormControlObjList ControlList;
  int NonHiddenCount = 0;

  // The radios of each name (lower-cased) in order, and how many of the first ones are known to
  // be off and no tab stops, so that a long group is not walked again for each checked radio.
  struct TRadioGroup {
    std::vector<TRadioButtonFormControlObj*> Radios;
    size_t Settled = 0;
  };
  TRadioGroup& RadioGroup(ThtStringView Name);

 private:
  std::unordered_map<ThtString, TRadioGroup> FRadioGroups;
};

// What a control has in common: its name, value and messages, its form, its box from the style,
// and its platform control with the events hooked to the document's.
class TFormControlObj : public TFloatingObj {
 public:
  TFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* Attributes, const TProperties* Prop);
  ~TFormControlObj() override;

  TFormControlObj* AsFormControl() override { return this; }

  int GetClientHeight() const override;
  int GetClientWidth() const override;
  void SetClientHeight(int Value) override;
  void SetClientWidth(int Value) override;
  void DrawLogicInline(TCanvas& Canvas, TFontObj* FO, int AvailableWidth, int AvailableHeight) override;
  void DrawInline(TCanvas& Canvas, int X, int Y, int YBaseline, TFontObj* FO) override;

  virtual int GetClientLeft() const;
  virtual int GetClientTop() const;
  // The platform control; none for a hidden input.
  virtual TControl* GetControl() const = 0;
  virtual int GetTabOrder() const { return FTabOrder; }
  virtual bool GetTabStop() const { return FTabStop; }
  virtual bool IsHidden() const { return false; }
  // Raises ObjectChange when the value differs from the one SaveContents kept.
  virtual void DoOnChange() {}
  virtual void SaveContents() {}
  virtual void SetClientLeft(int Value);
  virtual void SetClientTop(int Value);
  virtual void SetTabOrder(int Value) { FTabOrder = Value; }
  virtual void SetTabStop(bool Value);
  // The Index-th submission line (from 0): false when there are no more; an empty S adds none.
  virtual bool GetSubmission(int Index, ThtString& S);
  // Paints at (X, Y), window coordinates: the live control moves there; a print copy draws a
  // picture of the control instead.
  virtual void DrawInline1(TCanvas& Canvas, int X, int Y);
  virtual void Hide();
  virtual void Show();
  virtual void ProcessProperties(const TProperties& Prop);
  virtual void ResetToValue() {}
  virtual void SetData(int Index, const ThtString& V);
  // Before a form's lines are restored (a check box goes off, so that only its lines check it).
  virtual void SetDataInit() {}
  // The natural size, or the one the style asks for, before each layout.
  virtual void SetHeightWidth(TCanvas& Canvas);
  // The picture of the control a print copy draws; State is the control whose values show.
  virtual void PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State);
  // The picture of a boxed control (edit, memo, list): its background in a sunken frame, or
  // inside the border its style draws. The margin its text keeps from the box.
  int PaintBox(TCanvas& Canvas, int X, int Y, int W, int H);

  void SetValue(const ThtString& S) { FValue = S; }
  const ThtString& Value() const { return FValue; }
  // The control whose values show: in a print copy paired with the shown document, the shown
  // one's; otherwise this object's own.
  TControl* StateControl() const { return FShared ? FShared : GetControl(); }
  void Share(TControl* Shown) { FShared = Shown; }
  bool IsCopy() const { return FDocument && FDocument->IsCopy; }

  // Event handlers of the platform control.
  void EnterEvent();
  void ExitEvent();
  void FormControlClick();
  void HandleMouseMove(unsigned Shift, int X, int Y);

  ThtString FName, FID, FTitle, FValue;
  bool Active = false;
  int CodePage = 0;
  ThtmlForm* MyForm = nullptr;
  int BordT = 0, BordB = 0, FHeight = 0, FWidth = 0;
  bool Disabled = false, Readonly = false;
  TColor BkColor = clNone;
  bool ShowIt = false;
  ThtString OnBlurMessage, OnChangeMessage, OnClickMessage, OnFocusMessage;
  // Whether the element's style gives it a border, which the document draws.
  bool StyleBorder = false;
  TFontDesc FFont;
  // The document's style elements: whether the pictures of the control theme system colours.
  TStyleElements StyleElements = AllStyleElements;

 protected:
  // Makes the platform control in the document's paint window, parked and hooked to the common
  // events; the class adds its own. A print copy's control, or one of a document without a
  // window, has no window: it is never shown, only measured and read.
  std::unique_ptr<TControl> MakeControl(TControlKind Kind);
  // Size of the platform control, kept in range.
  void SetControlSize(int W, int H);
  TFormEvents* Events() const { return FDocument ? &FDocument->FormEvents : nullptr; }
  void Invalidate() const;

  int FTabOrder = -1;
  bool FTabStop = true;
  bool FWindowed = false;  // the platform control lives in the document's window
  TControl* FShared = nullptr;
};

// The document's forms and controls.
class ThtDocumentForms : public TDocumentForms {
 public:
  explicit ThtDocumentForms(ThtDocument& ADocument) : Document(ADocument) {}
  ~ThtDocumentForms() override;

  void SetSizes(TCanvas& Canvas) override;
  void TakeTabOrder() override;
  void ActivateTabbing() override { FormControlList.ActivateTabbing(); }
  void DeactivateTabbing() override { FormControlList.DeactivateTabbing(); }
  void MarkNotShown() override;
  void HideControls() override;
  void Detach() override;
  TFormData GetFormcontrolData() override;
  void SetFormcontrolData(const TFormData& Data) override;
  int ShareFormControls(TDocumentForms& Shown) override;
  void SetStyleElements(TStyleElements Value) override;
  int FormCount() const override { return int(htmlFormList.size()); }
  int ControlCount() const override { return FormControlList.Count(); }
  TFormControlObj* Control(int I) const override { return &FormControlList[I]; }

  // The form a new control joins: the open FORM's, else a form made for it.
  ThtmlForm& CurrentForm();
  // A control with a TABINDEX of 1 or more goes in the tab order before the others.
  void AddTabIndex(int TabIndex, TFormControlObj* Control);

  ThtDocument& Document;
  std::vector<std::unique_ptr<ThtmlForm>> htmlFormList;
  ThtmlForm* FCurrentForm = nullptr;  // set while a FORM element is open
  TFormControlObjList FormControlList;

 private:
  // A copy paints the shown document's controls only while both are there: whichever goes first
  // ends the pairing.
  void EndSharing();
  std::vector<ThtDocumentForms*> FCopies;
  ThtDocumentForms* FShown = nullptr;
  struct TTabEntry {
    int64_t TabIndex;
    TFormControlObj* Control;
  };
  std::vector<TTabEntry> TabOrderList;
};

// The document's forms, made on first use.
ThtDocumentForms& DocumentForms(ThtDocument& Document);

// Names and values compare without regard to case (two empty texts are equal).
inline bool SameText(ThtStringView A, ThtStringView B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (A[I] != B[I] && htLowerChar(A[I]) != htLowerChar(B[I])) return false;
  return true;
}

// Frame pictures of controls on a print copy.
void DrawFormControlRect(TCanvas& Canvas, int X1, int Y1, int X2, int Y2, bool Raised, bool PrintMonoBlack,
                         bool Disabled, TColor Color, TStyleElements StyleElements = AllStyleElements);
void FillRectWhite(TCanvas& Canvas, int X1, int Y1, int X2, int Y2, TColor Color,
                   TStyleElements StyleElements = AllStyleElements);
// Whether pictures of controls are drawn in black and white on this canvas.
bool MonoPrint(const ThtDocument* Document, TCanvas& Canvas);

}  // namespace quillon
