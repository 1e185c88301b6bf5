// The Qt 6 platform: fonts through fontconfig, QImage bitmaps, QPicture metafiles, QTimer, the
// clipboard, QProcess and the desktop's default applications.
#pragma once

#include <QImage>
#include <QPicture>
#include <QTimer>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/Platform.h"
#include "platform/qt/QtCanvas.h"

class QPrinter;

namespace quillon {

class TQtBitmap : public TBitmap {
 public:
  TQtBitmap(TQtPlatform& Platform, int W, int H, TPixelFormat F);
  ~TQtBitmap() override;
  int Width() const override { return FImage.width(); }
  int Height() const override { return FImage.height(); }
  void SetSize(int W, int H) override;
  TPixelFormat PixelFormat() const override { return FFormat; }
  void SetPixelFormat(TPixelFormat F) override;
  TColor Pixel(int X, int Y) const override;
  void SetPixel(int X, int Y, TColor C) override;
  TCanvas& Canvas() override;
  std::unique_ptr<TBitmap> Clone() const override;
  // The pixels; drawing in progress on the canvas is included.
  const QImage& Image() const { return FImage; }
  // Takes over decoded pixels.
  void SetImage(QImage Image);

 private:
  TQtPlatform& FPlatform;
  QImage FImage;
  TPixelFormat FFormat;
  std::unique_ptr<TQtCanvas> FCanvas;
};

class TQtMetafile : public TMetafile {
 public:
  TQtMetafile(TQtPlatform& Platform, int W, int H);
  TSize Size() const override { return FSize; }
  TCanvas& RecordingCanvas() override;
  void EndRecording() override;
  const QPicture& Picture() const { return FPicture; }

 private:
  TQtPlatform& FPlatform;
  TSize FSize;
  QPicture FPicture;
  std::unique_ptr<TQtCanvas> FCanvas;
};

class TQtTimer : public TTimer {
 public:
  TQtTimer();
  void SetInterval(int Milliseconds) override { FTimer.setInterval(Milliseconds); }
  int Interval() const override { return FTimer.interval(); }
  void SetEnabled(bool Enabled) override;
  bool Enabled() const override { return FTimer.isActive(); }

 private:
  QTimer FTimer;
};

class TQtPlatform : public TPlatform {
 public:
  // Needs the QGuiApplication (or QApplication) to exist.
  TQtPlatform();
  ~TQtPlatform() override;

  int PixelsPerInch() const override;
  int ScreenBitsPerPixel() const override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  TColor SysColor(int Index) const override;
  std::vector<ThtString> FontFamilies() const override;
  bool IsFontInstalled(ThtStringView Family) const override;
  std::shared_ptr<const TPlatformFont> GetFont(const TFontDesc& F) override;
  TCanvas& ScreenCanvas() override;
  std::unique_ptr<TBitmap> CreateBitmap(int W, int H, TPixelFormat F = pf24bit) override;
  std::unique_ptr<TBitmap> DecodeImage(std::span<const uint8_t> Data, std::unique_ptr<TBitmap>& Mask) override;
  std::unique_ptr<TMetafile> CreateMetafile(int W, int H, int PixelsPerInch) override;
  std::unique_ptr<TTimer> CreateTimer() override;
  std::unique_ptr<TControl> CreateControl(TControlKind Kind, TControl* Parent) override;
  // The default printer's page; without printers, the page a PDF file would be printed on.
  bool DefaultPrinterMetrics(TPrinterMetrics& M) const override;
  void PostCall(std::function<void()> Call) override;
  void SetClipboardText(ThtStringView Text) override;
  ThtString ClipboardText() const override;
  void SetClipboardHtml(ThtStringView Text, const std::string& Html) override;
  void SetSelectionText(ThtStringView Text) override;
  void SetClipboardBitmap(const TBitmap& B) override;
  bool StartDetached(const ThtString& Program, const std::vector<ThtString>& Args) override;
  bool OpenUrl(const ThtString& FileOrUrl) override;

 private:
  void LoadFamilies() const;
  // Faces by the part of their description that selects them. Looked up for every run of text
  // measured, so the key is hashed as it stands, without building a string.
  struct TFaceKey {
    ThtString Name;
    int Height;
    TFontStyles Style;
    int CharSet;
    bool operator==(const TFaceKey&) const = default;
  };
  struct TFaceHash {
    size_t operator()(const TFaceKey& K) const;
  };
  std::unordered_map<TFaceKey, std::shared_ptr<const TPlatformFont>, TFaceHash> FFonts;
  size_t FSweepAt = MaxIdleFaces;  // the size at which faces no longer in use are dropped
  std::unique_ptr<TQtCanvas> FScreen;
  mutable std::vector<ThtString> FFamilies;
  mutable std::set<ThtString> FLowerFamilies;
};

QString ToQString(ThtStringView S);
// For programs that draw without a display (the command-line tool, tests, benchmarks): unless a
// platform was chosen, Qt's offscreen one, and a private runtime folder when none is set. Call it
// before the application object is made.
void PrepareOffscreenPlatform();
ThtString FromQString(const QString& S);

// The page of a Qt printer as it is set up now, in its device pixels.
TPrinterMetrics QtPrinterMetrics(QPrinter& P);

}  // namespace quillon
