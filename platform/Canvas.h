// TCanvas: the drawing surface the engine measures and paints through (the screen, an off-screen
// bitmap, a recorded page, a printer page).
//
// The text rules live here, not in the backends: a backend only reports one whole-pixel advance
// per character and draws glyphs at the x positions it is given. So extra character spacing,
// justification, alignment and opaque backgrounds behave the same on every backend, and a run's
// measured width is exactly the width it is drawn with.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Graphics.h"
#include "platform/Region.h"

namespace quillon {

// A font as the platform made it. Immutable once made; shared by every canvas that selects it.
class TPlatformFont {
 public:
  virtual ~TPlatformFont() = default;
  virtual const TTextMetric& Metrics() const = 0;
  // One whole-pixel advance per UTF-16 unit of Text into Out[0..Text.size()). The second unit of a
  // surrogate pair gets 0. No kerning: the advance of a character never depends on its neighbours.
  virtual void Advances(ThtStringView Text, int* Out) const = 0;
  // The running widths of Text into Out[0..Text.size()): Out[I] is the sum of the advances of
  // Text[0..I]. True when every advance is at least 0 and no width passes SmallWidthLimit; false,
  // with Out left undefined, otherwise. Fonts may answer it in one pass of their own.
  virtual bool RunningWidths(ThtStringView Text, int* Out) const;
  static constexpr int SmallWidthLimit = INT32_MAX / 4;

 protected:
  // One step of RunningWidths: advance A added to the running width W, which goes to Out; false
  // where A is below 0 or W passes SmallWidthLimit.
  static bool AddRunning(int A, int64_t& W, int& Out) {
    if (A < 0) return false;
    W += A;
    if (W > SmallWidthLimit) return false;
    Out = int(W);
    return true;
  }
};

// Text alignment flags: horizontal (left, right, centre) or'ed with vertical (top, bottom, baseline).
enum : int {
  TA_LEFT = 0,
  TA_TOP = 0,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_BOTTOM = 8,
  TA_BASELINE = 24,
  TA_RTLREADING = 256
};
enum TBkMode { bkTransparent = 1, bkOpaque = 2 };
// ExtTextOut options.
enum : int { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
// DrawText flags.
enum : unsigned {
  DT_LEFT = 0,
  DT_CENTER = 1,
  DT_RIGHT = 2,
  DT_VCENTER = 4,
  DT_BOTTOM = 8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800
};
// How a bitmap's pixels combine with the destination's.
enum TRasterOp { ropCopy, ropAnd, ropOr, ropXor };
// Stretching: nearest pixel (colour-on-colour) or smoothed (halftone).
enum TStretchMode { smColorOnColor, smHalftone };

class TCanvas {
 public:
  TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  virtual ~TCanvas();

  // ---- Device
  // Pixels per inch of the device (the screen's for screen canvases, the printer's for pages).
  virtual int PixelsPerInch() const = 0;
  // Bits per pixel times planes: 1 for monochrome devices.
  virtual int BitsPerPixel() const = 0;
  // The device's drawable area in device pixels.
  virtual TRect DeviceBounds() const = 0;

  // ---- Font and text
  void SetFont(const TFontDesc& F);
  // The same, from the parts of a description: text switches fonts at every run, and this makes
  // no description to do it.
  void SetFont(const ThtString& Name, int Height, TFontStyles Style, int CharSet, TColor Color);
  const TFontDesc& Font() const { return FFont; }
  void SetFontColor(TColor C) { FFont.Color = C; }
  const TPlatformFont& PlatformFont();
  TTextMetric GetTextMetrics() { return PlatformFont().Metrics(); }
  void SetTextAlign(int Align) { FTextAlign = Align; }
  int TextAlign() const { return FTextAlign; }
  void SetBkMode(TBkMode M) { FBkMode = M; }
  TBkMode BkMode() const { return FBkMode; }
  // Spreads Extra pixels over the next BreakCount break characters (space and no-break space) that
  // are drawn, carrying the distribution across calls until it is set again; (0, 0) ends it.
  // Measuring sees the same distribution without using it up.
  void SetTextJustification(int Extra, int BreakCount);
  // Pixels added after every character, measured and drawn.
  void SetTextCharacterExtra(int Extra) { FCharExtra = Extra; }
  int TextCharacterExtra() const { return FCharExtra; }

  // Width of the run and the font's height.
  TSize TextExtent(ThtStringView Text);
  int TextWidth(ThtStringView Text) { return TextExtent(Text).cx; }
  // How many leading characters fit in MaxWidth. Extents, when given, must hold Text.size() values
  // and receives the running width after each character (of all of them, not only those that fit).
  // Small, when given, says whether every advance was at least 0 and no running width passed
  // TPlatformFont::SmallWidthLimit: the widths then rise to the last, each of them exact.
  int TextFit(ThtStringView Text, int MaxWidth, int* Extents = nullptr, bool* Small = nullptr);
  // Each character's advance, the steps of TextFit's running widths; Adv holds Text.size() values.
  void CharAdvances(ThtStringView Text, int* Adv) { Advances(Text, Adv, false); }
  // Draws at (X, Y) as the text alignment says, with a filled background when the mode is opaque.
  void TextOut(int X, int Y, ThtStringView Text);
  // As TextOut; ETO_OPAQUE fills R with the background colour instead of the character cells,
  // ETO_CLIPPED clips the text to R.
  void ExtTextOut(int X, int Y, int Options, const TRect* R, ThtStringView Text);
  // Text in a rectangle, word-wrapped with DT_WORDBREAK; with DT_CALCRECT nothing is drawn and R
  // gets the size the text needs. Returns the text's height.
  int DrawText(ThtStringView Text, TRect& R, unsigned Flags);
  // Text clipped to R, opaque unless the brush is clear; with right-to-left reading order the text
  // is placed to the right of X.
  void htTextRect(const TRect& R, int X, int Y, ThtStringView Text);

  // ---- Pen, brush and shapes
  void SetPen(const TPen& P) { FPen = P; }
  const TPen& Pen() const { return FPen; }
  // The brush is also the background of opaque text; a clear brush makes text transparent.
  void SetBrush(const TBrush& B);
  const TBrush& Brush() const { return FBrush; }
  // With the brush (nothing when it is clear).
  void FillRect(const TRect& R);
  // Filled with the brush, outlined inside R with the pen.
  void Rectangle(const TRect& R);
  void MoveTo(int X, int Y) { FPenPos = TPoint{X, Y}; }
  void LineTo(int X, int Y);
  TPoint PenPos() const { return FPenPos; }
  // The ellipse inscribed in R, filled with the brush and outlined with the pen.
  void Ellipse(const TRect& R);
  // The part of the ellipse inscribed in R from the ray towards Start counter-clockwise to the ray
  // towards End, with the pen.
  void Arc(const TRect& R, TPoint Start, TPoint End);
  void Polygon(const std::vector<TPoint>& Points);
  void Polyline(const std::vector<TPoint>& Points);
  void DrawFocusRect(const TRect& R);
  void FillRegion(const TRegion& R, TColor C);
  // Strokes the path through Points with Pen: one figure whose segments meet with the pen's joins,
  // the pattern running on across the corners. Closed adds the segment back to the first point and
  // joins there instead of ending with caps. Nothing for fewer than two points, a width below 1, a
  // clear pen or no colour.
  void StrokePath(const std::vector<TPoint>& Points, bool Closed, const TGeometricPen& Pen);

  // ---- Clipping. Regions are in device pixels; rectangles in logical units.
  void SelectClipRegion(const TRegion* R);
  void IntersectClipRect(const TRect& R);
  void ExcludeClipRect(const TRect& R);
  bool HasClip() const { return FClip.has_value(); }
  // The clip region in device pixels (the empty region when there is none).
  const TRegion& ClipRegion() const;
  // The bounds of what can be drawn, in logical units.
  TRect ClipBox() const;

  // ---- Mapping of logical units to device pixels
  void SetWindowOrg(TPoint P);
  TPoint WindowOrg() const { return FWindowOrg; }
  // ViewportExt device pixels show WindowExt logical units (printing scales this way).
  void SetMapping(TSize WindowExt, TSize ViewportExt);
  TSize WindowExt() const { return FWindowExt; }
  TSize ViewportExt() const { return FViewportExt; }
  TRect LPtoDP(const TRect& R) const;
  TRect DPtoLP(const TRect& R) const;

  // ---- Bitmaps and metafiles
  void SetStretchMode(TStretchMode M) { FStretchMode = M; }
  TStretchMode StretchMode() const { return FStretchMode; }
  void StretchDraw(const TRect& Dest, const TBitmap& Src, const TRect& SrcRect, TRasterOp Op = ropCopy);
  void Draw(int X, int Y, const TBitmap& Src);
  // Src where Mask is black; the destination where Mask is white.
  void DrawMasked(const TRect& Dest, const TBitmap& Src, const TRect& SrcRect, const TBitmap& Mask);
  void PlayMetafile(const TMetafile& M, const TRect& Dest);

 protected:
  // ---- What a backend supplies. Colours arrive as plain RGB; coordinates are logical.
  virtual std::shared_ptr<const TPlatformFont> ResolveFont(const TFontDesc& F) = 0;
  virtual void DoFillRect(const TRect& R, TColor C) = 0;
  // Either of Fill and Outline may be null.
  virtual void DoPolygon(const std::vector<TPoint>& Points, const TBrush* Fill, const TPen* Outline) = 0;
  virtual void DoEllipse(const TRect& R, const TBrush* Fill, const TPen* Outline) = 0;
  virtual void DoArc(const TRect& R, TPoint Start, TPoint End, const TPen& Pen) = 0;
  virtual void DoPolyline(const std::vector<TPoint>& Points, const TPen& Pen) = 0;
  // At least two points; Pen.Width >= 1 and Pen.Style is not psClear.
  virtual void DoStrokePath(const std::vector<TPoint>& Points, bool Closed, const TGeometricPen& Pen) = 0;
  virtual void DoFocusRect(const TRect& R) = 0;
  // R is in device pixels.
  virtual void DoFillRegion(const TRegion& R, TColor C) = 0;
  // The glyphs of Text with the left edge of character i at Xs[i] and the baseline at Baseline.
  virtual void DoDrawText(const TPlatformFont& Font, const TFontDesc& Desc, int Baseline, ThtStringView Text,
                          const int* Xs, TColor C) = 0;
  virtual void DoStretchDraw(const TRect& Dest, const TBitmap& Src, const TRect& SrcRect, TRasterOp Op) = 0;
  virtual void DoDrawMasked(const TRect& Dest, const TBitmap& Src, const TRect& SrcRect, const TBitmap& Mask) = 0;
  virtual void DoPlayMetafile(const TMetafile& M, const TRect& Dest) = 0;
  // The clip changed; R (device pixels) or null for none.
  virtual void ApplyClip(const TRegion* R) = 0;
  // The window origin or extents changed.
  virtual void ApplyMapping() = 0;

  // The background colour of opaque text.
  TColor BkColor() const { return ColorToRGB(FBrush.Color); }

 private:
  // Text.size() advances into Adv.
  void Advances(ThtStringView Text, int* Adv, bool UseUpBreaks);
  // Room for N values, kept between calls so that measuring does not allocate.
  int* Scratch(size_t N);
  void DrawRun(int X, int Y, ThtStringView Text, bool FillCells);
  void SetClip(std::optional<TRegion> R);

  TFontDesc FFont;
  // The face of FFont, once resolved: one held by FRecentFonts, no count of its own to keep.
  const TPlatformFont* FPlatformFont = nullptr;
  // The faces resolved last: text goes back and forth between a few fonts, and the backend finds a
  // font by its name.
  std::array<std::pair<TFontDesc, std::shared_ptr<const TPlatformFont>>, 8> FRecentFonts;
  size_t FNextRecent = 0;
  std::vector<int> FScratch;
  int FTextAlign = TA_LEFT | TA_TOP;
  TBkMode FBkMode = bkOpaque;
  int FJustExtra = 0, FJustCount = 0, FJustUsed = 0;
  int FCharExtra = 0;
  TPen FPen;
  TBrush FBrush;
  TPoint FPenPos;
  std::optional<TRegion> FClip;
  TPoint FWindowOrg;
  TSize FWindowExt{1, 1}, FViewportExt{1, 1};
  TStretchMode FStretchMode = smColorOnColor;
};

// The circle of diameter Rad whose lower-left corner is at (X, Y), used for list bullets.
void Circle(TCanvas& ACanvas, int X, int Y, int Rad);

}  // namespace quillon
