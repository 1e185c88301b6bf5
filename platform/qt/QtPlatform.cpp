/*
 * Provides the Qt side of the engine's platform: string conversion, bitmaps kept as RGB32 QImages,
 * metafiles recorded into a QPicture, timers on QTimer, and the platform's screen, colour, font,
 * image, clipboard, process and printer services. Bitmaps and metafiles make their TQtCanvas
 * lazily on their own pixels or picture and drop it whenever the pixels are replaced, so no
 * painter outlives its device. Font families are read once from the font database and extended
 * with the document names that fontconfig maps to installed faces; fonts are cached per name,
 * height, style and character set. PrepareOffscreenPlatform sets up the environment for running
 * without a display.
 */
#include "platform/qt/QtPlatform.h"

#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPalette>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QUrl>
#include <algorithm>

namespace quillon {

// ThtString holds UTF-16 code units, so both directions copy the units unchanged.
QString ToQString(ThtStringView S) { return QString::fromUtf16(S.data(), qsizetype(S.size())); }
ThtString FromQString(const QString& S) { return S.toStdU16String(); }

namespace {

// Names documents use for which fontconfig substitutes a metric-compatible face (its own
// metric-alias rules); such a name counts as installed when one of the faces is.
struct TMetricAlias {
  const char16_t* Name;
  std::vector<const char16_t*> Faces;
};
// For each name, LoadFamilies checks the faces in order and stops at the first one installed.
const TMetricAlias MetricAliases[] = {
    {u"Arial", {u"Liberation Sans", u"Arimo", u"Albany AMT"}},
    {u"Helvetica", {u"Liberation Sans", u"Arimo", u"Nimbus Sans", u"Nimbus Sans L", u"TeX Gyre Heros"}},
    {u"Arial Narrow", {u"Liberation Sans Narrow"}},
    {u"Times New Roman", {u"Liberation Serif", u"Tinos", u"Thorndale AMT"}},
    {u"Times", {u"Liberation Serif", u"Tinos", u"Nimbus Roman", u"Nimbus Roman No9 L", u"TeX Gyre Termes"}},
    {u"Courier New", {u"Liberation Mono", u"Cousine", u"Cumberland AMT"}},
    {u"Courier", {u"Liberation Mono", u"Cousine", u"Nimbus Mono PS", u"Nimbus Mono L", u"TeX Gyre Cursor"}},
    {u"Calibri", {u"Carlito"}},
    {u"Cambria", {u"Caladea"}},
};

}  // namespace

// ---------------------------------------------------------------- TQtBitmap

TQtBitmap::TQtBitmap(TQtPlatform& Platform, int W, int H, TPixelFormat F) : FPlatform(Platform), FFormat(F) {
  SetSize(W, H);
}

// The canvas's painter is ended while FImage still exists.
TQtBitmap::~TQtBitmap() { FCanvas.reset(); }

void TQtBitmap::SetSize(int W, int H) {
  CheckBitmapSize(W, H);
  // Same size with pixels already present changes nothing; a null image is always rebuilt.
  if (W == FImage.width() && H == FImage.height() && !FImage.isNull()) return;
  FCanvas.reset();  // its painter must not outlive the pixels it paints on
  QImage New(W, H, QImage::Format_RGB32);
  // A null image for a non-empty size means the pixels could not be allocated; a 0 by 0 image is
  // null by design.
  if (W > 0 && H > 0 && New.isNull()) OutOfResources();
  New.fill(Qt::white);
  // Old pixels are kept at the top-left and new area is white: growing 10x10 to 20x5 keeps the top
  // 5 rows of the left 10 columns.
  if (!FImage.isNull()) {
    QPainter P(&New);
    P.drawImage(0, 0, FImage);
  }
  FImage = New;
}

void TQtBitmap::SetPixelFormat(TPixelFormat F) {
  FFormat = F;
  // Only a change to one bit per pixel alters the pixels; other formats are just recorded.
  if (F != pf1bit) return;
  FCanvas.reset();
  for (int Y = 0; Y < FImage.height(); ++Y)
    for (int X = 0; X < FImage.width(); ++X) {
      QRgb P = FImage.pixel(X, Y) & 0xFFFFFF;
      // Only pure white stays white; any other colour, even 0xFEFFFF, becomes black.
      FImage.setPixel(X, Y, P == 0xFFFFFF ? 0xFFFFFFFFu : 0xFF000000u);
    }
}

TColor TQtBitmap::Pixel(int X, int Y) const {
  // Points outside the bitmap read as clNone, and SetPixel ignores them.
  if (!FImage.valid(X, Y)) return clNone;
  QRgb P = FImage.pixel(X, Y);
  return RGB(qRed(P), qGreen(P), qBlue(P));
}

void TQtBitmap::SetPixel(int X, int Y, TColor C) {
  if (!FImage.valid(X, Y)) return;
  C = ColorToRGB(C);
  // On a one-bit bitmap every colour other than white is stored as black.
  if (FFormat == pf1bit) C = (C == clWhite) ? clWhite : clBlack;
  FImage.setPixel(X, Y, qRgb(GetRValue(C), GetGValue(C), GetBValue(C)));
}

TCanvas& TQtBitmap::Canvas() {
  // FIXME: drawing on a monochrome bitmap's canvas keeps colours; only SetPixel and
  // SetPixelFormat reduce them to black and white.
  if (!FCanvas) FCanvas = std::make_unique<TQtCanvas>(FPlatform, &FImage, FImage.size());
  return *FCanvas;
}

void TQtBitmap::SetImage(QImage Image) {
  FCanvas.reset();
  FImage = std::move(Image);
}

std::unique_ptr<TBitmap> TQtBitmap::Clone() const {
  // Made empty, then given a deep copy of the pixels, so the clone and the original never share
  // pixels.
  auto B = std::make_unique<TQtBitmap>(FPlatform, 0, 0, FFormat);
  B->FImage = FImage.copy();
  return B;
}

// ---------------------------------------------------------------- TQtMetafile, TQtTimer

TQtMetafile::TQtMetafile(TQtPlatform& Platform, int W, int H)
    : FPlatform(Platform), FSize{std::max(W, 0), std::max(H, 0)} {
  FPicture.setBoundingRect(QRect(0, 0, FSize.cx, FSize.cy));
}

TCanvas& TQtMetafile::RecordingCanvas() {
  if (!FCanvas) FCanvas = std::make_unique<TQtCanvas>(FPlatform, &FPicture, QSize(FSize.cx, FSize.cy));
  return *FCanvas;
}

void TQtMetafile::EndRecording() {
  if (FCanvas) FCanvas->End();
  // Set again once the painter has ended, so the picture's bounds are the full W by H whatever the
  // recording left.
  FPicture.setBoundingRect(QRect(0, 0, FSize.cx, FSize.cy));
}

TQtTimer::TQtTimer() {
  // The timer itself is the connection's context, so the lambda is dropped along with the timer.
  QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] {
    if (FOnTimer) FOnTimer();
  });
}

void TQtTimer::SetEnabled(bool Enabled) {
  // An interval of 0 means the timer does not run.
  if (Enabled && FTimer.interval() > 0)
    FTimer.start();
  else
    FTimer.stop();
}

// ---------------------------------------------------------------- TQtPlatform

TQtPlatform::TQtPlatform() = default;
TQtPlatform::~TQtPlatform() = default;

int TQtPlatform::PixelsPerInch() const {
  QScreen* S = QGuiApplication::primaryScreen();
  // A missing screen or a value that rounds to 0 or less gives 96; 95.6 rounds to 96.
  int Dpi = S ? int(std::lround(S->logicalDotsPerInch())) : 96;
  return Dpi > 0 ? Dpi : 96;
}

int TQtPlatform::ScreenBitsPerPixel() const {
  QScreen* S = QGuiApplication::primaryScreen();
  return S ? S->depth() : 24;
}

int TQtPlatform::ScreenWidth() const {
  QScreen* S = QGuiApplication::primaryScreen();
  return S ? S->size().width() : 1280;
}

int TQtPlatform::ScreenHeight() const {
  QScreen* S = QGuiApplication::primaryScreen();
  return S ? S->size().height() : 1024;
}

TColor TQtPlatform::SysColor(int Index) const {
  // The application palette where it has a role for the colour; the fixed table elsewhere.
  QPalette P = QGuiApplication::palette();
  // Reads one colour group and role of the application palette as an engine RGB colour.
  auto C = [&](QPalette::ColorGroup G, QPalette::ColorRole R) {
    QColor Q = P.color(G, R);
    return RGB(Q.red(), Q.green(), Q.blue());
  };
  const auto A = QPalette::Active, I = QPalette::Inactive, D = QPalette::Disabled;
  switch (Index) {
    case COLOR_SCROLLBAR:
    case COLOR_MENU:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
    case COLOR_MENUBAR: return C(A, QPalette::Window);
    case COLOR_ACTIVECAPTION:
    case COLOR_HIGHLIGHT:
    case COLOR_MENUHILIGHT:
    case COLOR_GRADIENTACTIVECAPTION: return C(A, QPalette::Highlight);
    case COLOR_INACTIVECAPTION:
    case COLOR_GRADIENTINACTIVECAPTION: return C(I, QPalette::Highlight);
    case COLOR_WINDOW: return C(A, QPalette::Base);
    case COLOR_MENUTEXT: return C(A, QPalette::WindowText);
    case COLOR_WINDOWTEXT: return C(A, QPalette::Text);
    case COLOR_CAPTIONTEXT:
    case COLOR_HIGHLIGHTTEXT: return C(A, QPalette::HighlightedText);
    case COLOR_APPWORKSPACE: return C(A, QPalette::Dark);
    case COLOR_BTNFACE: return C(A, QPalette::Button);
    case COLOR_BTNSHADOW: return C(A, QPalette::Dark);
    case COLOR_GRAYTEXT: return C(D, QPalette::Text);
    case COLOR_BTNTEXT: return C(A, QPalette::ButtonText);
    case COLOR_INACTIVECAPTIONTEXT: return C(I, QPalette::HighlightedText);
    case COLOR_BTNHIGHLIGHT: return C(A, QPalette::Light);
    case COLOR_3DDKSHADOW: return C(A, QPalette::Shadow);
    case COLOR_3DLIGHT: return C(A, QPalette::Midlight);
    case COLOR_INFOTEXT: return C(A, QPalette::ToolTipText);
    case COLOR_INFOBK: return C(A, QPalette::ToolTipBase);
    case COLOR_HOTLIGHT: return C(A, QPalette::Link);
    default: return FallbackSysColor(Index);
  }
}

void TQtPlatform::LoadFamilies() const {
  // After the first call the list is cached; an empty result is read again on the next call.
  if (!FFamilies.empty()) return;
  std::set<ThtString> Names;
  for (const QString& F : QFontDatabase::families()) Names.insert(FromQString(F));
  std::set<ThtString> Lower;
  for (auto& N : Names) Lower.insert(htLowerCase(N));
  for (const auto& A : MetricAliases)
    for (const char16_t* Face : A.Faces)
      if (Lower.count(htLowerCase(Face))) {
        Names.insert(A.Name);
        break;
      }
  FFamilies.assign(Names.begin(), Names.end());
  // The lower-case set lets IsFontInstalled match any spelling of a name, including the alias
  // names.
  for (auto& N : FFamilies) FLowerFamilies.insert(htLowerCase(N));
}

std::vector<ThtString> TQtPlatform::FontFamilies() const {
  LoadFamilies();
  return FFamilies;
}

bool TQtPlatform::IsFontInstalled(ThtStringView Family) const {
  LoadFamilies();
  return FLowerFamilies.count(htLowerCase(Family)) > 0;
}

std::shared_ptr<const TPlatformFont> TQtPlatform::GetFont(const TFontDesc& F) {
  // Names differing in case only get faces of their own: the same face, made once more.
  TFaceKey Key{F.Name, F.Height, F.Style, F.CharSet};
  auto It = FFonts.find(Key);
  if (It != FFonts.end()) return It->second;
  // Idle faces are swept only when a new face is about to be added.
  DropIdleFaces(FFonts, FSweepAt);
  return FFonts.emplace(std::move(Key), std::make_shared<TQtFont>(F)).first->second;
}

void PrepareOffscreenPlatform() {
  // Variables already set are kept; they act only if set before the Qt application object is made,
  // which reads them.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    // Qt wants one that only the user can enter, and warns otherwise.
    const QString Dir =
        QDir::tempPath() + QStringLiteral("/quillon-runtime-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(Dir);
    QFile::setPermissions(Dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", Dir.toUtf8());
  }
}

size_t TQtPlatform::TFaceHash::operator()(const TFaceKey& K) const {
  size_t H = std::hash<ThtString>()(K.Name);
  // Fields are combined by multiplying by 31 and adding, so keys that differ only in height, style
  // or character set usually hash apart.
  H = H * 31 + size_t(K.Height);
  H = H * 31 + size_t(K.Style);
  return H * 31 + size_t(K.CharSet);
}

TCanvas& TQtPlatform::ScreenCanvas() {
  // Made on first use and kept; it measures only, with no device.
  if (!FScreen) FScreen = std::make_unique<TQtCanvas>(*this);
  return *FScreen;
}

std::unique_ptr<TBitmap> TQtPlatform::CreateBitmap(int W, int H, TPixelFormat F) {
  return std::make_unique<TQtBitmap>(*this, W, H, F);
}

std::unique_ptr<TBitmap> TQtPlatform::DecodeImage(std::span<const uint8_t> Data, std::unique_ptr<TBitmap>& Mask) {
  Mask.reset();
  // fromRawData does not copy, so Data must stay alive while the reader works, which it does
  // within this call.
  QByteArray Bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(Data.data()), qsizetype(Data.size()));
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::ReadOnly);
  QImageReader Reader(&Buffer);
  // GIF is read by the engine; a size beyond what the engine allows is refused before decoding.
  if (Reader.format().toLower() == "gif") return nullptr;
  const QSize Size = Reader.size();
  // The size from the header, when it has one, lets an oversized image be refused before any
  // pixels are decoded.
  if (Size.isValid() && int64_t(Size.width()) * Size.height() > MaxBitmapPixels) return nullptr;
  QImage Image;
  // A format Qt cannot read is handed to the engine's own decoder, which also sets Mask.
  if (!Reader.read(&Image) || Image.isNull()) return TPlatform::DecodeImage(Data, Mask);
  // Checked again on the decoded image, for formats whose header gave no size.
  if (int64_t(Image.width()) * Image.height() > MaxBitmapPixels) return nullptr;
  if (Image.hasAlphaChannel()) {
    const QImage Alpha = Image.convertToFormat(QImage::Format_ARGB32);
    QImage M(Alpha.size(), QImage::Format_RGB32);
    for (int Y = 0; Y < Alpha.height(); ++Y) {
      const QRgb* In = reinterpret_cast<const QRgb*>(Alpha.constScanLine(Y));
      QRgb* Out = reinterpret_cast<QRgb*>(M.scanLine(Y));
      // Half transparent and more counts as transparent: the mask has two values.
      for (int X = 0; X < Alpha.width(); ++X) Out[X] = qAlpha(In[X]) < 128 ? 0xFFFFFFFFu : 0xFF000000u;
    }
    auto MB = std::make_unique<TQtBitmap>(*this, 0, 0, pf1bit);
    MB->SetImage(std::move(M));
    Mask = std::move(MB);
  }
  auto B = std::make_unique<TQtBitmap>(*this, 0, 0, pf24bit);
  B->SetImage(Image.convertToFormat(QImage::Format_RGB32));
  return B;
}

std::unique_ptr<TMetafile> TQtPlatform::CreateMetafile(int W, int H, int /*PixelsPerInch*/) {
  return std::make_unique<TQtMetafile>(*this, W, H);
}

std::unique_ptr<TTimer> TQtPlatform::CreateTimer() { return std::make_unique<TQtTimer>(); }

void TQtPlatform::PostCall(std::function<void()> Call) {
  // Queued, so Call runs later from the application's event loop, never inside this call.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [C = std::move(Call)] { C(); }, Qt::QueuedConnection);
}

void TQtPlatform::SetClipboardText(ThtStringView Text) { QGuiApplication::clipboard()->setText(ToQString(Text)); }

ThtString TQtPlatform::ClipboardText() const { return FromQString(QGuiApplication::clipboard()->text()); }

void TQtPlatform::SetClipboardHtml(ThtStringView Text, const std::string& Html) {
  auto* Data = new QMimeData;  // the clipboard takes it over
  Data->setText(ToQString(Text));
  Data->setHtml(QString::fromStdString(Html));
  QGuiApplication::clipboard()->setMimeData(Data);
}

void TQtPlatform::SetSelectionText(ThtStringView Text) {
  QClipboard* C = QGuiApplication::clipboard();
  // Only where the system has a selection clipboard; elsewhere the text is dropped.
  if (C->supportsSelection()) C->setText(ToQString(Text), QClipboard::Selection);
}

void TQtPlatform::SetClipboardBitmap(const TBitmap& B) { QGuiApplication::clipboard()->setImage(ToQImage(B)); }

bool TQtPlatform::StartDetached(const ThtString& Program, const std::vector<ThtString>& Args) {
  QStringList L;
  for (auto& A : Args) L << ToQString(A);
  return QProcess::startDetached(ToQString(Program), L);
}

bool TQtPlatform::OpenUrl(const ThtString& FileOrUrl) {
  // A relative path is resolved against the current directory, and text without a scheme is taken
  // as a local file.
  QUrl U = QUrl::fromUserInput(ToQString(FileOrUrl), QDir::currentPath(), QUrl::AssumeLocalFile);
  return U.isValid() && QDesktopServices::openUrl(U);
}

bool TQtPlatform::DefaultPrinterMetrics(TPrinterMetrics& M) const {
  // Uses the default printer at its high resolution; with no usable printer the sizes come out 0
  // and the result is false.
  QPrinter P(QPrinter::HighResolution);
  M = QtPrinterMetrics(P);
  return M.PPIX > 0 && M.PPIY > 0 && M.PgWidth > 0 && M.PgHeight > 0;
}

TPrinterMetrics QtPrinterMetrics(QPrinter& P) {
  TPrinterMetrics M;
  const QRectF Paper = P.paperRect(QPrinter::DevicePixel), Page = P.pageRect(QPrinter::DevicePixel);
  M.PPIX = P.logicalDpiX();
  M.PPIY = P.logicalDpiY();
  M.PaperWidth = int(Paper.width());
  M.PaperHeight = int(Paper.height());
  M.PgWidth = int(Page.width());
  M.PgHeight = int(Page.height());
  // The offset is how far the printable area lies inside the paper's top-left corner, in device
  // pixels; all values are truncated to whole pixels.
  M.OffsetX = int(Page.left() - Paper.left());
  M.OffsetY = int(Page.top() - Paper.top());
  return M;
}

}  // namespace quillon
