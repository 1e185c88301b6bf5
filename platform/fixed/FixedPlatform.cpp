/*
 * Implements the deterministic backend. Fonts are measured by the fixedmetrics formulas and cached
 * by description. Canvases write each drawing call as a text line, and when they have a target
 * bitmap they also rasterise fills and images into it pixel by pixel, tested at pixel centres.
 * Bitmaps are plain colour arrays. The platform records launches, clipboard contents and printer
 * settings instead of acting on them, and its clock moves only through AdvanceTime, which fires
 * due timers in order. Timers add themselves to the platform's list when built and remove
 * themselves when destroyed.
 */
#include "platform/fixed/FixedPlatform.h"

#include <algorithm>
#include <cstdio>

#include "input/HtmlMath.h"
#include "platform/fixed/FixedControl.h"

namespace quillon {

namespace {

std::string Hex(TColor C) {
  char B[8];
  // Writes the colour as #RRGGBB, the form every log line uses.
  std::snprintf(B, sizeof B, "#%02X%02X%02X", GetRValue(C), GetGValue(C), GetBValue(C));
  return B;
}

std::string Box(const TRect& R) {
  return std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom);
}

std::string Points(const std::vector<TPoint>& P) {
  std::string S;
  for (auto& Pt : P) S += " (" + std::to_string(Pt.X) + "," + std::to_string(Pt.Y) + ")";
  return S;
}

std::string PenText(const TPen& P) {
  static const char* Styles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "clear", "insideframe"};
  return "pen " + Hex(P.Color) + "/" + std::to_string(P.Width) + "/" + Styles[P.Style];
}

// "gpen #RRGGBB/width/style/cap/join".
std::string GeometricPenText(const TGeometricPen& P) {
  static const char* Caps[] = {"round", "square", "flat"};
  static const char* Joins[] = {"round", "bevel", "miter"};
  std::string S = PenText(TPen{P.Color, P.Style, P.Width});
  return "g" + S + "/" + Caps[P.EndCap] + "/" + Joins[P.Join];
}

std::string FillText(const TBrush* B, const TPen* P) {
  std::string S;
  if (B) S += " fill " + Hex(B->Color);
  if (P) S += " " + PenText(*P);
  return S;
}

// A mono bitmap keeps black and white only.
TColor ToFormat(TColor C, TPixelFormat F) {
  // The high byte is masked off first. In a 1-bit bitmap only pure white stays white, and every
  // other colour becomes black.
  C &= 0xFFFFFF;
  return F == pf1bit ? (C == clWhite ? clWhite : clBlack) : C;
}

const std::vector<ThtString>& Families() {
  // These are the families the backend reports as installed. IsFontInstalled matches against them
  // without regard to case.
  static const std::vector<ThtString> F = {u"Arial",  u"Courier New",     u"DejaVu Sans", u"QBox",
                                           u"Symbol", u"Times New Roman", u"Verdana"};
  return F;
}

}  // namespace

// ---------------------------------------------------------------- TFixedFont

TFixedFont::TFixedFont(const TFontDesc& F)
    : FMetrics(fixedmetrics::Metrics(F.Name, F.Height, F.Style & fsBold, F.Style & fsItalic, F.CharSet)),
      FEm(fixedmetrics::EmSize(F.Height)),
      FBold(F.Style & fsBold),
      FMono(fixedmetrics::IsMonospaced(F.Name)),
      FBox(fixedmetrics::IsBoxFamily(F.Name)) {
  // The widest possible advance has to fit the 16-bit entries of the lookup table.
  static_assert(fixedmetrics::AdvanceOfUnits(MaxFontHeight, 10, true) <= 0xFFFF);
  // Advances are worked out once for every code unit the table covers, using this font's em, bold,
  // monospaced and box settings.
  for (size_t C = 0; C < FLow.size(); ++C)
    FLow[C] = uint16_t(fixedmetrics::Advance(ThtChar(C), FEm, FBold, FMono, FBox));
}

void TFixedFont::Advances(ThtStringView Text, int* Out) const {
  for (size_t I = 0; I < Text.size(); ++I) Out[I] = Advance(Text[I]);
}

bool TFixedFont::RunningWidths(ThtStringView Text, int* Out) const {
  // The running sum is 64-bit. Out[I] receives the width up to and including character I, and the
  // method returns false as soon as AddRunning refuses a step.
  int64_t W = 0;
  for (size_t I = 0; I < Text.size(); ++I)
    if (!AddRunning(Advance(Text[I]), W, Out[I])) return false;
  return true;
}

// ---------------------------------------------------------------- TFixedCanvas

TFixedCanvas::TFixedCanvas(TFixedPlatform& Platform, int Width, int Height, int PixelsPerInch, TFixedBitmap* Target)
    : FPlatform(Platform), FWidth(Width), FHeight(Height), FPixelsPerInch(PixelsPerInch), FTarget(Target) {}

// Only a 1-bit target reports 1 bit per pixel. A canvas without a target reports 24.
int TFixedCanvas::BitsPerPixel() const { return FTarget && FTarget->PixelFormat() == pf1bit ? 1 : 24; }

std::shared_ptr<const TPlatformFont> TFixedCanvas::ResolveFont(const TFontDesc& F) { return FPlatform.GetFont(F); }

// Only the window origin is applied. Logical (10, 10) with window origin (4, 0) becomes device (6,
// 10).
TRegion TFixedCanvas::ToDevice(const TRegion& Logical) const { return Logical.Offset(-WindowOrg().X, -WindowOrg().Y); }

void TFixedCanvas::Plot(int X, int Y, TColor C, TRasterOp Op) {
  // Pixels outside the target are dropped, and so are pixels outside the clip region when one is
  // set.
  if (!FTarget || X < 0 || Y < 0 || X >= FTarget->Width() || Y >= FTarget->Height()) return;
  if (HasClip() && !ClipRegion().Contains(TPoint{X, Y})) return;
  TColor D = FTarget->Pixel(X, Y);
  switch (Op) {
    case ropCopy: break;
    case ropAnd: C &= D; break;
    case ropOr: C |= D; break;
    case ropXor: C ^= D; break;
  }
  FTarget->SetPixel(X, Y, C);
}

void TFixedCanvas::Rasterise(const TRegion& Shape, TColor C) {
  if (!FTarget) return;
  // Only the region's bounds, cut to the target, are scanned, and each pixel is tested at its
  // centre through Contains.
  TRect B = IntersectRect(Shape.Bounds(), TRect{0, 0, FTarget->Width(), FTarget->Height()});
  for (int Y = B.Top; Y < B.Bottom; ++Y)
    for (int X = B.Left; X < B.Right; ++X)
      if (Shape.Contains(TPoint{X, Y})) Plot(X, Y, C);
}

void TFixedCanvas::DoFillRect(const TRect& R, TColor C) {
  Add("fillrect " + Box(R) + " " + Hex(C));
  // The rectangle goes through the full logical-to-device mapping before it is filled.
  Rasterise(TRegion::FromRect(LPtoDP(R)), C);
}

void TFixedCanvas::DoPolygon(const std::vector<TPoint>& Pts, const TBrush* Fill, const TPen* Outline) {
  Add("polygon" + Points(Pts) + FillText(Fill, Outline));
  // Only a filled polygon is rasterised. An outline is recorded in the log line but not drawn into
  // pixels.
  if (Fill) Rasterise(ToDevice(TRegion::FromPolygon(Pts)), Fill->Color);
}

void TFixedCanvas::DoEllipse(const TRect& R, const TBrush* Fill, const TPen* Outline) {
  Add("ellipse " + Box(R) + FillText(Fill, Outline));
  // An ellipse, like a polygon, is moved by the window origin only before it is filled.
  if (Fill) Rasterise(ToDevice(TRegion::FromEllipse(R)), Fill->Color);
}

void TFixedCanvas::DoArc(const TRect& R, TPoint Start, TPoint End, const TPen& Pen) {
  Add("arc " + Box(R) + " from" + Points({Start}) + " to" + Points({End}) + " " + PenText(Pen));
}

void TFixedCanvas::DoPolyline(const std::vector<TPoint>& Pts, const TPen& Pen) {
  Add("polyline" + Points(Pts) + " " + PenText(Pen));
}

// "strokepath (x,y) ... [closed] gpen ...": one line per figure, so a test sees how sides were joined.
void TFixedCanvas::DoStrokePath(const std::vector<TPoint>& Pts, bool Closed, const TGeometricPen& Pen) {
  Add("strokepath" + Points(Pts) + (Closed ? " closed " : " ") + GeometricPenText(Pen));
}

void TFixedCanvas::DoFocusRect(const TRect& R) { Add("focusrect " + Box(R)); }

void TFixedCanvas::DoFillRegion(const TRegion& R, TColor C) {
  Add("fillregion " + Box(R.Bounds()) + " " + Hex(C));
  // The region is rasterised as given, without any mapping.
  Rasterise(R, C);
}

void TFixedCanvas::DoDrawText(const TPlatformFont&, const TFontDesc& Desc, int Baseline, ThtStringView Text,
                              const int* Xs, TColor C) {
  std::string Style;
  if (Desc.Style & fsBold) Style += "b";
  if (Desc.Style & fsItalic) Style += "i";
  if (Desc.Style & fsUnderline) Style += "u";
  if (Desc.Style & fsStrikeOut) Style += "s";
  // The log line holds the first character's x, the baseline, the text, the family, the height,
  // the style letters b, i, u and s, and the colour.
  Add("text " + std::to_string(Xs[0]) + "," + std::to_string(Baseline) + " \"" + ToUtf8(Text) + "\" " +
      ToUtf8(Desc.Name) + " " + std::to_string(Desc.Height) + (Style.empty() ? "" : " " + Style) + " " + Hex(C));
}

void TFixedCanvas::DoStretchDraw(const TRect& Dest, const TBitmap& Src, const TRect& SrcRect, TRasterOp Op) {
  static const char* Ops[] = {"copy", "and", "or", "xor"};
  Add("stretch " + Box(Dest) + " from " + Box(SrcRect) + " " + Ops[Op]);
  if (!FTarget) return;
  TRect D = LPtoDP(Dest);
  // Nearest source pixel for each destination pixel's centre.
  for (int Y = D.Top; Y < D.Bottom; ++Y)
    for (int X = D.Left; X < D.Right; ++X) {
      // Each destination pixel takes the source pixel nearest its centre. Stretching 2 source
      // pixels over 4, offsets 0 to 3 map to (1, 3, 5, 7) × 2 / 8, which is 0, 0, 1 and 1. An
      // empty destination runs no loop, so nothing is divided by zero.
      int SX = SrcRect.Left + int((int64_t(X - D.Left) * 2 + 1) * SrcRect.Width() / (2 * int64_t(D.Width())));
      int SY = SrcRect.Top + int((int64_t(Y - D.Top) * 2 + 1) * SrcRect.Height() / (2 * int64_t(D.Height())));
      TColor C = Src.Pixel(SX, SY);
      // Source pixels outside the source bitmap come back as clNone and are skipped.
      if (C != clNone) Plot(X, Y, C, Op);
    }
}

void TFixedCanvas::DoDrawMasked(const TRect& Dest, const TBitmap& Src, const TRect& SrcRect, const TBitmap& Mask) {
  Add("masked " + Box(Dest) + " from " + Box(SrcRect));
  if (!FTarget) return;
  TRect D = LPtoDP(Dest);
  for (int Y = D.Top; Y < D.Bottom; ++Y)
    for (int X = D.Left; X < D.Right; ++X) {
      int SX = SrcRect.Left + int((int64_t(X - D.Left) * 2 + 1) * SrcRect.Width() / (2 * int64_t(D.Width())));
      int SY = SrcRect.Top + int((int64_t(Y - D.Top) * 2 + 1) * SrcRect.Height() / (2 * int64_t(D.Height())));
      TColor M = Mask.Pixel(SX, SY), C = Src.Pixel(SX, SY);
      // A pixel is drawn only where the mask is inside its bitmap and not white, and the source
      // pixel exists.
      if (M != clNone && (M & 0xFFFFFF) != clWhite && C != clNone) Plot(X, Y, C);
    }
}

void TFixedCanvas::DoPlayMetafile(const TMetafile& M, const TRect& Dest) {
  Add("metafile " + Box(Dest));
  // Another fixed metafile's log is copied indented under the header line. Any other metafile adds
  // only the header.
  if (auto* F = dynamic_cast<const TFixedMetafile*>(&M))
    for (auto& L : F->Lines()) Add("  " + L);
}

// Only the bounds of the clip region are logged.
void TFixedCanvas::ApplyClip(const TRegion* R) { Add(R ? "clip " + Box(R->Bounds()) : std::string("clip none")); }

void TFixedCanvas::ApplyMapping() {
  Add("mapping origin " + std::to_string(WindowOrg().X) + "," + std::to_string(WindowOrg().Y) + " window " +
      std::to_string(WindowExt().cx) + "x" + std::to_string(WindowExt().cy) + " viewport " +
      std::to_string(ViewportExt().cx) + "x" + std::to_string(ViewportExt().cy));
}

// ---------------------------------------------------------------- TFixedBitmap

TFixedBitmap::TFixedBitmap(TFixedPlatform& Platform, int W, int H, TPixelFormat F) : FPlatform(Platform), FFormat(F) {
  SetSize(W, H);
}

void TFixedBitmap::SetSize(int W, int H) {
  CheckBitmapSize(W, H);
  // The new buffer starts white, and the overlapping top-left part of the old pixels is kept.
  // Going from 3×2 to 2×4 keeps columns 0 and 1 of rows 0 and 1.
  std::vector<TColor> P(size_t(W) * size_t(H), clWhite);
  for (int Y = 0; Y < std::min(H, FHeight); ++Y)
    for (int X = 0; X < std::min(W, FWidth); ++X) P[size_t(Y) * W + X] = FPixels[size_t(Y) * FWidth + X];
  FPixels = std::move(P);
  FWidth = W;
  FHeight = H;
  // A canvas that already exists is resized so it keeps matching its bitmap.
  if (FCanvas) FCanvas->Resize(W, H);
}

void TFixedBitmap::SetPixelFormat(TPixelFormat F) {
  FFormat = F;
  // Converting existing pixels to mono cannot be undone by switching back.
  for (auto& C : FPixels) C = ToFormat(C, F);
}

TColor TFixedBitmap::Pixel(int X, int Y) const {
  // Reads outside the bitmap return clNone, which the drawing routines treat as no pixel.
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return clNone;
  return FPixels[size_t(Y) * FWidth + X];
}

void TFixedBitmap::SetPixel(int X, int Y, TColor C) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  FPixels[size_t(Y) * FWidth + X] = ToFormat(ColorToRGB(C), FFormat);
}

TCanvas& TFixedBitmap::Canvas() {
  // The canvas is created on first use with this bitmap as its target, so its fills and images
  // change these pixels.
  if (!FCanvas) FCanvas = std::make_unique<TFixedCanvas>(FPlatform, FWidth, FHeight, FPlatform.PixelsPerInch(), this);
  return *FCanvas;
}

std::unique_ptr<TBitmap> TFixedBitmap::Clone() const {
  // The copy is built empty and then given the size and pixels directly. It has no canvas until
  // one is asked for.
  auto B = std::make_unique<TFixedBitmap>(FPlatform, 0, 0, FFormat);
  B->FWidth = FWidth;
  B->FHeight = FHeight;
  B->FPixels = FPixels;
  return B;
}

// ---------------------------------------------------------------- TFixedMetafile, TFixedTimer

TFixedMetafile::TFixedMetafile(TFixedPlatform& Platform, int W, int H, int PixelsPerInch)
    : FCanvas(Platform, std::max(W, 0), std::max(H, 0), PixelsPerInch) {}

// Registering here is what lets AdvanceTime find the timer. The destructor removes it again, so
// the list never holds a destroyed timer.
TFixedTimer::TFixedTimer(TFixedPlatform& Platform) : FPlatform(Platform) { FPlatform.FTimers.push_back(this); }

TFixedTimer::~TFixedTimer() { std::erase(FPlatform.FTimers, this); }

void TFixedTimer::SetInterval(int Milliseconds) {
  FInterval = std::max(Milliseconds, 0);
  // Setting the interval restarts the countdown from the current clock.
  FDue = FPlatform.FNow + FInterval;
}

void TFixedTimer::SetEnabled(bool Enabled) {
  // Only switching from off to on restarts the countdown. Enabling a running timer keeps its due
  // time.
  if (Enabled && !FEnabled) FDue = FPlatform.FNow + FInterval;
  FEnabled = Enabled;
}

// ---------------------------------------------------------------- TFixedPlatform

TFixedPlatform::TFixedPlatform() : FScreen(*this, fixedmetrics::ScreenWidth, fixedmetrics::ScreenHeight) {}

TFixedPlatform::~TFixedPlatform() = default;

std::vector<ThtString> TFixedPlatform::FontFamilies() const { return Families(); }

bool TFixedPlatform::IsFontInstalled(ThtStringView Family) const {
  ThtString L = htLowerCase(Family);
  for (auto& F : Families())
    if (htLowerCase(F) == L) return true;
  return false;
}

std::shared_ptr<const TPlatformFont> TFixedPlatform::GetFont(const TFontDesc& F) {
  // The cache key combines the name in lower case, the height, the style and the character set, so
  // names differing only in case share one font.
  std::string Key = ToUtf8(htLowerCase(F.Name)) + "|" + std::to_string(F.Height) + "|" + std::to_string(F.Style) + "|" +
                    std::to_string(F.CharSet);
  auto It = FFonts.find(Key);
  if (It != FFonts.end()) return It->second;
  // Before a new font is added, the cache goes through DropIdleFaces with the sweep state
  // FSweepAt.
  DropIdleFaces(FFonts, FSweepAt);
  return FFonts.emplace(std::move(Key), std::make_shared<TFixedFont>(F)).first->second;
}

std::unique_ptr<TBitmap> TFixedPlatform::CreateBitmap(int W, int H, TPixelFormat F) {
  return std::make_unique<TFixedBitmap>(*this, W, H, F);
}

std::unique_ptr<TMetafile> TFixedPlatform::CreateMetafile(int W, int H, int PixelsPerInch) {
  return std::make_unique<TFixedMetafile>(*this, W, H, PixelsPerInch);
}

bool TFixedPlatform::DefaultPrinterMetrics(TPrinterMetrics& M) const {
  // Without a printer, M is left unchanged.
  if (FHasPrinter) M = FPrinter;
  return FHasPrinter;
}

void TFixedPlatform::SetPrinter(bool Present, const TPrinterMetrics& M) {
  FHasPrinter = Present;
  FPrinter = M;
}

std::unique_ptr<TTimer> TFixedPlatform::CreateTimer() { return std::make_unique<TFixedTimer>(*this); }

std::unique_ptr<TControl> TFixedPlatform::CreateControl(TControlKind Kind, TControl* Parent) {
  return std::make_unique<TFixedControl>(*this, Kind, Parent);
}

void TFixedPlatform::SetClipboardText(ThtStringView Text) {
  // Each clipboard setter replaces every format. Text clears any HTML and bitmap.
  FClipboardText = ThtString(Text);
  FClipboardHtml.clear();
  FClipboardBitmap = false;
}

void TFixedPlatform::SetClipboardHtml(ThtStringView Text, const std::string& Html) {
  FClipboardText = ThtString(Text);
  FClipboardHtml = Html;
  FClipboardBitmap = false;
}

void TFixedPlatform::SetClipboardBitmap(const TBitmap&) {
  FClipboardText.clear();
  FClipboardHtml.clear();
  FClipboardBitmap = true;
}

bool TFixedPlatform::StartDetached(const ThtString& Program, const std::vector<ThtString>& Args) {
  std::vector<ThtString> L{Program};
  L.insert(L.end(), Args.begin(), Args.end());
  // Each launch is recorded as the program followed by its arguments. The result is whatever
  // FLaunchResult holds, so tests can choose success or failure.
  FLaunches.push_back(std::move(L));
  return FLaunchResult;
}

bool TFixedPlatform::OpenUrl(const ThtString& FileOrUrl) {
  // A document launch is recorded as "open" followed by the path.
  FLaunches.push_back({u"open", FileOrUrl});
  return FLaunchResult;
}

void TFixedPlatform::AdvanceTime(int Milliseconds) {
  // Negative steps count as 0. From clock 0, a timer with interval 100 (due at 100) fires at 100
  // and at 200 when advanced by 250. The clock then reads 250 and the next due time is 300.
  int64_t Target = FNow + std::max(Milliseconds, 0);
  for (;;) {
    TFixedTimer* Next = nullptr;
    for (auto* T : FTimers)
      if (T->FEnabled && T->FInterval > 0 && T->FDue <= Target && (!Next || T->FDue < Next->FDue)) Next = T;
    if (!Next) break;
    // The clock is set to the due time before the callback runs, so the callback sees the moment
    // it fired.
    FNow = Next->FDue;
    Next->FDue += Next->FInterval;
    if (Next->FOnTimer) Next->FOnTimer();  // may delete or re-arm timers; the search starts afresh
  }
  FNow = Target;
}

int TFixedPlatform::RunPostedCalls(int Limit) {
  int N = 0;
  // Calls run first in, first out, up to Limit. Calls posted while these run join the queue and
  // may run within the same limit.
  while (!FPosted.empty() && N < Limit) {
    auto Call = std::move(FPosted.front());
    FPosted.pop_front();
    // An empty call is removed and counted, but nothing is run for it.
    if (Call) Call();
    ++N;
  }
  return N;
}

}  // namespace quillon
