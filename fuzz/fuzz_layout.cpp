// Reads arbitrary bytes as an HTML document (or, when the first byte's top bit is set, as plain
// text), lays it out at a width chosen by the first byte and paints it with the deterministic
// backend. Every handler is set; a linked style sheet and every picture are the input itself.
#include <cstddef>
#include <cstdint>

#include "layout/Document.h"
#include "fuzz/FuzzCanvas.h"
#include "platform/Platform.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const int Width = 1 + (Data[0] & 0x7F) * 8;
  const bool Text = Data[0] & 0x80;
  TBuffer Buf(std::vector<uint8_t>(Data + 1, Data + Size), u"fuzz.html");
  THtmlBuilder Reader(&Buf);
  ThtDocument Doc(Reader.ShouldUseQuirksMode());
  Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
               Buf.CodePage(), 1, 5, 10);
  size_t Handled = 0;
  Reader.MetaEvent = [&](void*, const ThtString&, const ThtString&, const ThtString&) { ++Handled; };
  Reader.LinkEvent = [&](void*, const ThtString&, const ThtString&, const ThtString&) { ++Handled; };
  Reader.SoundEvent = [&](void*, const ThtString&, int, bool) { ++Handled; };
  Reader.StyleSheetRequest = [&](const ThtString&, ThtString&) {
    return std::make_unique<TBuffer>(std::vector<uint8_t>(Data + 1, Data + Size), u"fuzz.css");
  };
  ThtImageCache Images;
  Doc.ImageCache = &Images;
  Doc.GetImage = [&](const ThtString&, std::vector<uint8_t>& Picture) {
    Picture.assign(Data + 1, Data + Size);
    return raGiven;
  };
  Doc.ScriptEvent = [&](void*, const ThtString&, const ThtString&, const ThtString&, const ThtString& S) {
    Handled += S.size();
  };
  if (Text)
    Reader.ParseText(Doc);
  else
    Reader.ParseHtml(Doc);
  TCanvas& Canvas = CurrentPlatform().ScreenCanvas();
  int Scroll = 0, Curs = 0;
  Doc.DoLogic(Canvas, 0, Width, 600, 0, Scroll, Curs);
  Doc.Draw(Canvas, TRect{0, 0, Width, 600}, Width, 0, 0, 0, 0);
  int X, Y;
  Doc.CursorToXY(Canvas, Doc.Len / 2, X, Y);
  Doc.Clear();  // the pictures go back to the cache before it goes
  ForgetPainting(Canvas);
  return 0;
}
