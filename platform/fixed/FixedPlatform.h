// The deterministic platform: fonts measured by the formula of FixedMetrics.h, canvases that write
// every drawing call as a line of text (and rasterise the simple ones into bitmaps), and host
// services that never leave the process — timers advance when the test says so, posted calls run
// when asked, processes and documents are only recorded.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/fixed/FixedMetrics.h"

namespace quillon {

class TFixedPlatform;
class TFixedBitmap;

class TFixedFont : public TPlatformFont {
 public:
  explicit TFixedFont(const TFontDesc& F);
  const TTextMetric& Metrics() const override { return FMetrics; }
  void Advances(ThtStringView Text, int* Out) const override;
  bool RunningWidths(ThtStringView Text, int* Out) const override;

 private:
  int Advance(ThtChar C) const { return C < FLow.size() ? FLow[C] : fixedmetrics::Advance(C, FEm, FBold, FMono, FBox); }
  TTextMetric FMetrics;
  int FEm;
  bool FBold, FMono, FBox;
  // The advances of the first characters, worked out once: tests and benchmarks measure every
  // character several times.
  std::array<uint16_t, 0x800> FLow;
};

// A recording canvas: Lines() lists what was drawn, one call per line. When it draws into a bitmap,
// rectangles, regions, polygons, ellipses and bitmaps are also rasterised (text, lines and stroked
// paths are not).
class TFixedCanvas : public TCanvas {
 public:
  TFixedCanvas(TFixedPlatform& Platform, int Width, int Height, int PixelsPerInch = fixedmetrics::PixelsPerInch,
               TFixedBitmap* Target = nullptr);
  int PixelsPerInch() const override { return FPixelsPerInch; }
  int BitsPerPixel() const override;
  TRect DeviceBounds() const override { return TRect{0, 0, FWidth, FHeight}; }
  const std::vector<std::string>& Lines() const { return FLines; }
  void ClearLines() { FLines.clear(); }
  void Resize(int Width, int Height) { FWidth = Width, FHeight = Height; }

 protected:
  std::shared_ptr<const TPlatformFont> ResolveFont(const TFontDesc& F) override;
  void DoFillRect(const TRect& R, TColor C) override;
  void DoPolygon(const std::vector<TPoint>& Points, const TBrush* Fill, const TPen* Outline) override;
  void DoEllipse(const TRect& R, const TBrush* Fill, const TPen* Outline) override;
  void DoArc(const TRect& R, TPoint Start, TPoint End, const TPen& Pen) override;
  void DoPolyline(const std::vector<TPoint>& Points, const TPen& Pen) override;
  void DoStrokePath(const std::vector<TPoint>& Points, bool Closed, const TGeometricPen& Pen) override;
  void DoFocusRect(const TRect& R) override;
  void DoFillRegion(const TRegion& R, TColor C) override;
  void DoDrawText(const TPlatformFont& Font, const TFontDesc& Desc, int Baseline, ThtStringView Text, const int* Xs,
                  TColor C) override;
  void DoStretchDraw(const TRect& Dest, const TBitmap& Src, const TRect& SrcRect, TRasterOp Op) override;
  void DoDrawMasked(const TRect& Dest, const TBitmap& Src, const TRect& SrcRect, const TBitmap& Mask) override;
  void DoPlayMetafile(const TMetafile& M, const TRect& Dest) override;
  void ApplyClip(const TRegion* R) override;
  void ApplyMapping() override;

 private:
  void Add(std::string Line) { FLines.push_back(std::move(Line)); }
  // Device pixels of Shape (device coordinates) that the clip lets through get C.
  void Rasterise(const TRegion& Shape, TColor C);
  void Plot(int X, int Y, TColor C, TRasterOp Op = ropCopy);
  TRegion ToDevice(const TRegion& Logical) const;

  TFixedPlatform& FPlatform;
  int FWidth, FHeight, FPixelsPerInch;
  TFixedBitmap* FTarget;
  std::vector<std::string> FLines;
};

class TFixedBitmap : public TBitmap {
 public:
  TFixedBitmap(TFixedPlatform& Platform, int W, int H, TPixelFormat F);
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetSize(int W, int H) override;
  TPixelFormat PixelFormat() const override { return FFormat; }
  void SetPixelFormat(TPixelFormat F) override;
  TColor Pixel(int X, int Y) const override;
  void SetPixel(int X, int Y, TColor C) override;
  TCanvas& Canvas() override;
  std::unique_ptr<TBitmap> Clone() const override;

 private:
  TFixedPlatform& FPlatform;
  int FWidth = 0, FHeight = 0;
  TPixelFormat FFormat;
  std::vector<TColor> FPixels;
  std::unique_ptr<TFixedCanvas> FCanvas;
};

class TFixedMetafile : public TMetafile {
 public:
  TFixedMetafile(TFixedPlatform& Platform, int W, int H, int PixelsPerInch);
  TSize Size() const override { return TSize{FCanvas.DeviceBounds().Width(), FCanvas.DeviceBounds().Height()}; }
  TCanvas& RecordingCanvas() override { return FCanvas; }
  void EndRecording() override {}
  const std::vector<std::string>& Lines() const { return FCanvas.Lines(); }

 private:
  TFixedCanvas FCanvas;
};

class TFixedTimer : public TTimer {
 public:
  explicit TFixedTimer(TFixedPlatform& Platform);
  ~TFixedTimer() override;
  void SetInterval(int Milliseconds) override;
  int Interval() const override { return FInterval; }
  void SetEnabled(bool Enabled) override;
  bool Enabled() const override { return FEnabled; }

 private:
  friend class TFixedPlatform;
  TFixedPlatform& FPlatform;
  int FInterval = 1000;
  bool FEnabled = false;
  int64_t FDue = 0;
};

class TFixedPlatform : public TPlatform {
 public:
  TFixedPlatform();
  ~TFixedPlatform() override;

  int PixelsPerInch() const override { return FPixelsPerInch; }
  int ScreenBitsPerPixel() const override { return FScreenBits; }
  int ScreenWidth() const override { return fixedmetrics::ScreenWidth; }
  int ScreenHeight() const override { return fixedmetrics::ScreenHeight; }
  TColor SysColor(int Index) const override { return FallbackSysColor(Index); }
  std::vector<ThtString> FontFamilies() const override;
  bool IsFontInstalled(ThtStringView Family) const override;
  std::shared_ptr<const TPlatformFont> GetFont(const TFontDesc& F) override;
  TCanvas& ScreenCanvas() override { return FScreen; }
  std::unique_ptr<TBitmap> CreateBitmap(int W, int H, TPixelFormat F = pf24bit) override;
  std::unique_ptr<TMetafile> CreateMetafile(int W, int H, int PixelsPerInch) override;
  std::unique_ptr<TTimer> CreateTimer() override;
  std::unique_ptr<TControl> CreateControl(TControlKind Kind, TControl* Parent) override;
  bool DefaultPrinterMetrics(TPrinterMetrics& M) const override;
  TControl* FocusedControl() const { return FFocused; }
  void SetFocusedControl(TControl* C) { FFocused = C; }
  void PostCall(std::function<void()> Call) override { FPosted.push_back(std::move(Call)); }
  void SetClipboardText(ThtStringView Text) override;
  ThtString ClipboardText() const override { return FClipboardText; }
  void SetClipboardHtml(ThtStringView Text, const std::string& Html) override;
  void SetClipboardBitmap(const TBitmap& B) override;
  void SetSelectionText(ThtStringView Text) override { FSelectionText = ThtString(Text); }
  const ThtString& SelectionText() const { return FSelectionText; }
  bool StartDetached(const ThtString& Program, const std::vector<ThtString>& Args) override;
  bool OpenUrl(const ThtString& FileOrUrl) override;

  // ---- Test controls
  // A different resolution for scaling tests (the default is 96).
  void SetPixelsPerInch(int V) { FPixelsPerInch = V; }
  // A palette display for colour reduction tests (the default is 24 bits per pixel).
  void SetScreenBits(int Bits) { FScreenBits = Bits; }
  // Moves the clock on, firing every due timer in time order.
  void AdvanceTime(int Milliseconds);
  // Runs posted calls, including those they post, up to Limit; returns how many ran.
  int RunPostedCalls(int Limit = 100000);
  size_t PendingCalls() const { return FPosted.size(); }
  const std::string& ClipboardHtml() const { return FClipboardHtml; }
  bool ClipboardHasBitmap() const { return FClipboardBitmap; }
  // Each StartDetached as the program followed by its arguments; each OpenUrl as "open" and the target.
  const std::vector<std::vector<ThtString>>& Launches() const { return FLaunches; }
  // What StartDetached and OpenUrl answer (true unless set otherwise).
  void SetLaunchResult(bool Ok) { FLaunchResult = Ok; }
  // The printer's page: by default a US Letter sheet at 300 pixels per inch with a quarter-inch
  // unprintable edge all round. False: there is no printer.
  void SetPrinter(bool Present, const TPrinterMetrics& M = LetterAt300());
  static TPrinterMetrics LetterAt300() { return TPrinterMetrics{75, 75, 2550, 3300, 2400, 3150, 300, 300}; }

 private:
  friend class TFixedTimer;
  int FPixelsPerInch = fixedmetrics::PixelsPerInch;
  int FScreenBits = 24;
  bool FHasPrinter = true;
  TPrinterMetrics FPrinter = LetterAt300();
  std::map<std::string, std::shared_ptr<const TPlatformFont>> FFonts;
  size_t FSweepAt = MaxIdleFaces;  // the size at which faces no longer in use are dropped
  TFixedCanvas FScreen;
  std::vector<TFixedTimer*> FTimers;
  int64_t FNow = 0;
  std::deque<std::function<void()>> FPosted;
  ThtString FClipboardText, FSelectionText;
  std::string FClipboardHtml;
  bool FClipboardBitmap = false;
  std::vector<std::vector<ThtString>> FLaunches;
  bool FLaunchResult = true;
  TControl* FFocused = nullptr;
};

}  // namespace quillon
