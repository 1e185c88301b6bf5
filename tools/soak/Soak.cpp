// quillon-soak [--loads N] [--check]: long use of one viewer. It loads N documents in a row (1 000
// by default) from a set of generated pages with pictures, forms, tables and links: links are
// followed, Back and Forward are used, form fields are filled in, and the window is resized now and
// then. It prints the memory the program holds (bytes allocated and not freed, and the resident
// size) after the first 100 loads, every further 100 and at the end. With --check it fails when the
// memory after the last load has grown past that after the first hundred by more than a tenth
// plus 2 MB: what a viewer keeps (history, visited links, the picture cache) is capped.
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "input/HtmlGlobals.h"
#include "platform/qt/QtPlatform.h"
#include "viewer/HtmlViewer.h"

namespace {

std::atomic<int64_t> Live{0};

void* Allocate(size_t N) noexcept {
  void* P = std::malloc(N ? N : 1);
  if (P) Live += int64_t(malloc_usable_size(P));
  return P;
}

}  // namespace

void* operator new(size_t N) {
  if (void* P = Allocate(N)) return P;
  throw std::bad_alloc();
}
void* operator new[](size_t N) { return operator new(N); }
void* operator new(size_t N, const std::nothrow_t&) noexcept { return Allocate(N); }
void* operator new[](size_t N, const std::nothrow_t&) noexcept { return Allocate(N); }
void operator delete(void* P) noexcept {
  if (!P) return;
  Live -= int64_t(malloc_usable_size(P));
  std::free(P);
}
void operator delete[](void* P) noexcept { operator delete(P); }
void operator delete(void* P, size_t) noexcept { operator delete(P); }
void operator delete[](void* P, size_t) noexcept { operator delete(P); }

namespace {

using namespace quillon;

constexpr int PageCount = 40, PictureCount = 12;

// A GIF of W × H pixels in two colours, all of the first: enough for the picture cache to hold
// real bitmaps of different sizes.
std::vector<uint8_t> MakeGif(int W, int H) {
  std::vector<uint8_t> G = {'G', 'I', 'F', '8', '9', 'a', uint8_t(W), uint8_t(W >> 8), uint8_t(H), uint8_t(H >> 8),
                            0x80, 0, 0, 0, 0, 0, 255, 255, 255};
  G.insert(G.end(), {0x2C, 0, 0, 0, 0, uint8_t(W), uint8_t(W >> 8), uint8_t(H), uint8_t(H >> 8), 0, 2});
  // Clear code, then the first colour over and over: the decoder fills the rest of the frame.
  G.insert(G.end(), {2, 2, 0x44, 0x01, 0});
  G.push_back(0x3B);
  return G;
}

void WriteFile(const std::string& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

void WritePages(const std::string& Dir) {
  for (int I = 0; I < PictureCount; ++I) {
    const std::vector<uint8_t> G = MakeGif(40 + 20 * I, 30 + 10 * I);
    std::ofstream(Dir + "/pic" + std::to_string(I) + ".gif", std::ios::binary)
        .write(reinterpret_cast<const char*>(G.data()), std::streamsize(G.size()));
  }
  for (int I = 0; I < PageCount; ++I) {
    std::string H = "<html><head><title>Page " + std::to_string(I) + "</title><style>td{border:1px solid}</style>" +
                    "</head><body><h1>Page " + std::to_string(I) + "</h1>";
    for (int P = 0; P < 3; ++P)
      H += "<img src=\"pic" + std::to_string((I + P) % PictureCount) + ".gif\" alt=\"picture\">";
    for (int P = 0; P < 20; ++P)
      H += "<p>Paragraph " + std::to_string(P) + " of page " + std::to_string(I) +
           " with <b>bold</b>, <i>italic</i> and <a href=\"page" + std::to_string((I + P + 1) % PageCount) +
           ".html\">a link</a>.</p>";
    H += "<table>";
    for (int R = 0; R < 15; ++R) H += "<tr><td>" + std::to_string(R) + "<td>cell<td><i>more</i>";
    H += "</table><form action=\"page0.html\"><input name=t value=\"text\"><textarea name=a>area</textarea>"
         "<select name=s><option>one<option>two</select><input type=checkbox name=c></form>";
    H += "<p><a href=\"page" + std::to_string((I + 1) % PageCount) + ".html\">next</a> <a href=\"page" +
         std::to_string((I + 7) % PageCount) + ".html#end\">on</a><a name=end></a></body></html>";
    WriteFile(Dir + "/page" + std::to_string(I) + ".html", H);
  }
}

// Bytes the program holds: all of the C heap where the allocator says (Qt's pictures and strings
// too), else what went through operator new (the sanitizers' allocator gives no totals).
int64_t HeldBytes() {
  const struct mallinfo2 M = mallinfo2();
  const int64_t Heap = int64_t(M.uordblks + M.hblkhd);
  return Heap > 0 ? Heap : int64_t(Live);
}

int64_t ResidentKB() {
  long Pages = 0, Resident = 0;
  if (FILE* F = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(F, "%ld %ld", &Pages, &Resident) != 2) Resident = 0;
    std::fclose(F);
  }
  return int64_t(Resident) * sysconf(_SC_PAGESIZE) / 1024;
}

void Settle() {
  for (int I = 0; I < 3; ++I) QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  int Loads = 1000;
  bool Check = false;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A == "--loads" && I + 1 < argc)
      Loads = std::max(100, std::atoi(argv[++I]));
    else if (A == "--check")
      Check = true;
    else {
      std::fprintf(stderr, "usage: quillon-soak [--loads N] [--check]\n");
      return 2;
    }
  }
  PrepareOffscreenPlatform();
  QApplication App(argc, argv);
  QTemporaryDir Temp;
  const std::string Dir = Temp.path().toStdString();
  WritePages(Dir);

  THtmlViewer V;
  V.SetHistoryMaxCount(6);
  V.SetImageCacheCount(6);
  V.resize(800, 600);
  V.show();
  int64_t AtHundred = 0;
  int Page = 0;
  for (int Load = 1; Load <= Loads; ++Load) {
    if (Load % 10 == 3 && V.HistoryIndex() + 1 < V.History().Count()) {
      V.HistoryBack();
    } else if (Load % 10 == 4 && V.HistoryIndex() > 0) {
      V.HistoryForward();
    } else {
      Page = (Page + 1 + Load % 5) % PageCount;
      if (Load % 2)
        V.LoadFromFile(FromUtf8(Dir + "/page" + std::to_string(Page) + ".html"));
      else
        V.FollowLink(u"page" + FromUtf8(std::to_string(Page)) + u".html");
    }
    Settle();
    // The form values read and given back, as going through the history does with a page's fields.
    TFormData Data = V.FormData();
    if (!Data.empty()) V.SetFormData(Data);
    if (Load % 50 == 0) V.resize(Load % 100 ? 640 : 800, Load % 100 ? 480 : 600);
    if (Load % 100 == 0 || Load == Loads) {
      std::printf("after %4d loads: %7.1f MB held, %7.1f MB resident (%s, %d px high)\n", Load,
                  double(HeldBytes()) / (1 << 20), double(ResidentKB()) / 1024,
                  ToUtf8(V.CurrentFile().substr(V.CurrentFile().rfind(u'/') + 1)).c_str(), V.MaxVertical());
      std::fflush(stdout);
      if (Load == 100) AtHundred = HeldBytes();
    }
  }
  const int64_t AtEnd = HeldBytes();
  if (Check && AtEnd > AtHundred + AtHundred / 10 + (2 << 20)) {
    std::printf("memory grew from %.1f MB after 100 loads to %.1f MB after %d\n", double(AtHundred) / (1 << 20),
                double(AtEnd) / (1 << 20), Loads);
    return 1;
  }
  return 0;
}
