// TPlatform: everything the engine asks of the host besides drawing itself — fonts, off-screen
// pictures, the screen, system colours, timers, deferred calls, the clipboard, processes and
// the desktop's "open". One process-wide instance is current; without a host (command-line tool,
// tests) the deterministic backend answers.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Graphics.h"

namespace quillon {

// A repeating timer of the GUI thread. It starts disabled.
class TTimer {
 public:
  virtual ~TTimer() = default;
  virtual void SetInterval(int Milliseconds) = 0;
  virtual int Interval() const = 0;
  virtual void SetEnabled(bool Enabled) = 0;
  virtual bool Enabled() const = 0;
  // Called on every tick while enabled.
  std::function<void()> FOnTimer;
};

// A printer's page in its device pixels: the whole sheet, the printable area and where that area
// starts on the sheet, and the resolution.
struct TPrinterMetrics {
  int OffsetX = 0, OffsetY = 0;
  int PaperWidth = 0, PaperHeight = 0;
  int PgWidth = 0, PgHeight = 0;
  int PPIX = 0, PPIY = 0;
};

class TPlatform {
 public:
  // The faces a platform keeps for reuse beyond those in use.
  static constexpr size_t MaxIdleFaces = 512;
  virtual ~TPlatform() = default;

 protected:
  // Called before a face joins a platform's table of faces (a map to shared faces). Once the table
  // has SweepAt entries, the faces nothing else holds go: a hostile document asks for thousands of
  // sizes, and the table lives as long as the process. The next sweep waits until the table has
  // doubled, so that many faces in use cost no sweep per new face.
  template <typename TFaces>
  static void DropIdleFaces(TFaces& Faces, size_t& SweepAt) {
    if (Faces.size() < SweepAt) return;
    std::erase_if(Faces, [](const auto& E) { return E.second.use_count() == 1; });
    SweepAt = std::max(MaxIdleFaces, 2 * Faces.size());
  }

 public:
  // ---- Screen
  // Logical pixels per inch of the screen: fonts in points and lengths in inches convert with it.
  virtual int PixelsPerInch() const = 0;
  // Bits per pixel of the screen (24 on every current display).
  virtual int ScreenBitsPerPixel() const = 0;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // The RGB value of a system colour index (COLOR_WINDOW …).
  virtual TColor SysColor(int Index) const = 0;

  // ---- Fonts
  // Families that can be asked for by name, for font menus; sorted.
  virtual std::vector<ThtString> FontFamilies() const = 0;
  // Whether a font of that family (case ignored) is there, directly or as a face that the
  // system substitutes for it with the same metrics.
  virtual bool IsFontInstalled(ThtStringView Family) const = 0;
  // The font for F, made once per face and shared afterwards.
  virtual std::shared_ptr<const TPlatformFont> GetFont(const TFontDesc& F) = 0;
  // A canvas on the screen for measuring only; what is drawn on it is discarded.
  virtual TCanvas& ScreenCanvas() = 0;

  // ---- Pictures
  // A bitmap of W × H white pixels. Raises EOutOfResources for sizes beyond MaxBitmapPixels.
  virtual std::unique_ptr<TBitmap> CreateBitmap(int W, int H, TPixelFormat F = pf24bit) = 0;
  // A picture read from Data, or null when this platform does not read its format or the data is
  // damaged. Every platform reads BMP; the Qt one also JPEG, PNG, TIFF, icons and cursors. GIF
  // pictures are the engine's own business and never asked for. Transparent pixels of the picture
  // come back in Mask (white: transparent); Mask stays null for an opaque picture.
  virtual std::unique_ptr<TBitmap> DecodeImage(std::span<const uint8_t> Data, std::unique_ptr<TBitmap>& Mask);
  // A metafile recording a page of W × H pixels at PixelsPerInch.
  virtual std::unique_ptr<TMetafile> CreateMetafile(int W, int H, int PixelsPerInch) = 0;

  // ---- Printing
  // The page of the printer documents go to when nothing else is chosen. False when there is none.
  virtual bool DefaultPrinterMetrics(TPrinterMetrics& M) const;

  // ---- Controls
  // A control of Kind inside Parent (a panel, or the viewer's paint window wrapped as a control);
  // it starts parked, hidden from view.
  virtual std::unique_ptr<TControl> CreateControl(TControlKind Kind, TControl* Parent) = 0;

  // ---- Event loop
  virtual std::unique_ptr<TTimer> CreateTimer() = 0;
  // Runs Call on the GUI thread after the current event has been handled.
  virtual void PostCall(std::function<void()> Call) = 0;

  // ---- Clipboard
  virtual void SetClipboardText(ThtStringView Text) = 0;
  virtual ThtString ClipboardText() const = 0;
  // Both flavours at once: Text as plain text, Html (UTF-8, a complete document) as HTML.
  virtual void SetClipboardHtml(ThtStringView Text, const std::string& Html) = 0;
  virtual void SetClipboardBitmap(const TBitmap& B) = 0;
  // The text selected now, for desktops that paste it with the middle button (X11's PRIMARY
  // selection); nothing where there is no such thing.
  virtual void SetSelectionText(ThtStringView Text) = 0;

  // ---- Processes and documents
  // Starts Program with Args, detached from this process: it is not waited for and outlives us.
  // True when it could be started.
  virtual bool StartDetached(const ThtString& Program, const std::vector<ThtString>& Args) = 0;
  // Opens a file or URL with the desktop's default application. True when that was accepted.
  virtual bool OpenUrl(const ThtString& FileOrUrl) = 0;
};

// The current platform; the deterministic one until a host installs its own.
TPlatform& CurrentPlatform();
// Installs P (not owned; null restores the deterministic one). Caches built from the previous
// platform's answers are dropped (see PlatformGeneration).
void SetCurrentPlatform(TPlatform* P);
// Changes whenever the platform is replaced; caches of measured values compare it.
int PlatformGeneration();

}  // namespace quillon
