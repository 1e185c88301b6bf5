/*
 * Sets up the platform and turns a file's bytes into a laid-out document. LoadDocument builds a
 * reader over the bytes, creates the document in the reader's quirks mode, gives it default fonts,
 * a viewport Width by 600, the image cache, and rules that resolve pictures and linked style
 * sheets against the document's folder, then parses it as HTML or text. LayOut runs layout at a
 * width and can be called again later for another width.
 */
#include "tools/cli/DocumentLoader.h"

#include <filesystem>
#include <set>

#include "input/CodePages.h"
#include "input/UrlPaths.h"
#include "platform/Platform.h"
#include "platform/fixed/FixedPlatform.h"
#ifdef QUILLON_CLI_WITH_QT
#include "platform/qt/QtPlatform.h"
#endif
#include "reader/HtmlBuilder.h"
#include "tools/cli/CliCommon.h"
#include "viewer/LocalFiles.h"

namespace quillon::cli {

// Without Qt support Fixed is ignored and the fixed platform is always used; the returned pointer
// owns the platform made current here.
std::unique_ptr<TPlatform> UsePlatform([[maybe_unused]] bool Fixed) {
  std::unique_ptr<TPlatform> Platform;
#ifdef QUILLON_CLI_WITH_QT
  if (!Fixed)
    Platform = std::make_unique<TQtPlatform>();
  else
#endif
    Platform = std::make_unique<TFixedPlatform>();
  SetCurrentPlatform(Platform.get());
  return Platform;
}

void SetDefaultFonts(ThtDocument& D, int CodePage) {
  D.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
             CodePage, CodePageToCharSet(CodePage), 5, 10);
}

void SetLinkedSheetReader(THtmlBuilder& Reader, const std::string& Name) {
  const size_t Slash = Name.find_last_of('/');
  // The folder of the name, e.g. "docs/a.html" gives "docs", and "." when there is no slash.
  const ThtString Folder = FromUtf8(Slash == std::string::npos ? std::string(".") : Name.substr(0, Slash));
  // Shared so every copy of the callback checks and fills one set across all of this reader's
  // requests.
  auto Seen = std::make_shared<std::set<ThtString>>();
  Reader.StyleSheetRequest = [Folder, Seen](const ThtString& Url, ThtString& Path) {
    // Full URLs other than file: yield no sheet; the prefix is compared in lower case, so "FILE:"
    // also counts.
    if (IsFullUrl(Url) && htLowerCase(Url.substr(0, 5)) != u"file:") return std::unique_ptr<TBuffer>();
    // A file already read ("a.css" and "./a.css") is not read again.
    const ThtString File = CombineFileName(Folder, UrlToFileName(Url));
    if (!Seen->insert(File).second) return std::unique_ptr<TBuffer>();
    return ReadLinkedSheet(File, Path);
  };
}

TLoadedDocument LoadDocument(std::vector<uint8_t> Bytes, const std::string& Name, int Width, bool Text,
                             const std::function<void(ThtDocument&)>& BeforeParse) {
  TLoadedDocument L;
  {
    // The decoded source is needed while reading only; it goes before layout.
    TBuffer Buffer(std::move(Bytes), FromUtf8(Name));
    THtmlBuilder Reader(&Buffer);
    SetLinkedSheetReader(Reader, Name);
    // Quirks mode is fixed when the document is made, before any parsing.
    L.Document = std::make_unique<ThtDocument>(Reader.ShouldUseQuirksMode());
    ThtDocument& D = *L.Document;
    SetDefaultFonts(D, Buffer.CodePage());
    D.FViewPort = TRect{0, 0, Width, 600};
    // The window media queries and viewport lengths are read for.
    D.LastLayoutWidth = Width;
    D.LastLayoutHeight = 600;
    // Pictures are files named relative to the document, or data URLs.
    D.ImageCache = L.Images.get();
    const size_t Slash = Name.find_last_of('/');
    const ThtString Folder = FromUtf8(Slash == std::string::npos ? std::string(".") : Name.substr(0, Slash));
    D.ExpandName = [Folder](const ThtString& Src) {
      // The same rule as for sheets: an empty name for pictures that are not local.
      if (IsFullUrl(Src) && htLowerCase(Src.substr(0, 5)) != u"file:") return ThtString();
      return CombineFileName(Folder, UrlToFileName(Src));
    };
    // Runs after the defaults above and before parsing, so it can override any of them.
    if (BeforeParse) BeforeParse(D);
    if (Text)
      Reader.ParseText(D);
    else
      Reader.ParseHtml(D);
  }
  // After the block, so the buffer and reader are gone before layout.
  LayOut(L, Width);
  return L;
}

void LayOut(TLoadedDocument& L, int Width) {
  int Curs = 0;
  // ScrollWidth and Curs start at zero when handed to DoLogic, whose return value is kept as
  // Height.
  L.ScrollWidth = 0;
  // Reset each time so a later call at another width lays out against that width.
  L.Document->FViewPort = TRect{0, 0, Width, 600};
  L.Height = L.Document->DoLogic(CurrentPlatform().ScreenCanvas(), 0, Width, 600, 0, L.ScrollWidth, Curs);
}

}  // namespace quillon::cli
