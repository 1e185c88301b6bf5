// Hostile documents are read, laid out, painted and paginated with memory bounded by their size:
// at most 30 times the input plus 64 MB, pictures included. The bytes the program allocates are
// counted here by replacing operator new, so that the bound holds whatever the sanitizers add.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "layout/Document.h"
#include "platform/Platform.h"
#include "print/Paginator.h"
#include "print/Printer.h"
#include "reader/HtmlBuilder.h"

namespace {

// Live is the number of bytes held now through the operators below, and Peak is the highest Live
// seen since the last reset. Both are atomic, so allocations on any thread update them.
std::atomic<int64_t> Live{0}, Peak{0};

// The usable size is counted rather than the size requested, because operator delete subtracts the
// same measure and Live must return to its old value.
void Count(void* P) {
  // A null result from the nothrow form is not counted.
  if (!P) return;
  const int64_t N = Live += int64_t(malloc_usable_size(P));
  // On failure compare_exchange_weak reloads Old, and the loop stops once Peak is at least N,
  // whether this thread or another raised it.
  for (int64_t Old = Peak; N > Old && !Peak.compare_exchange_weak(Old, N);) {
  }
}

}  // namespace

void* operator new(size_t N) {
  // A request for zero bytes gets one byte, so a distinct non-null pointer still comes back.
  void* P = std::malloc(N ? N : 1);
  if (!P) throw std::bad_alloc();
  Count(P);
  return P;
}
void* operator new[](size_t N) { return operator new(N); }
// This form gives null instead of throwing, and Count ignores null.
void* operator new(size_t N, const std::nothrow_t&) noexcept {
  void* P = std::malloc(N ? N : 1);
  Count(P);
  return P;
}
void* operator new[](size_t N, const std::nothrow_t& T) noexcept { return operator new(N, T); }
// Freeing with the usable size balances what Count added for the same pointer.
void operator delete(void* P) noexcept {
  if (!P) return;
  Live -= int64_t(malloc_usable_size(P));
  std::free(P);
}
void operator delete[](void* P) noexcept { operator delete(P); }
// The sized forms ignore the size, because the usable size is read from the pointer itself.
void operator delete(void* P, size_t) noexcept { operator delete(P); }
void operator delete[](void* P, size_t) noexcept { operator delete(P); }

namespace quillon {
namespace {

// A GIF of 50 bytes that claims a screen of 1008 × 31232 pixels.
const std::vector<uint8_t> GifBomb = {0x47, 0x49, 0x46, 0x38, 0x39, 0x41, 0xf0, 0x03, 0x00, 0x7a, 0xf0, 0xf0, 0x2b,
                                      0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0x2c, 0xff, 0xff, 0xff, 0xff, 0xfe, 0xff,
                                      0x09, 0x03, 0x03, 0x03, 0x03, 0x00, 0xff, 0xfb, 0x00, 0x00, 0x03, 0x03, 0x03,
                                      0x03, 0x01, 0x7e, 0xc4, 0x5d, 0x03, 0x03, 0x03, 0x03, 0x03, 0xed};

// Reads Html, lays it out at 800 pixels and paints the first screen; the peak of allocated bytes
// over all of it.
int64_t PeakBytes(const std::string& Html) {
  // Html was built before this call, so it is part of Before. Peak is reset to Live so the result
  // is only the growth during reading, layout and painting.
  const int64_t Before = Live;
  Peak = Before;
  {
    TBuffer Buf(std::vector<uint8_t>(Html.begin(), Html.end()), u"hostile.html");
    THtmlBuilder Reader(&Buf);
    ThtDocument Doc(false);
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                 Buf.CodePage(), 1, 5, 10);
    ThtImageCache Images;
    Doc.ImageCache = &Images;
    // Every picture request, whatever its name, is answered with the same GifBomb bytes.
    Doc.GetImage = [](const ThtString&, std::vector<uint8_t>& Picture) {
      Picture = GifBomb;
      return raGiven;
    };
    Reader.ParseHtml(Doc);
    TCanvas& Canvas = CurrentPlatform().ScreenCanvas();
    int Scroll = 0, Curs = 0;
    Doc.DoLogic(Canvas, 0, 800, 600, 0, Scroll, Curs);
    Doc.Draw(Canvas, TRect{0, 0, 800, 600}, 800, 0, 0, 0, 0);
    Doc.Clear();
  }
  return Peak - Before;
}

// Reserving the full size once means the input grows without repeated reallocation.
std::string Repeat(const std::string& S, size_t N) {
  std::string R;
  R.reserve(S.size() * N);
  for (size_t I = 0; I < N; ++I) R += S;
  return R;
}

TEST(HostileMemory, PeakStaysWithinThirtyTimesTheInputPlus64MB) {
  const struct {
    const char* Name;
    std::string Html;
  } Cases[] = {
      {"picture bombs", Repeat("<img src=bomb.gif>", 10)},
      {"many attributes", "<p " + Repeat("a=1 ", 250000) + ">x"},
      {"many tiny tables", Repeat("<table><tr><td>x</table>", 28000)},
      {"a megabyte of tiny paragraphs", Repeat("<p>x", 262144)},
      {"a megabyte of tiny blocks", Repeat("<div>x</div>", 87382)},
      {"a megabyte of list items", "<ul>" + Repeat("<li>x", 209715)},
      {"a megabyte of tiny headings", Repeat("<h2>x</h2>", 104857)},
      {"a megabyte of tiny tables", Repeat("<table><tr><td>x</table>", 41943)},
      {"a megabyte of cells", "<table><tr>" + Repeat("<td>x", 209715)},
      {"a megabyte of rows", "<table>" + Repeat("<tr><td>x", 104857)},
      {"a megabyte of inline elements", Repeat("<b>x</b>", 131072)},
      {"a megabyte of styled spans", Repeat("<span style=color:red>x</span>", 34952)},
      {"a megabyte of links", Repeat("<a href=#x>x</a>", 65536)},
      {"a megabyte of line breaks", Repeat("<br>", 262144)},
      {"a megabyte of preformatted lines", "<pre>" + Repeat("x\n", 524288)},
      {"a megabyte of fields", Repeat("<input>", 149796)},
      {"a megabyte of pictures", Repeat("<img src=a>", 95325)},
      {"deeply nested inline elements", Repeat("<b>", 100000) + "x"},
      {"a megabyte of inline-blocks", Repeat("<span style=display:inline-block>x</span>", 26214)},
      {"deeply nested inline-blocks", Repeat("<div style=display:inline-block>x ", 100000)},
      {"a megabyte of style rules", "<style>" + Repeat(".a{color:red}", 80000) + "</style><p class=a>x"},
      {"a megabyte of rules for distinct classes", [] {
         // Class rules are added until the style text is at least 1048576 bytes, and the paragraph
         // uses one of the early classes.
         std::string S = "<style>";
         for (int I = 0; S.size() < 1048576; ++I) S += ".c" + std::to_string(I) + "{margin:1px 2px}";
         return S + "</style><p class=c7>x";
       }()},
      {"a megabyte of blocks with hovered and pressed looks",
       "<style>div:hover{background:red;border-color:blue} div:active{background:green}</style>" +
           Repeat("<div>x</div>", 87382)},
      {"a megabyte of spans displayed as blocks", Repeat("<span style=display:block>x</span>", 29127)},
      {"a very long word", "<p>" + std::string(2000000, 'x')},
      {"giant spans", Repeat("<table><tr><td colspan=65534 rowspan=65534>x<td colspan=9999999>y</table>", 50)},
      {"huge lengths",
       Repeat("<div style='width:99999999px;height:99999999px;margin:-99999999px 99999999px;font-size:99999999px'>"
              "<img width=99999999 height=99999999></div>",
              100)},
  };
  for (const auto& C : Cases) {
    // For "<p>x" repeated 262144 times, the input is 1048576 bytes, so the bound is 31457280 +
    // 67108864 = 98566144 bytes.
    const int64_t Bound = int64_t(C.Html.size()) * 30 + (int64_t(64) << 20);
    const int64_t Used = PeakBytes(C.Html);
    EXPECT_LE(Used, Bound) << C.Name << ": " << Used / 1048576 << " MB for " << C.Html.size() / 1024 << " KB";
    // Each case's use is written into the test report, whether it passes or not.
    RecordProperty(C.Name, std::to_string(Used / 1024) + " KB for " + std::to_string(C.Html.size() / 1024) + " KB");
  }
}

// A box of 2^31 pixels makes tens of thousands of sheets. A printer that hands each sheet on and
// drops it (as counting pages and `quillon-cli pages` do) needs no more memory for all of them
// than for a few.
TEST(HostileMemory, PaginatingAVeryTallDocumentKeepsMemoryFlat) {
  // The middle box's height is the largest 32-bit int.
  const std::string Html = "<p>start</p><div style='height:2147483647px'>tall</div><p>end</p>";
  TBuffer Buf(std::vector<uint8_t>(Html.begin(), Html.end()), u"tall.html");
  THtmlBuilder Reader(&Buf);
  ThtDocument Doc(false);
  Doc.IsCopy = true;
  Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
               Buf.CodePage(), 1, 5, 10);
  Reader.ParseHtml(Doc);
  TMetaFilePrinter Printer;
  // With KeepSheets off, each sheet is handed to OnSheetDone and then dropped, which is what
  // MetaFiles(0) being null checks.
  Printer.KeepSheets = false;
  int Seen = 0;
  // Seen only grows when the index equals Seen. Sheets must therefore arrive as 0, 1, 2 and so on
  // without gaps, or the count stops short of LastAvailablePage.
  Printer.OnSheetDone = [&](int I, TMetafile&) { Seen += I == Seen; };
  THtmlPaginator P;
  P.OnPageEvent = [](int, bool&) {};
  // Before is read after parsing, so only the growth during pagination is measured against the 64
  // MB bound.
  const int64_t Before = Live;
  Peak = Before;
  // Pages 1 to the largest int are asked for in preview mode.
  P.Print(Doc, Printer, 1, 2147483647, ppPreview);
  EXPECT_GT(Printer.LastAvailablePage(), 10000);
  EXPECT_EQ(Seen, Printer.LastAvailablePage()) << "every sheet is handed on, in order";
  EXPECT_EQ(Printer.MetaFiles(0), nullptr);
  EXPECT_LE(Peak - Before, int64_t(64) << 20) << (Peak - Before) / 1048576 << " MB";
}

}  // namespace
}  // namespace quillon
