// The Qt 6 canvas and fonts. Glyphs are placed one by one at the whole-pixel positions the engine
// computed, so what is drawn is exactly as wide as what was measured.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRawFont>
#include <QTransform>
#include <array>
#include <memory>

#include "platform/Canvas.h"

class QImage;

namespace quillon {

class TQtPlatform;

class TQtFont : public TPlatformFont {
 public:
  explicit TQtFont(const TFontDesc& F);
  const TTextMetric& Metrics() const override { return FMetrics; }
  void Advances(ThtStringView Text, int* Out) const override;
  bool RunningWidths(ThtStringView Text, int* Out) const override;
  const QFont& Font() const { return FFont; }
  const QRawFont& Raw() const { return FRaw; }
  // Whether the font's own face has a glyph for C (others come from fallback faces).
  bool HasGlyph(char16_t C) const;

 private:
  int CharAdvance(char16_t C) const;
  // The advance of C as measured before, or -1: Latin in FLatin, the rest of the Basic
  // Multilingual Plane in pages of 256 made as they are first needed. Surrogates have none, so
  // that a pair is never read as two characters.
  using TAdvancePage = std::array<int, 256>;
  int KnownAdvance(char16_t C) const {
    if (C < 256) return FLatin[C];
    const TAdvancePage* Page = FPages[C >> 8].get();
    return Page ? (*Page)[C & 255] : -1;
  }
  // Measures C (not a surrogate) once and keeps it.
  int MeasureAndKeep(char16_t C) const;
  QFont FFont;
  QRawFont FRaw;
  TTextMetric FMetrics;
  mutable std::array<int, 256> FLatin;
  mutable std::array<std::unique_ptr<TAdvancePage>, 256> FPages;
};

class TQtCanvas : public TCanvas {
 public:
  // Paints with Painter, already active on its device (a widget's paint event, a printer page);
  // its transformation at this moment is the device mapping everything else is added to.
  TQtCanvas(TQtPlatform& Platform, QPainter& Painter);
  // Opens its own painter on Device (an image, a picture); Size is the drawable area.
  TQtCanvas(TQtPlatform& Platform, QPaintDevice* Device, QSize Size);
  // Measures only; drawing is discarded.
  explicit TQtCanvas(TQtPlatform& Platform);
  ~TQtCanvas() override;

  int PixelsPerInch() const override;
  int BitsPerPixel() const override;
  TRect DeviceBounds() const override;
  // Ends the canvas's own painter (before its device changes or is read as a whole).
  void End();
  QPainter* Painter() { return FPainter; }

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
  void SetPenAndBrush(const TBrush* Fill, const TPen* Outline);

  TQtPlatform& FPlatform;
  std::unique_ptr<QPainter> FOwnPainter;
  QPainter* FPainter = nullptr;
  QPaintDevice* FDevice = nullptr;
  QSize FSize;
  QTransform FBase;
};

QColor ToQColor(TColor C);
// The pixels of any bitmap as an image.
QImage ToQImage(const TBitmap& B);

}  // namespace quillon
