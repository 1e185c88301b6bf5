// The form controls: hidden inputs, single-line edits, memos (TEXTAREA), push buttons, check
// boxes, radio buttons, image submit buttons, list boxes and drop-down lists (SELECT).
#pragma once

#include <array>

#include "forms/FormControlObj.h"

namespace quillon {

class TImageObj;
class TSection;

class THiddenFormControlObj : public TFormControlObj {
 public:
  using TFormControlObj::TFormControlObj;
  TControl* GetControl() const override { return nullptr; }
  bool IsHidden() const override { return true; }
  int GetTabOrder() const override { return -1; }
  bool GetTabStop() const override { return false; }
  bool GetSubmission(int Index, ThtString& S) override;
  void SetData(int Index, const ThtString& V) override;
};

// Controls of an INPUT with a TYPE (lower-cased; empty without one).
class TTypedFormControlObj : public TFormControlObj {
 public:
  TTypedFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  ThtString FInputType;
};

class TEditBaseFormControlObj : public TTypedFormControlObj {
 public:
  TEditBaseFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  void ProcessProperties(const TProperties& Prop) override;
  ThtString FPlaceholder;
  bool FSpellCheck = true;
  int FMaxLength = 0;
};

class TEditFormControlObj : public TEditBaseFormControlObj {
 public:
  TEditFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  TControl* GetControl() const override { return FControl.get(); }
  bool GetSubmission(int Index, ThtString& S) override;
  void SetData(int Index, const ThtString& V) override;
  void ResetToValue() override;
  void SaveContents() override;
  void DoOnChange() override;
  void SetHeightWidth(TCanvas& Canvas) override;
  void PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) override;
  ThtString GetText() const { return FControl->Text(); }
  void SetText(const ThtString& S) { FControl->SetText(S); }

  std::unique_ptr<TControl> FControl;
  ThtString EnterContents;
  int tmAveCharWidth = 0;
  int EditSize = 15;
};

class TTextAreaFormControlObj : public TEditBaseFormControlObj {
 public:
  TTextAreaFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  TControl* GetControl() const override { return FControl.get(); }
  // Content read from the document, added to the initial text.
  void AddStr(const ThtString& S);
  bool GetSubmission(int Index, ThtString& S) override;
  void SetData(int Index, const ThtString& V) override;
  void ResetToValue() override;
  void SaveContents() override;
  void DoOnChange() override;
  void SetHeightWidth(TCanvas& Canvas) override;
  void PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) override;
  // Line ends are CR LF here, whatever the platform control keeps.
  ThtString GetText() const;
  void SetText(const ThtString& S);

  std::unique_ptr<TControl> FControl;
  ThtString EnterContents;
  uint8_t Wrap = 1;  // 0 off, 1 soft, 2 hard
  int Rows = 5, Cols = 30;
  ThtString TheText;
};

class TButtonFormControlObj : public TTypedFormControlObj {
 public:
  TButtonFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  TControl* GetControl() const override { return FControl.get(); }
  void SetHeightWidth(TCanvas& Canvas) override;
  void PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) override;
  void ButtonClick();

  std::unique_ptr<TControl> FControl;
  uint8_t Which = 2;  // 0 submit, 1 reset, 2 plain button, 3 browse button of a file input
  TEditFormControlObj* MyEdit = nullptr;
};

class TCheckBoxFormControlObj : public TFormControlObj {
 public:
  TCheckBoxFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  TControl* GetControl() const override { return FControl.get(); }
  int AlignShift() const override { return 1; }
  bool GetSubmission(int Index, ThtString& S) override;
  void SetData(int Index, const ThtString& V) override;
  void SetDataInit() override;
  void ResetToValue() override;
  void SaveContents() override;
  void DoOnChange() override;
  void DrawInline1(TCanvas& Canvas, int X, int Y) override;
  void PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) override;

  std::unique_ptr<TControl> FControl;
  bool WasChecked = false, IsChecked = false;
};

class TRadioButtonFormControlObj : public TFormControlObj {
 public:
  TRadioButtonFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  TControl* GetControl() const override { return FControl.get(); }
  int AlignShift() const override { return 2; }
  bool GetSubmission(int Index, ThtString& S) override;
  void SetData(int Index, const ThtString& V) override;
  void ResetToValue() override;
  void SaveContents() override;
  void DoOnChange() override;
  void DrawInline1(TCanvas& Canvas, int X, int Y) override;
  void PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) override;
  bool Checked() const { return FControl->Checked(); }
  // The engine's checked state: a checked radio is its group's tab stop.
  void SetChecked(bool Value);
  void RadioClick();

  std::unique_ptr<TControl> FControl;
  bool WasChecked = false, IsChecked = false;
};

// INPUT TYPE="image": the picture takes the place in the text and submits where it was clicked;
// a button parked out of sight takes the focus in its stead.
class TImageFormControlObj : public TFormControlObj {
 public:
  TImageFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  TControl* GetControl() const override { return FControl.get(); }
  bool GetSubmission(int Index, ThtString& S) override;
  void ProcessProperties(const TProperties& Prop) override;
  void ImageClick();

  std::unique_ptr<TControl> FControl;
  TImageObj* MyImage = nullptr;
  int XPos = -1, YPos = 0;
};

struct TOptionObj {
  ThtString Value;
  bool Selected = false;
  std::vector<ThtString> Attributes;  // the OPTION's attributes as NAME=value lines
};

// The options of a SELECT: display texts with their values.
class ThtOptionStringList {
 public:
  int Count() const { return int(FItems.size()); }
  const ThtString& Text(int I) const { return FItems[size_t(I)].first; }
  void Add(const ThtString& Text, TOptionObj Option) { FItems.emplace_back(Text, std::move(Option)); }
  // Outside 0 … Count − 1: empty, false, no change.
  ThtString GetValue(int I) const { return Valid(I) ? FItems[size_t(I)].second.Value : ThtString(); }
  bool GetSelected(int I) const { return Valid(I) && FItems[size_t(I)].second.Selected; }
  void SetSelected(int I, bool V) {
    if (Valid(I)) FItems[size_t(I)].second.Selected = V;
  }
  ThtString GetAttribute(int I, ThtStringView Name) const;
  std::vector<ThtString> Texts() const;

 private:
  bool Valid(int I) const { return I >= 0 && I < Count(); }
  std::vector<std::pair<ThtString, TOptionObj>> FItems;
};

class TOptionsFormControlObj : public TFormControlObj {
 public:
  TOptionsFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  // One OPTION, as the reader finds it; ResetToValue follows the last.
  void AddStr(const ThtString& S, bool Selected, std::vector<ThtString> Attr, int ACodePage);
  void ProcessProperties(const TProperties& Prop) override;

  ThtOptionStringList FOptions;
  int LBSize = -1;
  int Longest = 3;

 protected:
  // The width of a list or drop-down list: a percentage is laid out later (the control parks
  // until then), a given width of 10 or more stands, else the longest option with the scroll bar.
  int OptionsWidth();
};

class TListBoxFormControlObj : public TOptionsFormControlObj {
 public:
  TListBoxFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  TControl* GetControl() const override { return FControl.get(); }
  bool GetSubmission(int Index, ThtString& S) override;
  void SetData(int Index, const ThtString& V) override;
  void ResetToValue() override;
  void SaveContents() override;
  void DoOnChange() override;
  void SetHeightWidth(TCanvas& Canvas) override;
  void PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) override;
  bool MultiSelect() const { return FMultiple; }

  std::unique_ptr<TControl> FControl;
  int EnterItems = 0;
  std::array<bool, 51> EnterSelected{};

 private:
  bool FMultiple = false;
};

class TComboFormControlObj : public TOptionsFormControlObj {
 public:
  TComboFormControlObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  TControl* GetControl() const override { return FControl.get(); }
  bool GetSubmission(int Index, ThtString& S) override;
  void SetData(int Index, const ThtString& V) override;
  void ResetToValue() override;
  void SaveContents() override;
  void DoOnChange() override;
  void SetHeightWidth(TCanvas& Canvas) override;
  void PaintPicture(TCanvas& Canvas, int X, int Y, TControl& State) override;

  std::unique_ptr<TControl> FControl;
  int EnterIndex = -1;
  ThtString FPlaceholder;
};

// Makes the control for an INPUT, SELECT or TEXTAREA start tag (Which) and puts it into Section
// at its end: an image input as a picture linked to its control, a file input as an edit and
// its browse button. Returns the control that takes the element's content and style.
TFormControlObj* AddFormControl(TElemSymb Which, ThtDocument& Document, const TAttributeList& Attributes,
                                TCellBasic* Parent, TSection& Section, int Index, const TProperties& Prop);

}  // namespace quillon
