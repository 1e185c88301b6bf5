/*
 * Sizes, paints and animates pictures placed in text. TSizeableObj turns attributes and style into
 * spacing, alignment and a requested size, and CalcSize resolves that size against the line and
 * the picture's own size. TImageObj fetches its picture from the document in DrawLogicInline,
 * waits as a missing-image requester when the fetch is delayed, and takes the picture in
 * InsertImage; until then the shared default or error picture stands in, together with the ALT
 * text. Animated pictures run through TImageAnimation objects listed on the document's AniList,
 * and each must leave that list before it is destroyed.
 */
#include "layout/ImageObj.h"

#include <chrono>
#include <cstdlib>

#include "input/HtmlMath.h"
#include "layout/Borders.h"
#include "layout/Section.h"
#include "platform/Platform.h"

namespace quillon {

namespace {

// Steady-clock milliseconds cut to 32 bits, the form the animation calls take.
uint32_t NowMs() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Starting and stopping reach any picture through SetAnimate. Only GIF pictures hide, report
// whether they are showing, or have a frame due; the others answer false.
class TImageAnimation : public TAnimatedImage {
 public:
  explicit TImageAnimation(ThtImage& I) : FImage(I), FGif(dynamic_cast<ThtGifImage*>(&I)) {}
  void Hide() override {
    if (FGif) FGif->Gif().ShowIt = false;
  }
  void StopAnimation() override { FImage.SetAnimate(false, NowMs()); }
  void StartAnimation() override { FImage.SetAnimate(true, NowMs()); }
  bool Showing() const override { return FGif && FGif->Gif().ShowIt; }
  bool CheckTime() override { return FGif && FGif->Gif().CheckTime(NowMs()); }

 private:
  ThtImage& FImage;
  ThtGifImage* FGif;
};

// Alternative text is written in a small sans-serif font.
const TFontDesc AltFont{u"Arial", -11, 0, DEFAULT_CHARSET, clBlack};

}  // namespace

// The animation keeps a reference to Image, so it must go first; ReleasePicture resets FAnimation
// before FOwnCopy, keeping that order.
std::unique_ptr<TAnimatedImage> MakeImageAnimation(ThtImage& Image) { return std::make_unique<TImageAnimation>(Image); }

// ---- Sized objects

TSizeableObj::TSizeableObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop)
    : TFloatingObj(Parent, Position, L, Prop) {
  VertAlign = aBottom;
  bool HSpaceGiven = false;
  if (L) {
    for (int I = 0; I < L->Count(); ++I) {
      const TAttribute& A = (*L)[I];
      switch (A.Which) {
        // TOP, MIDDLE and ABSMIDDLE set the vertical alignment. LEFT and RIGHT float the object
        // and clear its vertical alignment. Any other value leaves bottom in place.
        case AlignSy: {
          const ThtString V = htUpperCase(htTrim(A.Name));
          if (V == u"TOP") {
            VertAlign = aTop;
          } else if (V == u"MIDDLE" || V == u"ABSMIDDLE") {
            VertAlign = aMiddle;
          } else if (V == u"LEFT" || V == u"RIGHT") {
            VertAlign = aNone;
            FFloating = V == u"LEFT" ? aLeft : aRight;
          }
          break;
        }
        case HeightSy:
        case WidthSy: {
          const bool Height = A.Which == HeightSy;
          int& Given = Height ? SpecHeight : SpecWidth;
          bool& Percent = Height ? PercentHeight : PercentWidth;
          // A percentage is taken only from 0 to 100; any other percentage leaves the size unset.
          // A pixel value goes through ClampLength.
          if (A.Name.find(u'%') != ThtString::npos) {
            if (A.Value >= 0 && A.Value <= 100) {
              Given = A.Value;
              Percent = true;
            }
          } else {
            Given = ClampLength(A.Value);
          }
          break;
        }
        case HSpaceSy:
          // HSPACE and VSPACE take the absolute value, capped at 40: HSPACE=-60 gives 40 on both
          // sides.
          HSpaceL = HSpaceR = int(std::min<int64_t>(std::llabs(A.Value), 40));
          HSpaceGiven = true;
          break;
        case VSpaceSy: VSpaceT = VSpaceB = int(std::min<int64_t>(std::llabs(A.Value), 40)); break;
        default: break;
      }
    }
  }
  // Without HSPACE both sides stay 0. In quirks mode a float instead keeps 3 pixels on the side
  // facing the text.
  if (!HSpaceGiven) {
    HSpaceR = HSpaceL;
    if (FDocument && FDocument->FUseQuirksMode) {
      // Floating pictures keep a few pixels from the text beside them.
      if (FFloating == aLeft) HSpaceL = 0, HSpaceR = 3;
      if (FFloating == aRight) HSpaceL = 3, HSpaceR = 0;
    }
  }
}

void TSizeableObj::ProcessProperties(const TProperties& Prop) {
  // A float from the style clears the vertical alignment, as ALIGN=LEFT or RIGHT does.
  auto AlignAndFloat = [&] {
    ThtAlignmentStyle A;
    if (Prop.GetVertAlign(A)) VertAlign = A;
    if (Prop.GetFloat(A) && A != aNone) {
      VertAlign = aNone;
      FFloating = A;
    }
  };
  AlignAndFloat();
  if (Title.empty() && FAttributes) Title = FAttributes->TheTitle();
  ThtVMarginArray VM;
  Prop.GetVMarginArray(VM);
  int AutoCount = 0;
  // Margins and sizes are resolved against a base of 200, so a percentage returns as that share of
  // 200. Size below turns it back: width 50% gives 100, and MulDiv(100, 100, 200) gives 50.
  ConvMargArray(VM, 200, 200, FEmSize, FExSize, BorderWidth, AutoCount, MargArray);
  // A margin set in the style replaces HSPACE or VSPACE, and auto counts as 0.
  if (!VarIsEmptyOrIntNull(VM[MarginLeft])) HSpaceL = MargArray[MarginLeft] == Auto ? 0 : MargArray[MarginLeft];
  if (!VarIsEmptyOrIntNull(VM[MarginRight])) HSpaceR = MargArray[MarginRight] == Auto ? 0 : MargArray[MarginRight];
  if (!VarIsEmptyOrIntNull(VM[MarginTop])) VSpaceT = MargArray[MarginTop] == Auto ? 0 : MargArray[MarginTop];
  if (!VarIsEmptyOrIntNull(VM[MarginBottom])) VSpaceB = MargArray[MarginBottom] == Auto ? 0 : MargArray[MarginBottom];
  auto Size = [&](int I, int& Given, bool& Percent) {
    // Any size the style sets clears the attribute's percentage flag; auto keeps the number Given
    // already held.
    if (VarIsEmptyOrIntNull(VM[I])) return;
    Percent = false;
    if (IsAuto(VM[I])) return;
    if (VarIsStr(VM[I]) && VarStr(VM[I]).find(u'%') != ThtString::npos) {
      Percent = true;
      Given = MulDiv(MargArray[I], 100, 200);
    } else {
      Given = MargArray[I];
    }
  };
  Size(piWidth, SpecWidth, PercentWidth);
  Size(piHeight, SpecHeight, PercentHeight);
  AlignAndFloat();
  if (Prop.BorderStyleNotBlank()) {
    // The style's borders, painted by the text, replace the BORDER attribute's.
    NoBorder = true;
    BorderWidth = 0;
  }
}

// Sizes come from the percentages, the pixel sizes, or the picture's own SetWidth x SetHeight,
// keeping its proportions for the side not given. For a 200x100 picture, WIDTH=50 alone gives
// 50x25; width 50% of 600 with no height gives 300x150. The size is fixed (ClientSizeKnown) when
// both pixel sizes are given, or when the caller says the picture's size is its real one.
void TSizeableObj::CalcSize(int AvailableWidth, int AvailableHeight, int SetWidth, int SetHeight,
                            bool IsClientSizeSpecified) {
  if (PercentWidth) {
    FClientWidth = MulDiv(AvailableWidth, SpecWidth, 100);
    if (SpecHeight < 1)
      FClientHeight = MulDiv(FClientWidth, SetHeight, SetWidth);
    else if (PercentHeight)
      FClientHeight = MulDiv(AvailableHeight, SpecHeight, 100);
    else
      FClientHeight = SpecHeight;
  } else if (PercentHeight) {
    FClientHeight = MulDiv(AvailableHeight, SpecHeight, 100);
    FClientWidth = SpecWidth > 0 ? SpecWidth : MulDiv(FClientHeight, SetWidth, SetHeight);
  } else if (SpecWidth >= 1 && SpecHeight >= 1) {
    FClientWidth = SpecWidth;
    FClientHeight = SpecHeight;
    ClientSizeKnown = true;
  } else {
    if (SpecHeight >= 1) {
      FClientHeight = SpecHeight;
      FClientWidth = MulDiv(SpecHeight, SetWidth, SetHeight);
    } else if (SpecWidth >= 1) {
      FClientWidth = SpecWidth;
      FClientHeight = MulDiv(SpecWidth, SetHeight, SetWidth);
    } else {
      FClientWidth = SetWidth;
      FClientHeight = SetHeight;
    }
    ClientSizeKnown = IsClientSizeSpecified;
  }
  // MulDiv answers -1 for a picture of no size: nothing is shown rather than a negative box.
  FClientWidth = std::max(FClientWidth, 0);
  FClientHeight = std::max(FClientHeight, 0);
}

// The point counts when it lies within the client size less one border width on each side. IX and
// IY are set even on a miss.
bool TSizeableObj::PtInDrawRect(int X, int Y, int& IX, int& IY) const {
  // A float's place is its outer box, spacing included; an image in a line's is its client area.
  IX = X - DrawXX - (IsFloating() ? HSpaceL : 0);
  IY = Y - DrawYY - (IsFloating() ? VSpaceT : 0);
  return IX >= 0 && IX < FClientWidth - 2 * BorderWidth && IY >= 0 && IY < FClientHeight - 2 * BorderWidth;
}

// ---- Images

TImageObj::TImageObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop)
    : TSizeableObj(Parent, Position, L, Prop) {
  if (L) {
    for (int I = 0; I < L->Count(); ++I) {
      const TAttribute& A = (*L)[I];
      switch (A.Which) {
        case ActiveSy: FHoverImage = true; break;
        case AltSy: {
          ThtString Alt = A.Name;
          while (!Alt.empty() && (Alt.back() == u'\r' || Alt.back() == u'\n')) Alt.pop_back();
          FAlt = Alt;
          Title = Alt;
          break;
        }
        // BORDER is held to 0 through 10.
        case BorderSy: BorderWidth = std::clamp(A.Value, 0, 10); break;
        case IsMapSy: IsMap = true; break;
        case NameSy:
          if (FDocument) FDocument->IDNameList.AddObject(htTrim(A.Name), this);
          break;
        case SrcSy: FSource = htTrim(A.Name); break;
        case TranspSy: Transparent = itrLLCorner; break;
        case UseMapSy: {
          ThtString M = htUpperCase(htTrim(A.Name));
          // A USEMAP of one character is ignored. "#map" becomes "MAP", upper case like the names
          // of the maps.
          if (M.size() > 1) {
            UseMap = true;
            if (M[0] == u'#') M.erase(0, 1);
            MapName = M;
          }
          break;
        }
        default: break;
      }
    }
    if (const TAttribute* T = L->Find(TitleSy)) Title = T->Name;
  }
  // There is no border when BORDER gave no width and the style does not give both a border style
  // and a border width.
  NoBorder = BorderWidth == 0 && !(Prop && Prop->HasBorderStyle() && Prop->HasBorderWidth());
  if (Prop) ProcessProperties(*Prop);
  FStyleFrame = Prop && Prop->BorderStyleNotBlank();
  // A picture stands on the baseline, as HTML's "bottom" alignment also means; the style may say
  // otherwise.
  if (VertAlign == aBottom) {
    ThtAlignmentStyle A;
    // Baseline applies only when the style gave no vertical-align of its own.
    if (!(Prop && Prop->GetVertAlign(A))) VertAlign = aBaseline;
  }
}

// With a style frame, each side is its border width (0 when that side's style is none; negatives
// count as 0) plus its padding. Otherwise every side is the BORDER width, or 0 when NoBorder is
// set.
TRect TImageObj::FrameWidths() const {
  if (FStyleFrame) {
    const ThtMarginArray& M = MargArray;
    auto Side = [&](int Width, int Style, int Padding) {
      return (M[Style] == int(bssNone) ? 0 : std::max(M[Width], 0)) + std::max(M[Padding], 0);
    };
    return TRect{Side(BorderLeftWidth, BorderLeftStyle, PaddingLeft), Side(BorderTopWidth, BorderTopStyle, PaddingTop),
                 Side(BorderRightWidth, BorderRightStyle, PaddingRight),
                 Side(BorderBottomWidth, BorderBottomStyle, PaddingBottom)};
  }
  if (BorderWidth > 0 && !NoBorder) return TRect{BorderWidth, BorderWidth, BorderWidth, BorderWidth};
  return TRect{};
}

// The sizes layout sees include the frame, and the setters take it off again, never below 0. With
// FClientWidth 100 and a border of 2, GetClientWidth gives 104 and SetClientWidth(104) gives back
// 100.
int TImageObj::GetClientHeight() const {
  const TRect F = FrameWidths();
  return FClientHeight + F.Top + F.Bottom;
}

int TImageObj::GetClientWidth() const {
  const TRect F = FrameWidths();
  return FClientWidth + F.Left + F.Right;
}

void TImageObj::SetClientHeight(int Value) {
  const TRect F = FrameWidths();
  FClientHeight = std::max(Value - F.Top - F.Bottom, 0);
}

void TImageObj::SetClientWidth(int Value) {
  const TRect F = FrameWidths();
  FClientWidth = std::max(Value - F.Left - F.Right, 0);
}

bool TImageObj::PtInDrawRect(int X, int Y, int& IX, int& IY) const {
  // A float's place is its outer box, spacing included; an image in a line's is its frame. The
  // point is reported in the picture.
  const TRect F = FrameWidths();
  IX = X - DrawXX - (IsFloating() ? HSpaceL : 0) - F.Left;
  IY = Y - DrawYY - (IsFloating() ? VSpaceT : 0) - F.Top;
  return IX >= 0 && IX < FClientWidth && IY >= 0 && IY < FClientHeight;
}

// The object leaves every document list that points to it before its picture is released, so no
// late arrival, animation tick or name lookup reaches a freed object.
TImageObj::~TImageObj() {
  if (FDocument) {
    if (FDocument->ActiveImage == this) FDocument->ActiveImage = nullptr;
    FDocument->RemoveMissing(this);
    if (FAnimation) std::erase(FDocument->AniList, FAnimation.get());
    FDocument->IDNameList.RemoveObject(this);
  }
  ReleasePicture();
}

// The substitutes are shared pictures. They are never stored in OrigImage, so ReleasePicture never
// ends a use on them.
bool TImageObj::ShowsSubstitute() const { return FImage == &ErrorImage() || FImage == &DefImage(); }

// The animation leaves AniList and is destroyed before the copy it refers to; only the use held in
// OrigImage is ended.
void TImageObj::ReleasePicture() {
  if (FAnimation && FDocument) std::erase(FDocument->AniList, FAnimation.get());
  FAnimation.reset();
  FOwnCopy.reset();
  if (OrigImage) OrigImage->EndUse();
  OrigImage = nullptr;
  FImage = nullptr;
}

// Takes over the caller's use in OrigImage. A picture not from the cache is animated as it is. A
// cached one is animated through a clone, or as it is when Clone gives nothing.
void TImageObj::UsePicture(ThtImage* Picture, bool FromCache) {
  OrigImage = Picture;
  FImage = Picture;
  if (!Picture->IsAnimated()) return;
  if (FromCache) {
    // Every object animates a copy of its own; the cache's picture stays as it is.
    FOwnCopy = Picture->Clone();
    if (FOwnCopy) FImage = FOwnCopy.get();
  }
  Animate();
}

// An ACTIVE picture starts stopped and stays off AniList until SetHover. Any other picture joins
// AniList and turns on the document's timer.
void TImageObj::Animate() {
  FAnimation = MakeImageAnimation(*FImage);
  if (FHoverImage) {
    FAnimation->StopAnimation();
  } else if (FDocument) {
    FAnimation->StartAnimation();
    FDocument->AniList.push_back(FAnimation.get());
    if (FDocument->Timer) FDocument->Timer->SetEnabled(true);
  }
}

void TImageObj::DrawLogicInline(TCanvas& Canvas, TFontObj* FO, int AvailableWidth, int AvailableHeight) {
  // With display none the object takes no room and fetches nothing.
  if (FDisplay == pdNone) {
    FClientWidth = FClientHeight = 0;
    return;
  }
  ThtDocument* D = FDocument;
  const bool Show = D && D->ShowImages;
  if (!Show) {
    if (!FImage) FImage = &DefImage();
  } else if ((!FImage || FImage == &DefImage()) && !Missing && !FSource.empty()) {
    // Another object already waits for this name: this one joins it without asking again.
    if (D->IsMissing(FSource)) {
      Missing = true;
      FImage = &DefImage();
      D->AddMissing(FSource, this);
    } else {
      ThtImageTransparency Tr = Transparent;
      bool FromCache = false, Delay = false;
      ThtImage* Picture = D->GetTheImage(FSource, Tr, FromCache, Delay);
      if (Picture) {
        Transparent = Tr;
        UsePicture(Picture, FromCache);
      } else if (Delay) {
        Missing = true;
        FImage = &DefImage();
        D->AddMissing(FSource, this);
      } else {
        FImage = &ErrorImage();
      }
    }
  } else if (!FImage) {
    FImage = &ErrorImage();
  }
  const bool Subst = ShowsSubstitute() || !Show;
  // Inside a link, a picture not marked NoBorder gets a border of at least 1.
  if (FO && FO->UrlTarget().IsUrl() && !NoBorder) BorderWidth = std::max(BorderWidth, 1);
  // The size is worked out again on each layout only while it is not fixed or depends on
  // percentages.
  if (!ClientSizeKnown || PercentWidth || PercentHeight) {
    CalcSize(AvailableWidth, AvailableHeight, FImage->GetImageWidth(), FImage->GetImageHeight(), !Subst);
    ObjWidth = FClientWidth;
    ObjHeight = FClientHeight;
  }
  if (Subst) {
    // An ALT box is the measured text plus 26 pixels across, with 24 of them left of the text, and
    // at least 24 high. ALT text measuring 60x13 gives 86x24. Without ALT the box keeps the
    // object's size, at least 24x24.
    if ((SpecWidth < 1 && SpecHeight < 1) || ShowsSubstitute()) {
      if (!FAlt.empty()) {
        Canvas.SetFont(AltFont);
        TRect R{0, 0, 0, 0};
        Canvas.DrawText(FAlt + u"\n", R, DT_CALCRECT | DT_NOPREFIX);
        AltWidth = R.Width() + 26;
        AltHeight = std::max(R.Height(), 24);
      } else {
        AltWidth = std::max(ObjWidth, 24);
        AltHeight = std::max(ObjHeight, 24);
      }
      FClientWidth = AltWidth;
      FClientHeight = AltHeight;
    } else {
      AltWidth = ObjWidth;
      AltHeight = ObjHeight;
    }
  }
}

void TImageObj::DrawInline(TCanvas& Canvas, int X, int Y, int /*YBaseline*/, TFontObj* FO) {
  ThtDocument* D = FDocument;
  if (!D || FDisplay == pdNone) return;
  const bool Show = D->ShowImages;
  // While images are hidden the default picture is drawn.
  ThtImage* Picture = Show && FImage ? FImage : &DefImage();
  const bool Subst = !Show || ShowsSubstitute();
  Canvas.SetBrush(TBrush{clNone, bsClear});
  Canvas.SetFont(AltFont);
  // A float's place is its layout's; an image in a line takes the place it is painted at.
  if (!IsFloating()) {
    DrawXX = X;
    // DrawYY is in document coordinates, so the scroll offset YOff is added to the window Y.
    DrawYY = Y + D->YOff;
  }
  // (X, Y) is the frame's corner; the picture is inside it.
  const TRect F = FrameWidths();
  const int PX = X + F.Left, PY = Y + F.Top;
  const int Ofst = Subst ? 4 : 0;
  // A substitute is drawn at its own size, inset 4 pixels, and only when its box is at least 24
  // pixels both ways.
  if (!(Subst && (AltWidth < 24 || AltHeight < 24))) {
    const int W = Subst ? Picture->GetImageWidth() : ObjWidth;
    const int H = Subst ? Picture->GetImageHeight() : ObjHeight;
    if (W > 0 && H > 0) {
      try {
        Picture->Draw(Canvas, PX + Ofst, PY + Ofst, W, H);
      } catch (const EhtException&) {
        // A picture that fails to draw leaves the rest of the page painted.
      }
    }
  }
  // The ALT text and the raised frame are drawn only for a picture with no frame around it.
  if (Subst && F.Left == 0 && F.Top == 0) {
    if (FO) Canvas.SetFontColor(FO->TheFont ? FO->TheFont->Color : clBlack);
    if (!FAlt.empty()) {
      TRect R{PX + 24, PY + Ofst, PX + AltWidth - 2, PY + AltHeight - 1};
      Canvas.DrawText(FAlt, R, DT_WORDBREAK | DT_NOPREFIX);
    }
    TRaisedColorSource Source;
    Source.Background = D->BackGround;
    Source.Printing = D->Printing;
    Source.PrintMonoBlack = D->PrintMonoBlack;
    Source.StyleElements = D->FStyleElements;
    RaisedRect(Source, Canvas, PX, PY, PX + AltWidth, PY + AltHeight, false, 1);
  }
  const TRect O{X, Y, X + GetClientWidth(), Y + GetClientHeight()};
  if (FStyleFrame) {
    const ThtMarginArray& M = MargArray;
    auto W = [&](int Width, int Style) { return M[Style] == int(bssNone) ? 0 : std::max(M[Width], 0); };
    const TRect I{O.Left + W(BorderLeftWidth, BorderLeftStyle), O.Top + W(BorderTopWidth, BorderTopStyle),
                  O.Right - W(BorderRightWidth, BorderRightStyle), O.Bottom - W(BorderBottomWidth, BorderBottomStyle)};
    const ThtColorArray C = htColors(TColor(M[BorderLeftColor]), TColor(M[BorderTopColor]), TColor(M[BorderRightColor]),
                                     TColor(M[BorderBottomColor]));
    const ThtBorderStyleArray S = htStyles(ThtBorderStyle(M[BorderLeftStyle]), ThtBorderStyle(M[BorderTopStyle]),
                                           ThtBorderStyle(M[BorderRightStyle]), ThtBorderStyle(M[BorderBottomStyle]));
    // The style border is drawn only when some side has a width.
    if (!(O == I)) DrawBorder(Canvas, O, I, C, S, clNone, D->Printing, D->FStyleElements);
  } else if (F.Left > 0) {
    // The link border (or the BORDER attribute) around the picture, in the text's colour.
    const TColor C = FO && FO->TheFont ? FO->TheFont->Color : clBlack;
    const TRect I{O.Left + F.Left, O.Top + F.Top, O.Right - F.Right, O.Bottom - F.Bottom};
    DrawBorder(Canvas, O, I, htColors(C, C, C, C), htStyles(bssSolid, bssSolid, bssSolid, bssSolid), clNone,
               D->Printing, D->FStyleElements);
  }
  // The focus rectangle is left out of copies, such as a print copy, and drawn only when the
  // FocusRectShown callback is set and says yes.
  if (FocusRectShown && !D->IsCopy && FocusRectShown()) {
    Canvas.SetBrush(TBrush{clWhite, bsSolid});
    Canvas.DrawFocusRect(TRect{X - 2, Y - 2, O.Right + 2, O.Bottom + 2});
  }
}

// Only an object still showing the default takes the arrival; any other ends the use it was
// handed. The answer is true when the picture's size can change the layout, which asks the
// document to reformat.
bool TImageObj::InsertImage(ThtImage* Image, bool Error) {
  if (FImage != &DefImage()) {
    if (Image) Image->EndUse();
    return false;
  }
  Missing = false;
  if (Error || !Image) {
    if (Image) Image->EndUse();
    FImage = &ErrorImage();
  } else {
    UsePicture(Image, true);
  }
  if (FDocument && FDocument->OnInvalidate) FDocument->OnInvalidate();
  return !ClientSizeKnown;
}

// The new picture is decoded for this object alone and kept in FOwnCopy with OrigImage null, so no
// use is ever ended on it. When decoding fails or gives nothing, the old picture stays.
bool TImageObj::ReplaceImage(std::span<const uint8_t> Data) {
  ThtImageTransparency Tr = itrNone;
  std::unique_ptr<ThtImage> New;
  try {
    New = LoadImageFromStream(Data, Tr);
  } catch (const std::exception&) {
    return false;
  }
  if (!New) return false;
  Transparent = Tr;
  ReleasePicture();
  // A pending request is withdrawn, so ServeMissing never calls this object for the old name.
  if (Missing && FDocument)
    std::erase_if(FDocument->MissingImages,
                  [this](const ThtDocument::TMissingImage& M) { return M.Requester == this; });
  Missing = false;
  FOwnCopy = std::move(New);
  FImage = FOwnCopy.get();
  if (FImage->IsAnimated()) Animate();
  if (FDocument && FDocument->OnInvalidate) FDocument->OnInvalidate();
  return true;
}

// Acts only for an ACTIVE picture that is an animated GIF. A two-frame GIF shows frame 2 while
// hovered. A three-frame GIF shows frame 3 when over and pressed, otherwise frame 2. A longer GIF
// runs its animation while hovered.
void TImageObj::SetHover(ThtHover Value) {
  if (Value == FHover || !FHoverImage || !FImage || !FImage->IsAnimated()) return;
  auto* G = dynamic_cast<ThtGifImage*>(FImage);
  if (!G) return;
  TGIFImage& Gif = G->Gif();
  if (Value != hvOff) {
    if (Gif.NumFrames() == 2)
      Gif.SetCurrentFrame(2);
    else if (Gif.NumFrames() == 3)
      Gif.SetCurrentFrame(Value == hvOverDown ? 3 : 2);
    else if (FAnimation && FDocument) {
      FAnimation->StartAnimation();
      FDocument->AniList.push_back(FAnimation.get());
    }
  } else {
    // Hover off stops the animation, returns a GIF of at most three frames to frame 1, and takes
    // the animation off AniList.
    G->SetAnimate(false, NowMs());
    if (Gif.NumFrames() <= 3) Gif.SetCurrentFrame(1);
    if (FAnimation && FDocument) std::erase(FDocument->AniList, FAnimation.get());
  }
  FHover = Value;
  if (FDocument && FDocument->OnInvalidate) FDocument->OnInvalidate();
}

}  // namespace quillon
