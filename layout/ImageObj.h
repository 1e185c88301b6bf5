// Pictures in the flow of text: IMG elements and the sized objects they are a kind of.
#pragma once

#include "layout/Document.h"
#include "layout/FloatingObj.h"

namespace quillon {

// An inline object whose size comes from attributes, styles, or what it shows.
class TSizeableObj : public TFloatingObj {
 public:
  TSizeableObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);

  int GetClientHeight() const override { return FClientHeight; }
  int GetClientWidth() const override { return FClientWidth; }
  void SetClientHeight(int Value) override { FClientHeight = Value; }
  void SetClientWidth(int Value) override { FClientWidth = Value; }
  // The element's style: alignment, float, margins as spacing, width and height, borders.
  void ProcessProperties(const TProperties& Prop);
  // The client size for a picture of SetWidth × SetHeight, keeping its proportions where only one
  // dimension is given.
  void CalcSize(int AvailableWidth, int AvailableHeight, int SetWidth, int SetHeight, bool IsClientSizeSpecified);
  bool PtInDrawRect(int X, int Y, int& IX, int& IY) const override;

  ThtString FAlt;
  int FClientHeight = 0, FClientWidth = 0;
  bool ClientSizeKnown = false;
  int SpecWidth = -1, SpecHeight = -1;  // a percentage when PercentWidth / PercentHeight
  ThtString Title;
  bool NoBorder = false;
  int BorderWidth = 0;
  ThtMarginArray MargArray;
};

enum ThtHover { hvOff, hvOverUp, hvOverDown };

class TImageObj : public TSizeableObj, public TImageRequester {
 public:
  TImageObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop);
  ~TImageObj() override;

  void DrawLogicInline(TCanvas& Canvas, TFontObj* FO, int AvailableWidth, int AvailableHeight) override;
  void DrawInline(TCanvas& Canvas, int X, int Y, int YBaseline, TFontObj* FO) override;
  // The box of an image is its picture with the frame around it.
  int GetClientHeight() const override;
  int GetClientWidth() const override;
  void SetClientHeight(int Value) override;
  void SetClientWidth(int Value) override;
  bool PtInDrawRect(int X, int Y, int& IX, int& IY) const override;
  bool PaintsOwnBorder() const override { return FStyleFrame; }
  // The frame's widths on each side: the style's border and padding, or the plain border of the
  // BORDER attribute or a link.
  TRect FrameWidths() const;
  ThtImageTransparency RequestedTransparency() const override { return Transparent; }
  // The picture that was to come arrived, or will not.
  bool InsertImage(ThtImage* Image, bool Error) override;
  // Shows the picture decoded from Data instead, owned here; false, with the old picture kept,
  // when Data is no picture.
  bool ReplaceImage(std::span<const uint8_t> Data);
  // Hover buttons show their second or third frame while the mouse is over them.
  void SetHover(ThtHover Value);
  ThtImage* Image() const { return FImage; }
  // Whether it shows one of the shared substitutes (still to come, or failed).
  bool ShowsSubstitute() const;

  ThtString FSource;
  ThtImageTransparency Transparent = itrNone;
  ThtHover FHover = hvOff;
  bool FHoverImage = false;
  int AltHeight = 0, AltWidth = 0;
  int ObjHeight = 0, ObjWidth = 0;
  bool IsMap = false, UseMap = false;
  ThtString MapName;
  bool Missing = false;
  // An image submit button: the form control it stands for (owned here, since the picture, not
  // the control, takes the place in the text), and where the last hit test found the mouse.
  std::unique_ptr<TFloatingObj> FormControlOwned;
  TFormControlObj* MyFormControl = nullptr;
  int XTmp = 0, YTmp = 0;
  // While the image button has the focus, a focus rectangle is drawn around the picture.
  std::function<bool()> FocusRectShown;

 private:
  bool FStyleFrame = false;  // the style gives a border: the image paints it around its padding
  // Takes a picture with one use held for this object: an animation gets a copy of its own.
  void UsePicture(ThtImage* Picture, bool FromCache);
  void ReleasePicture();
  // FImage, animated, runs on the document's timer (a hover button waits for the mouse).
  void Animate();
  ThtImage* FImage = nullptr;     // what is drawn
  ThtImage* OrigImage = nullptr;  // the cache's picture, one use held
  std::unique_ptr<ThtImage> FOwnCopy;
  std::unique_ptr<TAnimatedImage> FAnimation;
};

// Pictures in the document's animation list: each animated picture moves on by the document's timer.
std::unique_ptr<TAnimatedImage> MakeImageAnimation(ThtImage& Image);

}  // namespace quillon
