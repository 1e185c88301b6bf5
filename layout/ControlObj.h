// Platform controls a document embeds besides form fields: panels the host fills (PANEL, and
// OBJECT elements the host claims), progress bars (PROGRESS), meters (METER) and inline frames
// (IFRAME). Each is a sized
// inline object that a text section places like a picture; painting moves the live control to its
// place, or draws a picture of it where there is no window (print copies, documents read without
// a viewer).
#pragma once

#include <limits>
#include <memory>

#include "layout/ImageObj.h"
#include "platform/Controls.h"

namespace quillon {

class TCanvas;

class TControlObj : public TSizeableObj {
 public:
  TControlObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  ~TControlObj() override;

  void DrawLogicInline(TCanvas& Canvas, TFontObj* FO, int AvailableWidth, int AvailableHeight) override;
  void DrawInline(TCanvas& Canvas, int X, int Y, int YBaseline, TFontObj* FO) override;
  virtual TColor GetBackgroundColor() const { return clNone; }
  virtual TControl* GetControl() const = 0;

  // Whether the live control shows on the screen now (a panel: also the host's wish).
  virtual bool WantsShown() const;
  // Off the screen, until painted again.
  void Hide();
  // A print copy paints Shown's control: the state shown now.
  void Share(TControlObj& Shown, std::weak_ptr<int> Alive);
  // The control whose state is painted: the shown one's while paired and alive, else its own.
  TControl* StateControl() const;
  bool Windowed() const { return FWindowed; }
  bool IsCopy() const;
  // The element's style (sizes, margins, borders); the object stays in its line, never floats.
  void TakeProperties(const TProperties& Prop);

  int SetWidth = 0, SetHeight = 0;  // the natural size, taken from the control after creation
  bool ShowIt = false;              // drawn since the view last moved

 protected:
  // The platform control of Kind, parked off screen in the document's window; without a window
  // (a print copy, a document read without a viewer) it is never shown, only painted as a
  // picture. WIDTH and HEIGHT in pixels replace DefW and DefH.
  std::unique_ptr<TControl> MakeControl(TControlKind Kind, int DefW, int DefH);
  // The natural size is the control's.
  void TakeNaturalSize();
  // Off the document's control list (a panel the OBJECT handler did not want goes at once).
  void Unlist();
  // The picture a window-less object paints: the control's own, then the alternative text.
  virtual void PaintPicture(TCanvas& Canvas, int X, int Y);
  void PaintFrame(TCanvas& Canvas, int X, int Y, TFontObj* FO);

  bool FWindowed = false;
  TControlObj* FShared = nullptr;
  std::weak_ptr<int> FSharedAlive;
};

// A panel the host application fills.
class ThvPanel {
 public:
  explicit ThvPanel(std::unique_ptr<TControl> C) : FControl(std::move(C)) {}
  TControl& Control() const { return *FControl; }
  // The host's wish whether the panel shows; painting shows it only where it is drawn.
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  ThtString Name;             // the element's NAME, when it is a usable component name
  void* FUserData = nullptr;  // the host's; the engine does not use it

 private:
  std::unique_ptr<TControl> FControl;
  bool FVisible = true;
};

class TPanelObj : public TControlObj {
 public:
  // ObjectTag: made for an OBJECT element, whose handler is asked instead of PanelCreateEvent.
  TPanelObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop, bool ObjectTag);
  ~TPanelObj() override;

  TControl* GetControl() const override { return &Panel->Control(); }
  TColor GetBackgroundColor() const override { return FColor; }
  bool WantsShown() const override { return Panel->Visible(); }
  // The host resized the panel while it was told of it (OBJECT elements).
  using TControlObj::TakeNaturalSize;
  // The panel this one copies (a print copy's), while the shown document has it.
  const TPanelObj* OPanel() const;

  std::unique_ptr<ThvPanel> Panel;
  ThtString FName, FSource, FType;
  TColor FColor = clWhite;
  bool TellDestroy = true;  // the host hears of the panel going

 protected:
  void PaintPicture(TCanvas& Canvas, int X, int Y) override;
};

class TProgressObj : public TControlObj {
 public:
  TProgressObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  TControl* GetControl() const override { return Progress.get(); }
  std::unique_ptr<TControl> Progress;
};

// A progress bar whose colour tells whether its value is below LOW, up to HIGH, or above.
class ThvMeter {
 public:
  explicit ThvMeter(std::unique_ptr<TControl> C) : FControl(std::move(C)) {}
  TControl& Control() const { return *FControl; }

  // Limits outside the range, or that would not keep LOW below HIGH, are ignored.
  void SetLow(double X);
  void SetHigh(double X);
  void SetOptimum(double X);
  int GetPosition() const { return FControl->Position(); }
  void SetPosition(int V);
  void SetLowColor(TColor C);
  void SetHighColor(TColor C);
  void UpdateColor();

  double FLow = std::numeric_limits<double>::min(), FHigh = std::numeric_limits<double>::max(), FOptimum = 50;
  TColor FLowColor = 0x0000FF, FHighColor = 0x00FFFF;  // red, yellow
  static constexpr TColor MiddleColor = 0xFF0000;      // blue

 private:
  std::unique_ptr<TControl> FControl;
};

class TMeterObj : public TControlObj {
 public:
  TMeterObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  TControl* GetControl() const override { return &Meter->Control(); }
  std::unique_ptr<ThvMeter> Meter;
};

// The nested viewer of an inline frame as the document sees it; the viewer layer makes it.
class TNestedViewer {
 public:
  virtual ~TNestedViewer() = default;
  // The viewer's window as a control: bounds and visibility.
  virtual TControl& Control() = 0;
  virtual void Load(const ThtString& Url) = 0;
  // Its document laid out at FormatWidth and painted from document y YTop into Canvas, Width ×
  // Height at the canvas's origin.
  virtual void Draw(TCanvas& Canvas, int YTop, int FormatWidth, int Width, int Height) = 0;
  virtual int VScrollPosition() const = 0;
  virtual TColor BackgroundColor() const = 0;
};

// IFRAME: a nested viewer that reads SRC while the outer document is read, painted as a picture
// of its document as it is scrolled.
class TFrameObj : public TControlObj {
 public:
  TFrameObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  TControl* GetControl() const override { return FViewer ? &FViewer->Control() : FEmpty.get(); }
  TColor GetBackgroundColor() const override;
  void DrawInline(TCanvas& Canvas, int X, int Y, int YBaseline, TFontObj* FO) override;
  // The frame whose viewer a print copy paints, while the shown document has it.
  const TFrameObj* Source() const;

  std::unique_ptr<TNestedViewer> FViewer;  // none in copies, and past the nesting bound
  ThtString FSource, FUrl;
  int frMarginWidth = 0, frMarginHeight = 0;  // kept, not applied
  bool NoScroll = false;                      // kept, not applied

 private:
  void CreateFrame();
  void UpdateFrame();
  std::unique_ptr<TControl> FEmpty;  // stands in for a viewer that could not be made
};

}  // namespace quillon
