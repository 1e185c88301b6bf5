/*
 * Translates the engine's drawing calls into QPainter calls and measures fonts through Qt's raw
 * font data. TQtFont turns a font description into a Qt font and keeps each measured advance in a
 * table for Latin characters and in lazily made pages of 256 for the rest. TQtCanvas draws through
 * a painter it either borrows, owns on a device, or lacks altogether, in which case every drawing
 * call does nothing. Clips and region fills are given in device coordinates and so use FBase,
 * while ApplyMapping puts the window-to-viewport mapping in front of FBase. End releases the
 * painter; after it, drawing calls are ignored.
 */
#include "platform/qt/QtCanvas.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPicture>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/qt/QtPlatform.h"

namespace quillon {

namespace {

// Either half of a UTF-16 surrogate pair; a half alone has no glyph or stored advance.
bool IsSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDFFF; }

// Any style not listed, solid included, draws a solid line; the width is at least 1 even when the
// pen asks for 0.
QPen ToQPen(const TPen& P) {
  Qt::PenStyle S = Qt::SolidLine;
  switch (P.Style) {
    case psDash: S = Qt::DashLine; break;
    case psDot: S = Qt::DotLine; break;
    case psDashDot: S = Qt::DashDotLine; break;
    case psDashDotDot: S = Qt::DashDotDotLine; break;
    case psClear: S = Qt::NoPen; break;
    default: break;
  }
  QPen Q(ToQColor(P.Color), std::max(P.Width, 1), S, Qt::SquareCap, Qt::MiterJoin);
  return Q;
}

// Patterns in units of the pen width, chosen with the caps in mind: a square or round cap adds half
// a width at each end of a dash, so dashes come out 3 widths long with 2 between and dots 1 across
// with 1 between. Qt draws nothing for a dash of length 0, hence the tiny one of a capped dot.
QPen ToQGeometricPen(const TGeometricPen& P) {
  // Worked numbers: with a round or square cap, Dash=2 and Space=3, so the caps' extra half width
  // at each end makes a visible 3 with 2 between; Dot is 1/64 and DotSpace just under 2. With a
  // flat cap, Dash=3, Space=2, Dot=1 and DotSpace=1.
  Qt::PenCapStyle Cap = P.EndCap == pecRound ? Qt::RoundCap : (P.EndCap == pecSquare ? Qt::SquareCap : Qt::FlatCap);
  Qt::PenJoinStyle Join = P.Join == pjRound ? Qt::RoundJoin : (P.Join == pjBevel ? Qt::BevelJoin : Qt::MiterJoin);
  QPen Q(QBrush(ToQColor(P.Color)), P.Width, Qt::SolidLine, Cap, Join);
  const double Caps = P.EndCap == pecFlat ? 0 : 1;
  const double Dash = 3 - Caps, Dot = std::max(1 - Caps, 1.0 / 64), Space = 2 + Caps, DotSpace = 2 - Dot;
  switch (P.Style) {
    case psDash: Q.setDashPattern({Dash, Space}); break;
    case psDot: Q.setDashPattern({Dot, DotSpace}); break;
    case psDashDot: Q.setDashPattern({Dash, Space, Dot, Space}); break;
    case psDashDotDot: Q.setDashPattern({Dash, Space, Dot, Space, Dot, Space}); break;
    default: break;
  }
  return Q;
}

QPolygon ToQPolygon(const std::vector<TPoint>& Points) {
  QPolygon Q;
  for (auto& P : Points) Q << QPoint(P.X, P.Y);
  return Q;
}

// Combined regions are built by recursing into both operands, so nesting can be any depth.
QRegion ToQRegion(const TRegion& R) {
  const TRect& B = R.ShapeRect();
  switch (R.Shape()) {
    case rsEmpty: return QRegion();
    case rsRect: return QRegion(B.Left, B.Top, B.Width(), B.Height());
    case rsEllipse: return QRegion(B.Left, B.Top, B.Width(), B.Height(), QRegion::Ellipse);
    case rsPolygon:
      return QRegion(ToQPolygon(R.Points()), R.FillMode() == pfmWinding ? Qt::WindingFill : Qt::OddEvenFill);
    case rsCombined: {
      QRegion A = ToQRegion(R.Left()), C = ToQRegion(R.Right());
      switch (R.Op()) {
        case rgnAnd: return A.intersected(C);
        case rgnOr: return A.united(C);
        case rgnDiff: return A.subtracted(C);
        case rgnXor: return A.xored(C);
      }
    }
  }
  // Reached for a shape or operator the switches do not list: nothing is covered.
  return QRegion();
}

// Degrees, counter-clockwise from three o'clock, of the ray from the centre of R through P.
double AngleOf(const TRect& R, TPoint P) {
  // Y is negated because device Y grows downward: a point straight above the centre gives 90.
  double CX = R.Left + R.Width() / 2.0, CY = R.Top + R.Height() / 2.0;
  return std::atan2(-(P.Y - CY), P.X - CX) * 180 / M_PI;
}

}  // namespace

QColor ToQColor(TColor C) { return QColor(GetRValue(C), GetGValue(C), GetBValue(C)); }

// Qt bitmaps hand over their image; any other bitmap is copied one pixel at a time into a 32-bit
// RGB image.
QImage ToQImage(const TBitmap& B) {
  if (auto* Q = dynamic_cast<const TQtBitmap*>(&B)) return Q->Image();
  QImage I(B.Width(), B.Height(), QImage::Format_RGB32);
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) I.setPixelColor(X, Y, ToQColor(B.Pixel(X, Y)));
  return I;
}

// ---------------------------------------------------------------- TQtFont

TQtFont::TQtFont(const TFontDesc& F) {
  // -1 marks a character not yet measured; KnownAdvance answers negative for these.
  FLatin.fill(-1);
  if (!F.Name.empty()) FFont.setFamily(QString::fromStdU16String(F.Name));
  FFont.setKerning(false);  // advances must not depend on neighbours
  FFont.setBold(F.Style & fsBold);
  FFont.setItalic(F.Style & fsItalic);
  // Negative heights are em sizes in pixels, positive ones cell heights (ascent plus descent), and
  // 0 gives a 16-pixel em.
  int H = std::clamp(F.Height, -MaxFontHeight, MaxFontHeight);
  int Em = H < 0 ? -H : (H > 0 ? H : 16);
  FFont.setPixelSize(std::max(Em, 1));
  if (H > 0) {
    // A cell height: scale the em so that ascent plus descent comes out as asked.
    QFontMetrics M(FFont);
    int Cell = M.ascent() + M.descent();
    // The em is scaled by asked height over measured cell: asked 20, cell 23 at em 20, gives em
    // round(400/23) = 17.
    if (Cell > 0) Em = std::max(1, int(std::lround(double(H) * H / Cell)));
    FFont.setPixelSize(Em);
  }
  FRaw = QRawFont::fromFont(FFont);
  QFontMetrics M(FFont);
  FMetrics.tmAscent = M.ascent();
  FMetrics.tmDescent = M.descent();
  FMetrics.tmHeight = M.ascent() + M.descent();
  // The part of the cell above the em, never negative.
  FMetrics.tmInternalLeading = std::max(0, FMetrics.tmHeight - FFont.pixelSize());
  FMetrics.tmExternalLeading = std::max(0, M.leading());
  FMetrics.tmAveCharWidth = std::max(1, CharAdvance(u'x'));
  FMetrics.tmMaxCharWidth = std::max(M.maxWidth(), FMetrics.tmAveCharWidth);
  FMetrics.UnderlinePos = std::max(1, M.underlinePos());
  FMetrics.StrikeOutPos = std::max(1, M.strikeOutPos());
  FMetrics.LineThickness = std::max(1, M.lineWidth());
  // Linux faces cover Unicode rather than one character set; only symbol fonts stand apart.
  bool Symbol = QFontDatabase::writingSystems(QFontInfo(FFont).family()).contains(QFontDatabase::Symbol);
  FMetrics.tmCharSet = Symbol ? SYMBOL_CHARSET : (F.CharSet == DEFAULT_CHARSET ? ANSI_CHARSET : F.CharSet);
}

bool TQtFont::HasGlyph(char16_t C) const { return !IsSurrogate(C) && FRaw.isValid() && FRaw.supportsCharacter(C); }

// The face's own glyph advance when the character maps to exactly one glyph; otherwise Qt's
// metrics, which may use a fallback face. Either is rounded to whole pixels.
int TQtFont::CharAdvance(char16_t C) const {
  if (HasGlyph(C)) {
    QList<quint32> G = FRaw.glyphIndexesForString(QString(QChar(C)));
    if (G.size() == 1) {
      QList<QPointF> A = FRaw.advancesForGlyphIndexes(G);
      if (A.size() == 1) return int(std::lround(A[0].x()));
    }
  }
  return int(std::lround(QFontMetricsF(FFont).horizontalAdvance(QString(QChar(C)))));
}

// Characters below 256 go in FLatin; the others in a page chosen by the high byte, made on first
// use and filled with -1 so its other entries still read as unmeasured.
int TQtFont::MeasureAndKeep(char16_t C) const {
  const int A = CharAdvance(C);
  if (C < 256) {
    FLatin[C] = A;
  } else {
    std::unique_ptr<TAdvancePage>& Page = FPages[C >> 8];
    if (!Page) {
      Page = std::make_unique<TAdvancePage>();
      Page->fill(-1);
    }
    (*Page)[C & 255] = A;
  }
  return A;
}

// Out needs one slot per UTF-16 unit. A surrogate pair is measured whole: the first half gets the
// width, the second 0, so sums stay right. Halves are never stored, because a stored high half
// would be found at the first test and the pair would no longer be measured together.
void TQtFont::Advances(ThtStringView Text, int* Out) const {
  const size_t N = Text.size();
  const char16_t* T = Text.data();
  for (size_t I = 0; I < N; ++I) {
    // Most text is characters already measured: one look-up each.
    const char16_t C = T[I];
    if (const int A = KnownAdvance(C); A >= 0) {
      Out[I] = A;
    } else if (C >= 0xD800 && C <= 0xDBFF && I + 1 < N && T[I + 1] >= 0xDC00 && T[I + 1] <= 0xDFFF) {
      QString Pair = QString::fromUtf16(T + I, 2);
      Out[I] = int(std::lround(QFontMetricsF(FFont).horizontalAdvance(Pair)));
      Out[++I] = 0;
    } else {
      Out[I] = IsSurrogate(C) ? CharAdvance(C) : MeasureAndKeep(C);
    }
  }
}

// Out gets cumulative widths: advances 5, 7 and 6 give 5, 12 and 18. False as soon as the running
// total passes SmallWidthLimit, with Out filled only up to there; W is 64-bit so the sum cannot
// wrap before the check.
bool TQtFont::RunningWidths(ThtStringView Text, int* Out) const {
  const size_t N = Text.size();
  const char16_t* T = Text.data();
  int64_t W = 0;
  for (size_t I = 0;;) {
    // The characters already measured, summed as they are looked up.
    for (; I < N; ++I) {
      const int A = KnownAdvance(T[I]);
      if (A < 0) break;
      // A is at least 0 here: only the limit is left to check.
      W += A;
      if (W > SmallWidthLimit) return false;
      Out[I] = int(W);
    }
    if (I == N) return true;
    // Any other character (a surrogate pair as one) as Advances measures it.
    const size_t K = I + 1 < N && T[I] >= 0xD800 && T[I] <= 0xDBFF && T[I + 1] >= 0xDC00 && T[I + 1] <= 0xDFFF ? 2 : 1;
    int A[2];
    Advances(Text.substr(I, K), A);
    for (size_t J = 0; J < K; ++J, ++I)
      if (!AddRunning(A[J], W, Out[I])) return false;
  }
}

// ---------------------------------------------------------------- TQtCanvas

TQtCanvas::TQtCanvas(TQtPlatform& Platform, QPainter& Painter)
    : FPlatform(Platform), FPainter(&Painter), FDevice(Painter.device()) {
  // The painter's transform at this point becomes FBase, the device space that clips, region fills
  // and the mapping are relative to.
  FSize = FDevice ? QSize(FDevice->width(), FDevice->height()) : QSize();
  FBase = Painter.transform();
}

// The canvas owns this painter and ends it in End.
TQtCanvas::TQtCanvas(TQtPlatform& Platform, QPaintDevice* Device, QSize Size)
    : FPlatform(Platform), FOwnPainter(std::make_unique<QPainter>(Device)), FDevice(Device), FSize(Size) {
  FPainter = FOwnPainter.get();
}

// No painter and no device: every drawing call returns at once and BitsPerPixel falls back to the
// screen's depth.
TQtCanvas::TQtCanvas(TQtPlatform& Platform) : FPlatform(Platform) {}

TQtCanvas::~TQtCanvas() { End(); }

// Only an owned painter is ended; a borrowed one is just let go, and its owner ends it.
void TQtCanvas::End() {
  if (FOwnPainter && FOwnPainter->isActive()) FOwnPainter->end();
  FOwnPainter.reset();
  FPainter = nullptr;
}

// Images and pictures answer with the platform's resolution rather than their own logical DPI.
int TQtCanvas::PixelsPerInch() const {
  if (FDevice && FDevice->devType() != QInternal::Image && FDevice->devType() != QInternal::Picture)
    return FDevice->logicalDpiX();
  return FPlatform.PixelsPerInch();
}

int TQtCanvas::BitsPerPixel() const { return FDevice ? FDevice->depth() : FPlatform.ScreenBitsPerPixel(); }

TRect TQtCanvas::DeviceBounds() const { return TRect{0, 0, FSize.width(), FSize.height()}; }

std::shared_ptr<const TPlatformFont> TQtCanvas::ResolveFont(const TFontDesc& F) { return FPlatform.GetFont(F); }

// Brushes are solid colour only; a null fill or outline draws none.
void TQtCanvas::SetPenAndBrush(const TBrush* Fill, const TPen* Outline) {
  FPainter->setPen(Outline ? ToQPen(*Outline) : QPen(Qt::NoPen));
  FPainter->setBrush(Fill ? QBrush(ToQColor(Fill->Color)) : QBrush(Qt::NoBrush));
}

void TQtCanvas::DoFillRect(const TRect& R, TColor C) {
  if (FPainter) FPainter->fillRect(QRect(R.Left, R.Top, R.Width(), R.Height()), ToQColor(C));
}

void TQtCanvas::DoPolygon(const std::vector<TPoint>& Points, const TBrush* Fill, const TPen* Outline) {
  if (!FPainter) return;
  SetPenAndBrush(Fill, Outline);
  FPainter->drawPolygon(ToQPolygon(Points));
}

void TQtCanvas::DoEllipse(const TRect& R, const TBrush* Fill, const TPen* Outline) {
  if (!FPainter) return;
  SetPenAndBrush(Fill, Outline);
  // Qt's outline lies on the rectangle's right and bottom edges; the engine's inside them.
  FPainter->drawEllipse(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
}

// The arc runs counter-clockwise from Start's angle to End's, span in (0, 360], and equal points
// give a full circle. Qt takes sixteenths of a degree: start 90, end 0 gives span -90 + 360 = 270,
// passed as 1440 and 4320.
void TQtCanvas::DoArc(const TRect& R, TPoint Start, TPoint End, const TPen& Pen) {
  if (!FPainter) return;
  double A = AngleOf(R, Start), B = AngleOf(R, End);
  double Span = B - A;
  while (Span <= 0) Span += 360;
  FPainter->setPen(ToQPen(Pen));
  FPainter->setBrush(Qt::NoBrush);
  FPainter->drawArc(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1), int(std::lround(A * 16)),
                    int(std::lround(Span * 16)));
}

void TQtCanvas::DoPolyline(const std::vector<TPoint>& Points, const TPen& Pen) {
  if (!FPainter) return;
  FPainter->setPen(ToQPen(Pen));
  FPainter->setBrush(Qt::NoBrush);
  FPainter->drawPolyline(ToQPolygon(Points));
}

// Points must hold at least one point; the first is read unchecked.
void TQtCanvas::DoStrokePath(const std::vector<TPoint>& Points, bool Closed, const TGeometricPen& Pen) {
  if (!FPainter) return;
  QPainterPath Path(QPointF(Points[0].X, Points[0].Y));
  for (size_t I = 1; I < Points.size(); ++I) Path.lineTo(Points[I].X, Points[I].Y);
  if (Closed) Path.closeSubpath();
  FPainter->setPen(ToQGeometricPen(Pen));
  FPainter->setBrush(Qt::NoBrush);
  FPainter->drawPath(Path);
}

void TQtCanvas::DoFocusRect(const TRect& R) {
  if (!FPainter) return;
  FPainter->setPen(QPen(Qt::black, 1, Qt::DotLine));
  FPainter->setBrush(Qt::NoBrush);
  FPainter->drawRect(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
}

// The fill ignores the mapping: the region is in device coordinates, and restore puts the mapping
// back.
void TQtCanvas::DoFillRegion(const TRegion& R, TColor C) {
  if (!FPainter) return;
  FPainter->save();
  FPainter->setTransform(FBase);
  for (const QRect& Part : ToQRegion(R)) FPainter->fillRect(Part, ToQColor(C));
  FPainter->restore();
}

// Xs holds one x per UTF-16 unit of Text, already placed; only the baseline is shared.
void TQtCanvas::DoDrawText(const TPlatformFont& Font, const TFontDesc&, int Baseline, ThtStringView Text, const int* Xs,
                           TColor C) {
  if (!FPainter) return;
  const auto& F = static_cast<const TQtFont&>(Font);
  FPainter->setPen(ToQColor(C));
  FPainter->setFont(F.Font());
  if (FPainter->paintEngine() && FPainter->paintEngine()->type() == QPaintEngine::Picture) {
    // A recorded page keeps glyph runs as outlines, megabytes a page: text goes in by its font's
    // name instead, a word at a time from the word's place (the line's spacing stays exact; within
    // a word the font places its characters as measured).
    for (size_t I = 0; I < Text.size();) {
      // Spaces and control characters draw nothing; they only end a word.
      if (Text[I] <= 0x20) {
        ++I;
        continue;
      }
      size_t J = I + 1;
      while (J < Text.size() && Text[J] > 0x20) ++J;
      FPainter->drawText(QPointF(Xs[I], Baseline), QString::fromUtf16(Text.data() + I, qsizetype(J - I)));
      I = J;
    }
    return;
  }
  // Glyphs of the font's own face go out in runs with explicit positions; characters it lacks
  // are drawn one by one with Qt's fallback faces, at their positions too.
  size_t I = 0;
  while (I < Text.size()) {
    size_t J = I;
    while (J < Text.size() && F.HasGlyph(Text[J])) ++J;
    if (J > I) {
      QList<quint32> Glyphs = F.Raw().glyphIndexesForString(QString::fromUtf16(Text.data() + I, qsizetype(J - I)));
      // Positions pair with glyphs one to one, so a run whose glyph count differs goes out
      // character by character instead.
      if (Glyphs.size() == qsizetype(J - I)) {
        QList<QPointF> Pos;
        for (size_t K = I; K < J; ++K) Pos << QPointF(Xs[K], Baseline);
        QGlyphRun Run;
        Run.setRawFont(F.Raw());
        Run.setGlyphIndexes(Glyphs);
        Run.setPositions(Pos);
        // Positions are absolute, so the run is drawn at the origin.
        FPainter->drawGlyphRun(QPointF(0, 0), Run);
      } else {
        for (size_t K = I; K < J; ++K) FPainter->drawText(QPointF(Xs[K], Baseline), QString(QChar(Text[K])));
      }
      I = J;
      continue;
    }
    // A surrogate pair is drawn as one string; control characters below 0x20 are skipped.
    size_t N = (IsSurrogate(Text[I]) && I + 1 < Text.size() && IsSurrogate(Text[I + 1])) ? 2 : 1;
    if (Text[I] >= 0x20)
      FPainter->drawText(QPointF(Xs[I], Baseline), QString::fromUtf16(Text.data() + I, qsizetype(N)));
    I += N;
  }
}

void TQtCanvas::DoStretchDraw(const TRect& Dest, const TBitmap& Src, const TRect& SrcRect, TRasterOp Op) {
  if (!FPainter) return;
  FPainter->save();
  // Halftone stretching asks Qt for smooth scaling; otherwise pixels are repeated.
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, StretchMode() == smHalftone);
  // Without raster-op support the painter's current composition mode stays in force, whatever Op
  // asks; save and restore keep any change from outliving the call.
  bool RasterOps = FPainter->paintEngine() && FPainter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
  if (RasterOps) {
    switch (Op) {
      case ropCopy: FPainter->setCompositionMode(QPainter::CompositionMode_Source); break;
      case ropAnd: FPainter->setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
      case ropOr: FPainter->setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
      case ropXor: FPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    }
  }
  FPainter->drawImage(QRect(Dest.Left, Dest.Top, Dest.Width(), Dest.Height()), ToQImage(Src),
                      QRect(SrcRect.Left, SrcRect.Top, SrcRect.Width(), SrcRect.Height()));
  FPainter->restore();
}

void TQtCanvas::DoDrawMasked(const TRect& Dest, const TBitmap& Src, const TRect& SrcRect, const TBitmap& Mask) {
  if (!FPainter) return;
  // The mask becomes an alpha channel: white (transparent) pixels get alpha 0.
  QImage Part(SrcRect.Width(), SrcRect.Height(), QImage::Format_ARGB32);
  QImage S = ToQImage(Src), M = ToQImage(Mask);
  for (int Y = 0; Y < Part.height(); ++Y)
    for (int X = 0; X < Part.width(); ++X) {
      int SX = SrcRect.Left + X, SY = SrcRect.Top + Y;
      // Pixels outside either bitmap are transparent too; every other pixel is made fully opaque.
      bool Inside = S.valid(SX, SY) && M.valid(SX, SY);
      bool Transparent = !Inside || (M.pixel(SX, SY) & 0xFFFFFF) == 0xFFFFFF;
      Part.setPixel(X, Y, Transparent ? 0u : (S.pixel(SX, SY) | 0xFF000000u));
    }
  FPainter->save();
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, StretchMode() == smHalftone);
  FPainter->drawImage(QRect(Dest.Left, Dest.Top, Dest.Width(), Dest.Height()), Part);
  FPainter->restore();
}

void TQtCanvas::DoPlayMetafile(const TMetafile& M, const TRect& Dest) {
  auto* Q = dynamic_cast<const TQtMetafile*>(&M);
  // Only Qt metafiles with a positive size play.
  if (!FPainter || !Q || Q->Size().cx <= 0 || Q->Size().cy <= 0) return;
  FPainter->save();
  FPainter->translate(Dest.Left, Dest.Top);
  // The recorded size is stretched onto Dest: a 100x50 metafile in a 200x200 rectangle scales by 2
  // across and 4 down.
  FPainter->scale(double(Dest.Width()) / Q->Size().cx, double(Dest.Height()) / Q->Size().cy);
  FPainter->drawPicture(0, 0, Q->Picture());
  FPainter->restore();
}

void TQtCanvas::ApplyClip(const TRegion* R) {
  if (!FPainter) return;
  QTransform Saved = FPainter->transform();
  // Qt maps a clip region through the current transform, so FBase is set first to keep the region
  // in device coordinates; a null region turns clipping off.
  FPainter->setTransform(FBase);
  if (R)
    FPainter->setClipRegion(ToQRegion(*R));
  else
    FPainter->setClipping(false);
  FPainter->setTransform(Saved);
}

void TQtCanvas::ApplyMapping() {
  if (!FPainter) return;
  QTransform T;
  // A logical point has the window origin taken off, is scaled by viewport over window extent,
  // then goes through FBase: origin (10, 0), extents 100 and 200, maps x=60 to 100.
  T.scale(double(ViewportExt().cx) / WindowExt().cx, double(ViewportExt().cy) / WindowExt().cy);
  T.translate(-WindowOrg().X, -WindowOrg().Y);
  FPainter->setTransform(T * FBase);
}

}  // namespace quillon
