// What the document asks of its forms and form controls. The forms layer builds on layout, so
// the document sees them only through this interface and the events below; forms/ implements it
// (ThtDocumentForms) and the viewer sets the events.
#pragma once

#include <functional>
#include <vector>

#include "input/HtmlGlobals.h"
#include "layout/LayoutTypes.h"
#include "platform/DisplayColors.h"

namespace quillon {

class TCanvas;
class TFormControlObj;

// Every form's submission lines, one list per form in document order.
using TFormData = std::vector<std::vector<ThtString>>;

class TDocumentForms {
 public:
  virtual ~TDocumentForms() = default;
  // Before each layout: every control takes its natural size, and TABINDEX values become the
  // controls' tab order.
  virtual void SetSizes(TCanvas& Canvas) = 0;
  virtual void TakeTabOrder() = 0;
  // Controls not painted since the last scroll are parked off screen, where they still take the
  // focus; Deactivate hides them.
  virtual void ActivateTabbing() = 0;
  virtual void DeactivateTabbing() = 0;
  // The view moved: every control counts as not painted until painted again.
  virtual void MarkNotShown() = 0;
  virtual void HideControls() = 0;
  // The document is emptied or goes: the controls raise no more events (taking them off the screen
  // moves the focus, which would otherwise reach a document half gone) and leave the screen.
  virtual void Detach() = 0;
  virtual TFormData GetFormcontrolData() = 0;
  virtual void SetFormcontrolData(const TFormData& Data) = 0;
  // Pairs each control with Shown's at the same index of the control list (when of the same
  // class), so that this copy paints the shown controls as they are now. Returns the pairs made.
  virtual int ShareFormControls(TDocumentForms& Shown) = 0;
  // Every control takes the document's style elements.
  virtual void SetStyleElements(TStyleElements Value) = 0;
  virtual int FormCount() const = 0;
  virtual int ControlCount() const = 0;
  virtual TFormControlObj* Control(int I) const = 0;
};

// The document's form events, set by the viewer. Obj is the control that raised it.
struct TFormEvents {
  // A form was submitted; the lines become the receiver's.
  std::function<void(const ThtString& Action, const ThtString& Target, const ThtString& EncType,
                     const ThtString& Method, std::vector<ThtString> Results)>
      SubmitForm;
  std::function<void(TFormControlObj* Obj, const ThtString& OnClick)> ObjectClick;
  std::function<void(TFormControlObj*Obj, const ThtString&Attribute)> ObjectFocus, ObjectBlur, ObjectChange;
  // A file input's browse button: the host may change S, the edit's text.
  std::function<void(TFormControlObj* Obj, ThtString& S)> FileBrowse;
  // A control at document y Y got the keyboard focus.
  std::function<void(TFormControlObj* Obj, int Y)> ControlEnterEvent;
  std::function<void(TFormControlObj* Obj, unsigned Shift, int X, int Y)> ControlMouseMove;
  // Keys a check box or radio button does not use go to the viewer.
  std::function<void(int Key, unsigned Shift)> KeyDown;
  // A link at document y Y got the keyboard focus; Enter on it follows it.
  std::function<void(int Y)> LinkEnter;
  std::function<void(const TUrlTarget& Link)> LinkAction;
  // The paint window must be painted again.
  std::function<void()> Invalidate;
  bool ShowFocusRect = true;
};

}  // namespace quillon
