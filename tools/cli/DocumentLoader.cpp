#include "tools/cli/DocumentLoader.h"

#include "input/CodePages.h"
#include "platform/Platform.h"
#include "platform/fixed/FixedPlatform.h"
#include "platform/qt/QtPlatform.h"
#include "reader/HtmlBuilder.h"

namespace quillon::cli {

std::unique_ptr<TPlatform> UsePlatform(bool Fixed) {
  std::unique_ptr<TPlatform> Platform;
  if (Fixed)
    Platform = std::make_unique<TFixedPlatform>();
  else
    Platform = std::make_unique<TQtPlatform>();
  SetCurrentPlatform(Platform.get());
  return Platform;
}

TLoadedDocument LoadDocument(std::vector<uint8_t> Bytes, const std::string& Name, int Width) {
  TLoadedDocument L;
  L.Buffer = std::make_unique<TBuffer>(std::move(Bytes), FromUtf8(Name));
  THtmlBuilder Reader(L.Buffer.get());
  const bool Quirks = Reader.ShouldUseQuirksMode();
  L.Document = std::make_unique<ThtDocument>(Quirks);
  ThtDocument& D = *L.Document;
  // The viewer's defaults: its fonts, black text on white, blue links, purple visited ones, and
  // margins of 10 and 5 pixels.
  D.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
             L.Buffer->CodePage(), CodePageToCharSet(L.Buffer->CodePage()), 5, 10);
  D.FViewPort = TRect{0, 0, Width, 600};
  Reader.ParseHtml(D);
  int Curs = 0;
  L.Height = D.DoLogic(CurrentPlatform().ScreenCanvas(), 0, Width, 600, 0, L.ScrollWidth, Curs);
  return L;
}

}  // namespace quillon::cli
