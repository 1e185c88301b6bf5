#include "layout/ControlObj.h"

#include <algorithm>
#include <cmath>

#include "layout/Section.h"
#include "platform/Canvas.h"
#include "platform/DisplayColors.h"
#include "platform/Platform.h"
#include "style/Properties.h"

namespace quillon {

namespace {

// An attribute's text as a whole integer; Default for anything else (a number too large for 32
// bits included).
int IntAttr(const TAttribute& A, int Default) {
  const ThtString S = htTrim(A.Name);
  size_t I = 0;
  bool Neg = false;
  if (I < S.size() && (S[I] == u'-' || S[I] == u'+')) Neg = S[I++] == u'-';
  if (I == S.size()) return Default;
  int64_t V = 0;
  for (; I < S.size(); ++I) {
    if (S[I] < u'0' || S[I] > u'9') return Default;
    V = V * 10 + (S[I] - u'0');
    if (V > int64_t(INT32_MAX) + 1) return Default;
  }
  if (Neg) V = -V;
  return V < INT32_MIN || V > INT32_MAX ? Default : int(V);
}

// A name the platform takes for a component: a letter or underscore, then letters, digits and
// underscores.
bool IsComponentName(const ThtString& S) {
  if (S.empty()) return false;
  for (size_t I = 0; I < S.size(); ++I) {
    const char16_t C = S[I];
    const bool Letter = (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_';
    if (!Letter && !(I > 0 && C >= u'0' && C <= u'9')) return false;
  }
  return true;
}

// The alternative text of a printed control.
const TFontDesc AltFont{u"Arial", -11, 0, DEFAULT_CHARSET, clBlack};

template <class T>
void EraseFromBack(std::vector<T*>& List, T* Item) {
  for (size_t I = List.size(); I-- > 0;)
    if (List[I] == Item) {
      List.erase(List.begin() + std::ptrdiff_t(I));
      return;
    }
}

}  // namespace

// ---- Common base

TControlObj::TControlObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop)
    : TSizeableObj(Parent, Position, L, Prop) {
  VertAlign = aBottom;
  FFloating = aNone;
  if (FDocument) FDocument->ControlObjList.push_back(this);
}

TControlObj::~TControlObj() { Unlist(); }

void TControlObj::Unlist() {
  if (FDocument) EraseFromBack(FDocument->ControlObjList, this);
}

bool TControlObj::IsCopy() const { return FDocument && FDocument->IsCopy; }

void TControlObj::TakeProperties(const TProperties& Prop) {
  ProcessProperties(Prop);
  if (FFloating != aNone) {
    FFloating = aNone;
    VertAlign = aBottom;
  }
}

std::unique_ptr<TControl> TControlObj::MakeControl(TControlKind Kind, int DefW, int DefH) {
  TControl* Parent = IsCopy() || !FDocument ? nullptr : FDocument->PPanel;
  FWindowed = Parent != nullptr;
  std::unique_ptr<TControl> C = CurrentPlatform().CreateControl(Kind, Parent);
  const int W = std::clamp(SpecWidth > 0 && !PercentWidth ? SpecWidth : DefW, 0, MaxControlSize);
  const int H = std::clamp(SpecHeight > 0 && !PercentHeight ? SpecHeight : DefH, 0, MaxControlSize);
  // Out of sight until painted at its place.
  C->SetBounds(TRect{TControl::ParkedX, TControl::ParkedX, TControl::ParkedX + W, TControl::ParkedX + H});
  C->SetVisible(false);
  C->SetTabStop(false);
  return C;
}

void TControlObj::TakeNaturalSize() {
  const TRect B = GetControl()->Bounds();
  SetWidth = std::clamp(B.Width(), 0, MaxControlSize);
  SetHeight = std::clamp(B.Height(), 0, MaxControlSize);
}

bool TControlObj::WantsShown() const { return true; }

void TControlObj::Hide() {
  if (FWindowed) GetControl()->SetVisible(false);
}

void TControlObj::Share(TControlObj& Shown, std::weak_ptr<int> Alive) {
  FShared = &Shown;
  FSharedAlive = std::move(Alive);
  // The copy is laid out at the size the shown object has by nature (a host may have sized it).
  SetWidth = Shown.SetWidth;
  SetHeight = Shown.SetHeight;
  ClientSizeKnown = false;
}

TControl* TControlObj::StateControl() const {
  if (FShared && !FSharedAlive.expired()) return FShared->GetControl();
  return GetControl();
}

void TControlObj::DrawLogicInline(TCanvas& /*Canvas*/, TFontObj* /*FO*/, int AvailableWidth, int AvailableHeight) {
  if (ClientSizeKnown && !PercentWidth && !PercentHeight) return;
  CalcSize(AvailableWidth, AvailableHeight, SetWidth, SetHeight, true);
  // Unlike a picture, a control keeps its natural size in the dimension not asked for: a bar
  // half the page wide is not made as tall as it would be scaled.
  if (SpecWidth < 1 && !PercentWidth) FClientWidth = SetWidth;
  if (SpecHeight < 1 && !PercentHeight) FClientHeight = SetHeight;
  FClientWidth = std::min(FClientWidth, MaxControlSize);
  FClientHeight = std::min(FClientHeight, MaxControlSize);
  // A copy's control is never shown, but its picture takes the size laid out here.
  if (FClientWidth < 1 || FClientHeight < 1) return;
  TControl* C = GetControl();
  const TRect B = C->Bounds();
  C->SetBounds(TRect{B.Left, B.Top, B.Left + FClientWidth, B.Top + FClientHeight});
}

void TControlObj::DrawInline(TCanvas& Canvas, int X, int Y, int /*YBaseline*/, TFontObj* FO) {
  DrawXX = X;
  DrawYY = Y + (FDocument ? FDocument->YOff : 0);
  if (!FWindowed) {
    if (IsCopy()) PaintFrame(Canvas, X, Y, FO);
    const int OldAlign = Canvas.TextAlign();
    Canvas.SetTextAlign(TA_LEFT | TA_TOP);
    PaintPicture(Canvas, X, Y);
    Canvas.SetTextAlign(OldAlign);
    return;
  }
  ShowIt = true;
  TControl* C = GetControl();
  const TRect B = C->Bounds();
  // The live control sits in the window: a box moved while painting (a relative offset, a fixed
  // box) moves the canvas origin, which the control must follow.
  const TPoint O = Canvas.WindowOrg();
  const int WX = X - O.X, WY = Y - O.Y;
  if (B.Left != WX || B.Top != WY) C->SetBounds(TRect{WX, WY, WX + B.Width(), WY + B.Height()});
  C->SetVisible(WantsShown());
}

void TControlObj::PaintFrame(TCanvas& Canvas, int X, int Y, TFontObj* FO) {
  const TBrush OldBrush = Canvas.Brush();
  const TPen OldPen = Canvas.Pen();
  const TFontDesc OldFont = Canvas.Font();
  const TColor Text = FO && FO->TheFont ? FO->TheFont->Color : clBlack;
  const TColor Back = GetBackgroundColor();
  const TStyleElements SE = FDocument ? FDocument->FStyleElements : AllStyleElements;
  Canvas.SetPen(TPen{ThemedColor(Text, (SE & seFont) != 0), psSolid, 1});
  Canvas.SetBrush(Back == clNone ? TBrush{clNone, bsClear} : TBrush{ThemedColor(Back, (SE & seClient) != 0), bsSolid});
  Canvas.Rectangle(TRect{X, Y, X + FClientWidth, Y + FClientHeight});
  if (!FAlt.empty()) {
    Canvas.SetBrush(TBrush{clNone, bsClear});
    Canvas.SetFont(AltFont);
    TRect R{X + 5, Y + 5, X + FClientWidth - 5, Y + FClientHeight - 5};
    Canvas.DrawText(FAlt, R, DT_WORDBREAK | DT_NOPREFIX);
  }
  Canvas.SetBrush(OldBrush);
  Canvas.SetPen(OldPen);
  Canvas.SetFont(OldFont);
}

void TControlObj::PaintPicture(TCanvas& Canvas, int X, int Y) {
  // The own control, sized as laid out, shows the state of the control it stands for.
  TControl& Own = *GetControl();
  TControl* State = StateControl();
  if (State && State != &Own) {
    Own.SetRange(State->Minimum(), State->Maximum());
    Own.SetPosition(State->Position());
    Own.SetMarquee(State->Marquee());
    Own.SetBarColor(State->BarColor());
  }
  if (FClientWidth < 1 || FClientHeight < 1) return;
  const TRect B = Own.Bounds();
  Own.SetBounds(TRect{B.Left, B.Top, B.Left + FClientWidth, B.Top + FClientHeight});
  Own.PaintTo(Canvas, X, Y);
}

// ---- Panels

void ThvPanel::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  // A panel not yet painted stays out of sight; painting shows it where it belongs.
  if (!Value || FControl->Bounds().Left != TControl::ParkedX) FControl->SetVisible(Value);
}

TPanelObj::TPanelObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop, bool ObjectTag)
    : TControlObj(Parent, Position, L, Prop) {
  Panel = std::make_unique<ThvPanel>(MakeControl(ctPanel, 30, 20));
  TControl& C = Panel->Control();
  C.SetColor(FColor);
  C.SetBorder(true);
  if (L)
    for (int I = 0; I < L->Count(); ++I) {
      const TAttribute& A = (*L)[I];
      switch (A.Which) {
        case AltSy:
          FAlt = A.Name;
          Title = A.Name;
          break;
        case BorderSy:
          NoBorder = A.Value == 0;
          BorderWidth = std::clamp(A.Value, 0, 10);
          break;
        case NameSy:
          FName = A.Name;
          if (IsComponentName(htTrim(A.Name))) Panel->Name = htTrim(A.Name);
          break;
        case SrcSy: FSource = A.Name; break;
        case TypeSy: FType = A.Name; break;
        default: break;
      }
    }
  C.SetBorder(!NoBorder);
  if (!ObjectTag && FDocument && !IsCopy() && FDocument->PanelEvents.PanelCreateEvent)
    FDocument->PanelEvents.PanelCreateEvent(FName, FType, FSource, Panel.get());
  TakeNaturalSize();
  if (FDocument) FDocument->PanelList.push_back(this);
}

TPanelObj::~TPanelObj() {
  if (FDocument) {
    EraseFromBack(FDocument->PanelList, this);
    if (TellDestroy && !IsCopy() && FDocument->PanelEvents.PanelDestroyEvent)
      FDocument->PanelEvents.PanelDestroyEvent(Panel.get());
  }
  Panel.reset();
}

const TPanelObj* TPanelObj::OPanel() const {
  return FShared && !FSharedAlive.expired() ? static_cast<const TPanelObj*>(FShared) : nullptr;
}

void TPanelObj::PaintPicture(TCanvas& Canvas, int X, int Y) {
  if (!IsCopy()) {
    // A document without a window has no host to fill the panel: its frame stands for it.
    Panel->Control().PaintTo(Canvas, X, Y);
    return;
  }
  const TPanelObj* Source = OPanel();
  const auto& Print = FDocument->PanelEvents.PanelPrintEvent;
  if (!Source || !Source->Panel->Visible() || !Print || FClientWidth < 1 || FClientHeight < 1) return;
  std::unique_ptr<TBitmap> Bitmap = CurrentPlatform().CreateBitmap(FClientWidth, FClientHeight);
  // The host paints the shown panel at the size it has on paper, which it gets back afterwards.
  TControl& Shown = Source->Panel->Control();
  const TRect Old = Shown.Bounds();
  struct TRestore {
    TControl& C;
    TRect R;
    ~TRestore() { C.SetBounds(R); }
  } Restore{Shown, Old};
  Shown.SetBounds(TRect{Old.Left, Old.Top, Old.Left + FClientWidth, Old.Top + FClientHeight});
  Print(Source->Panel.get(), *Bitmap);
  Canvas.StretchDraw(TRect{X, Y, X + FClientWidth, Y + FClientHeight}, *Bitmap,
                     TRect{0, 0, Bitmap->Width(), Bitmap->Height()});
}

// ---- Progress bars

TProgressObj::TProgressObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop)
    : TControlObj(Parent, Position, L, Prop) {
  Progress = MakeControl(ctProgressBar, 100, 20);
  int Max = 100, Value = 0;
  bool HasValue = false;
  if (L)
    for (int I = 0; I < L->Count(); ++I) {
      const TAttribute& A = (*L)[I];
      if (A.Which == MaxSy) Max = IntAttr(A, 100);
      if (A.Which == ValueSy) {
        Value = IntAttr(A, 0);
        HasValue = true;
      }
    }
  Progress->SetRange(0, Max);
  Progress->SetPosition(Value);
  // Without a value the bar only says that something goes on.
  Progress->SetMarquee(!HasValue);
  TakeNaturalSize();
}

// ---- Meters

void ThvMeter::SetLow(double X) {
  if (X == FLow) return;
  if (X > FControl->Minimum() && X < FHigh && X < FControl->Maximum()) FLow = X;
  UpdateColor();
}

void ThvMeter::SetHigh(double X) {
  if (X == FHigh) return;
  if (X < FControl->Maximum() && X > FLow && X > FControl->Minimum()) FHigh = X;
  UpdateColor();
}

void ThvMeter::SetOptimum(double X) {
  if (X != FOptimum) FOptimum = X;
}

void ThvMeter::SetPosition(int V) {
  // The bar jumps to the value: platform bars that fill gradually only do so when moving up.
  // (Our controls keep the position within the range themselves.)
  if (V != FControl->Position()) FControl->SetPosition(V);
  UpdateColor();
}

void ThvMeter::SetLowColor(TColor C) {
  if (C == FLowColor) return;
  FLowColor = C;
  UpdateColor();
}

void ThvMeter::SetHighColor(TColor C) {
  if (C == FHighColor) return;
  FHighColor = C;
  UpdateColor();
}

void ThvMeter::UpdateColor() {
  const double P = FControl->Position();
  FControl->SetBarColor(P < FLow ? FLowColor : P <= FHigh ? MiddleColor : FHighColor);
}

TMeterObj::TMeterObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop)
    : TControlObj(Parent, Position, L, Prop) {
  Meter = std::make_unique<ThvMeter>(MakeControl(ctProgressBar, 100, 20));
  TControl& C = Meter->Control();
  C.SetRange(0, 100);
  C.SetMarquee(false);
  Meter->UpdateColor();
  // In document order: a LOW or HIGH before MIN or MAX is checked against the range so far.
  if (L)
    for (int I = 0; I < L->Count(); ++I) {
      const TAttribute& A = (*L)[I];
      switch (A.Which) {
        case HighSy: Meter->SetHigh(IntAttr(A, 100)); break;
        case LowSy: Meter->SetLow(IntAttr(A, 0)); break;
        case MaxSy: C.SetRange(C.Minimum(), IntAttr(A, 100)); break;
        case MinSy: C.SetRange(IntAttr(A, 0), C.Maximum()); break;
        case OptimumSy: Meter->SetOptimum(IntAttr(A, 50)); break;
        case ValueSy: Meter->SetPosition(IntAttr(A, 0)); break;
        default: break;
      }
    }
  Meter->UpdateColor();
  TakeNaturalSize();
}

// ---- Inline frames

TFrameObj::TFrameObj(TCellBasic* Parent, int Position, const TAttributeList* L, const TProperties* Prop)
    : TControlObj(Parent, Position, L, Prop) {
  if (L)
    for (int I = 0; I < L->Count(); ++I) {
      const TAttribute& A = (*L)[I];
      switch (A.Which) {
        case AltSy: FAlt = A.Name; break;
        case FrameBorderSy: NoBorder = A.Value == 0; break;
        case MarginHeightSy: frMarginHeight = A.Value; break;
        case MarginWidthSy: frMarginWidth = A.Value; break;
        case ScrollingSy: NoScroll = htUpperCase(htTrim(A.Name)) == u"NO"; break;
        case SrcSy: FSource = htTrim(A.Name); break;
        default: break;
      }
    }
  CreateFrame();
  UpdateFrame();
  TakeNaturalSize();
}

void TFrameObj::CreateFrame() {
  const auto& Create = FDocument ? FDocument->PanelEvents.CreateIFrameControl : nullptr;
  if (Create && !IsCopy() && FDocument->PPanel) FViewer = Create();
  const int W = std::clamp(SpecWidth > 0 && !PercentWidth ? SpecWidth : 150, 0, MaxControlSize);
  const int H = std::clamp(SpecHeight > 0 && !PercentHeight ? SpecHeight : 150, 0, MaxControlSize);
  if (FViewer) {
    // The live viewer stays out of sight: its document is painted as a picture.
    TControl& C = FViewer->Control();
    const TRect B = C.Bounds();
    if (SpecWidth > 0 && !PercentWidth) C.SetBounds(TRect{B.Left, B.Top, B.Left + W, B.Bottom});
    const TRect B2 = C.Bounds();
    if (SpecHeight > 0 && !PercentHeight) C.SetBounds(TRect{B2.Left, B2.Top, B2.Right, B2.Top + H});
    return;
  }
  FEmpty = MakeControl(ctPanel, W, H);
  FWindowed = false;
}

void TFrameObj::UpdateFrame() {
  if (!FViewer || FSource.empty()) return;
  FUrl = FDocument->ExpandName ? FDocument->ExpandName(FSource) : FSource;
  if (FUrl.empty()) return;
  try {
    FViewer->Load(FUrl);
  } catch (const std::exception&) {
    // A frame whose document cannot be read stays empty; the outer document reads on.
  }
}

const TFrameObj* TFrameObj::Source() const {
  return FShared && !FSharedAlive.expired() ? static_cast<const TFrameObj*>(FShared) : nullptr;
}

TColor TFrameObj::GetBackgroundColor() const {
  if (FViewer) return FViewer->BackgroundColor();
  const TFrameObj* S = Source();
  return S && S->FViewer ? S->FViewer->BackgroundColor() : clNone;
}

void TFrameObj::DrawInline(TCanvas& Canvas, int X, int Y, int /*YBaseline*/, TFontObj* FO) {
  DrawXX = X;
  DrawYY = Y + (FDocument ? FDocument->YOff : 0);
  TNestedViewer* V = FViewer.get();
  if (!V) {
    const TFrameObj* S = Source();
    V = S ? S->FViewer.get() : nullptr;
  }
  if (!V) {
    // Nothing to show: the frame's outline (and its alternative text) on paper.
    if (IsCopy()) PaintFrame(Canvas, X, Y, FO);
    return;
  }
  const int W = FClientWidth, H = FClientHeight;
  if (W < 1 || H < 1) return;
  // The frame's document as it is scrolled, in a picture of the frame's size.
  std::unique_ptr<TBitmap> Bitmap = CurrentPlatform().CreateBitmap(W, H);
  V->Draw(Bitmap->Canvas(), V->VScrollPosition(), std::max(V->Control().Bounds().Width(), 1), W, H);
  Canvas.StretchDraw(TRect{X, Y, X + W, Y + H}, *Bitmap, TRect{0, 0, W, H});
}

}  // namespace quillon
