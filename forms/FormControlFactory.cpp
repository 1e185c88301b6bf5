// The control class for an element, and its place in the text.
#include "forms/FormControls.h"
#include "layout/ImageObj.h"
#include "layout/Section.h"

namespace quillon {

namespace {

// The control joins its form once it is complete, so that the form sees what kind it is.
template <class T>
T* Place(TSection& Section, std::unique_ptr<T> Obj, int Index) {
  T* P = Obj.get();
  P->MyForm->InsertControl(P);
  Section.AddFormControl(std::move(Obj), Index);
  return P;
}

}  // namespace

TFormControlObj* AddFormControl(TElemSymb Which, ThtDocument& Document, const TAttributeList& Attributes,
                                TCellBasic* Parent, TSection& Section, int Index, const TProperties& Prop) {
  const int Pos = int(Section.BuffS.size());
  if (Which == SelectSy) {
    const TAttribute* Size = Attributes.Find(SizeSy);
    if (Attributes.Find(MultipleSy) || (Size && Size->Value > 1))
      return Place(Section, std::make_unique<TListBoxFormControlObj>(Parent, Pos, &Attributes, &Prop), Index);
    return Place(Section, std::make_unique<TComboFormControlObj>(Parent, Pos, &Attributes, &Prop), Index);
  }
  if (Which == TextAreaSy)
    return Place(Section, std::make_unique<TTextAreaFormControlObj>(Parent, Pos, &Attributes, &Prop), Index);
  const TAttribute* T = Attributes.Find(TypeSy);
  const ThtString Type = T ? htLowerCase(T->Name) : ThtString();
  if (Type == u"submit" || Type == u"reset" || Type == u"button")
    return Place(Section, std::make_unique<TButtonFormControlObj>(Parent, Pos, &Attributes, &Prop), Index);
  if (Type == u"radio")
    return Place(Section, std::make_unique<TRadioButtonFormControlObj>(Parent, Pos, &Attributes, &Prop), Index);
  if (Type == u"checkbox")
    return Place(Section, std::make_unique<TCheckBoxFormControlObj>(Parent, Pos, &Attributes, &Prop), Index);
  if (Type == u"hidden")
    return Place(Section, std::make_unique<THiddenFormControlObj>(Parent, Pos, &Attributes, &Prop), Index);
  if (Type == u"image") {
    // The picture takes the place in the text and owns the control; the picture keeps the ID.
    auto Control = std::make_unique<TImageFormControlObj>(Parent, Pos, &Attributes, &Prop);
    auto Image = std::make_unique<TImageObj>(Parent, Pos, &Attributes, &Prop);
    TImageFormControlObj* C = Control.get();
    C->MyForm->InsertControl(C);
    C->MyImage = Image.get();
    Image->MyFormControl = C;
    Image->FocusRectShown = [C] { return C->Active && C->FDocument && C->FDocument->FormEvents.ShowFocusRect; };
    Image->FormControlOwned = std::move(Control);
    Section.AddImage(std::move(Image), Index);
    return C;
  }
  if (Type == u"file") {
    // An edit for the name and a button that asks the host for it; they stay on one line.
    auto* Edit = Place(Section, std::make_unique<TEditFormControlObj>(Parent, Pos, &Attributes, &Prop), Index);
    Edit->SetValue(ThtString());
    Edit->SetText(ThtString());
    Section.SetLastWrap(twNo);
    auto* Button = Place(Section, std::make_unique<TButtonFormControlObj>(Parent, Pos + 1, &Attributes, &Prop), Index);
    Button->MyEdit = Edit;
    Section.SetLastWrap(twNo);
    // The ID names the edit, not the button made from the same attributes.
    Document.IDNameList.RemoveObject(Button);
    Button->ClearHtmlId();
    if (!Edit->HtmlId().empty()) Document.IDNameList.AddObject(Edit->HtmlId(), Edit);
    return Edit;
  }
  return Place(Section, std::make_unique<TEditFormControlObj>(Parent, Pos, &Attributes, &Prop), Index);
}

}  // namespace quillon
