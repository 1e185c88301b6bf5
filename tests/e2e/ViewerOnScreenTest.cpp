// The program on a real X server, used with the mouse and the keyboard: every navigation shows the
// new page without further input, clicks follow what is under the pointer, keys and the wheel
// scroll, a drag past the window's edge selects on, copying gives the desktop the text, and boxes
// with ":hover" rules light up under the pointer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "XSession.h"

namespace quillon::e2e {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Page backgrounds and link pictures: colours nothing else on the screen has.
constexpr TRgb PageA{255, 224, 224}, PageB{224, 255, 224}, PageC{224, 224, 255};
constexpr TRgb LinkGreen{0, 160, 0}, LinkBlue{0, 0, 200}, LinkRed{200, 0, 0}, Marker{250, 200, 0};

// A 24-bit BMP of one colour.
void WriteBmp(const fs::path& File, int W, int H, TRgb C) {
  const int Row = (W * 3 + 3) / 4 * 4;
  const uint32_t Size = 54 + uint32_t(Row * H);
  std::ofstream O(File, std::ios::binary);
  auto U32 = [&](uint32_t V) { O.write(reinterpret_cast<const char*>(&V), 4); };
  auto U16 = [&](uint16_t V) { O.write(reinterpret_cast<const char*>(&V), 2); };
  O.write("BM", 2);
  U32(Size), U32(0), U32(54), U32(40), U32(uint32_t(W)), U32(uint32_t(H)), U16(1), U16(24), U32(0),
      U32(uint32_t(Row * H)), U32(2835), U32(2835), U32(0), U32(0);
  std::string Line(size_t(Row), '\0');
  for (int X = 0; X < W; ++X) {
    Line[size_t(X) * 3] = char(C.B);
    Line[size_t(X) * 3 + 1] = char(C.G);
    Line[size_t(X) * 3 + 2] = char(C.R);
  }
  for (int Y = 0; Y < H; ++Y) O.write(Line.data(), Row);
}

std::string Hex(TRgb C) {
  char B[8];
  std::snprintf(B, sizeof B, "#%02X%02X%02X", C.R, C.G, C.B);
  return B;
}

// Three linked pages whose link pictures sit at the same place, a long page to scroll, select
// and search.
class ViewerOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    char Tmp[] = "/tmp/quillon-pages-XXXXXX";
    ASSERT_NE(mkdtemp(Tmp), nullptr);
    Dir = Tmp;
    WriteBmp(Dir / "green.bmp", 120, 60, LinkGreen);
    WriteBmp(Dir / "blue.bmp", 120, 60, LinkBlue);
    WriteBmp(Dir / "red.bmp", 120, 60, LinkRed);
    WriteBmp(Dir / "marker.bmp", 100, 40, Marker);
    Page("a.html", PageA, "green.bmp", "b.html", "Page A");
    Page("b.html", PageB, "blue.bmp", "c.html", "Page B");
    Page("c.html", PageC, "red.bmp", "a.html", "Page C");
    std::ofstream L(Dir / "long.html");
    L << "<html><body bgcolor=\"" << Hex(PageA) << "\">";
    for (int I = 1; I <= 60; ++I) {
      L << "<p>para" << I << " words to read";
      if (I == 3) L << " <b>boldword</b>";
      if (I == 5 || I == 58) L << " needle";
      L << "</p>";
    }
    L << "<p><img src=\"marker.bmp\" width=100 height=40></p></body></html>";
  }
  void TearDown() override {
    std::error_code E;
    fs::remove_all(Dir, E);
  }
  void Page(const char* Name, TRgb Bg, const char* Picture, const char* Target, const char* Title) {
    std::ofstream O(Dir / Name);
    O << "<html><head><title>" << Title << "</title></head><body bgcolor=\"" << Hex(Bg) << "\"><p>" << Title
      << "</p><p><a href=\"" << Target << "\"><img src=\"" << Picture
      << "\" width=120 height=60 border=0></a></p></body></html>";
  }
  // Starts the program on FILE and waits for its page.
  void Open(const std::string& File, TRgb Bg) {
    ASSERT_TRUE(X.Error().empty()) << X.Error();
    ASSERT_TRUE(X.StartProgram(QUILLON_BIN, {(Dir / File).string()}));
    ASSERT_TRUE(Shows(Bg, 40s)) << "the first page never showed";
    // With no window manager, the window has the keyboard once it is clicked: a click on the
    // tool bar's empty end, above the page.
    const TShot& S = X.LastShot;
    for (int Y = 0; Y < S.Height; ++Y)
      for (int Xp = 0; Xp < S.Width; ++Xp)
        if (S.At(Xp, Y) == Bg) {
          PageTopLeft = TPoint{Xp, Y};
          X.MoveTo(Xp + 600, Y - 20);
          X.Click();
          X.Pause(200ms);
          return;
        }
  }
  TPoint PageTopLeft;
  bool Shows(TRgb Bg, std::chrono::milliseconds Timeout = 20s) {
    return X.WaitFor([&](const TShot& S) { return S.Count(Bg) > 20000; }, Timeout);
  }
  // Only Bg of the three page colours is on the screen.
  bool ShowsOnly(TRgb Bg, std::chrono::milliseconds Timeout = 20s) {
    return X.WaitFor(
        [&](const TShot& S) {
          for (TRgb Other : {PageA, PageB, PageC})
            if (!(Other == Bg) && S.Count(Other) > 0) return false;
          return S.Count(Bg) > 20000;
        },
        Timeout);
  }
  void Save(const char* Name) { X.LastShot.SavePpm((fs::path(::testing::TempDir()) / Name).string()); }
  fs::path Dir;
  TXSession X;
};

}  // namespace

TEST_F(ViewerOnScreen, EachNavigationShowsItsPageAndClicksFollowWhatIsUnderThePointer) {
  Open("a.html", PageA);
  const TPoint Link = X.LastShot.Centre(LinkGreen);
  ASSERT_TRUE(Link.Valid());
  X.MoveTo(Link.X, Link.Y);
  X.Pause(300ms);
  X.Click();
  ASSERT_TRUE(ShowsOnly(PageB)) << "after a click the window kept the old page";
  // The next page has its link at the same place: a second click, without moving, follows it.
  ASSERT_TRUE(X.LastShot.Centre(LinkBlue).Valid());
  X.Click();
  ASSERT_TRUE(ShowsOnly(PageC)) << "a click without a move followed the old link";
  X.Key({"Alt_L", "Left"});
  ASSERT_TRUE(ShowsOnly(PageB)) << "Alt+Left did not go back";
  X.Click(8);  // the mouse's back button
  ASSERT_TRUE(ShowsOnly(PageA)) << "the back button did not go back";
  X.Key({"Alt_L", "Right"});
  ASSERT_TRUE(ShowsOnly(PageB)) << "Alt+Right did not go forward";
  X.Key({"BackSpace"});
  ASSERT_TRUE(ShowsOnly(PageA)) << "Backspace did not go back";
  X.Key({"F5"});
  X.Pause(500ms);
  ASSERT_TRUE(ShowsOnly(PageA)) << "reloading lost the page";
  Save("navigation.ppm");
}

// The start-up timing option: after its first paint the program ends by itself, with success.
TEST_F(ViewerOnScreen, ExitAfterPaintEndsTheRunByItselfAndCleanly) {
  ASSERT_TRUE(X.Error().empty()) << X.Error();
  ASSERT_TRUE(X.StartProgram(QUILLON_BIN, {"--exit-after-paint", (Dir / "long.html").string()}));
  EXPECT_EQ(X.WaitForExit(40s), 0);
}

TEST_F(ViewerOnScreen, KeysAndTheWheelScroll) {
  Open("long.html", PageA);
  ASSERT_EQ(X.LastShot.Count(Marker), 0);
  const TPoint Centre{X.LastShot.Width / 2, X.LastShot.Height / 2};
  X.MoveTo(Centre.X, Centre.Y);
  X.Click();  // the viewer takes the keyboard
  X.Key({"End"});
  ASSERT_TRUE(X.WaitFor([](const TShot& S) { return S.Count(Marker) == 100 * 40; })) << "End did not reach the end";
  X.Key({"Home"});
  ASSERT_TRUE(X.WaitFor([](const TShot& S) { return S.Count(Marker) == 0; })) << "Home did not go back up";
  X.Key({"Control_L", "End"});
  ASSERT_TRUE(X.WaitFor([](const TShot& S) { return S.Count(Marker) == 100 * 40; }));
  const int Top = X.LastShot.Top(Marker);
  for (int I = 0; I < 3; ++I) X.Click(4);  // wheel up
  ASSERT_TRUE(X.WaitFor([&](const TShot& S) { return S.Top(Marker) > Top || S.Count(Marker) == 0; }))
      << "the wheel did not scroll";
  X.Key({"Next"});
  X.Key({"Next"});
  ASSERT_TRUE(X.WaitFor([](const TShot& S) { return S.Count(Marker) == 100 * 40; })) << "Page Down did not scroll";
  Save("scrolling.ppm");
}

TEST_F(ViewerOnScreen, ADragPastTheBottomSelectsOnAndCopyingGivesTheDesktopTheText) {
  Open("long.html", PageA);
  const TShot S = X.LastShot;
  const int Left = PageTopLeft.X, Top = PageTopLeft.Y;
  ASSERT_GE(Top, 0);
  int Bottom = Top;
  while (Bottom + 1 < S.Height && S.At(Left + 5, Bottom + 1) == PageA) ++Bottom;
  X.MoveTo(Left + 20, Top + 20);
  X.Press(1);
  X.MoveTo(Left + 60, Top + 40);
  X.MoveTo(Left + 200, std::min(Bottom + 40, S.Height - 1));  // below the window
  X.Pause(2500ms);
  X.Release(1);
  X.Key({"Control_L", "c"});
  const std::string Text = X.Selection("CLIPBOARD", "UTF8_STRING");
  EXPECT_NE(Text.find("para2"), std::string::npos) << Text;
  EXPECT_NE(Text.find("para30"), std::string::npos) << "the selection stayed behind the auto-scroll: " << Text;
  EXPECT_EQ(Text.find('\r'), std::string::npos) << "line ends are LF";
  const std::string Html = X.Selection("CLIPBOARD", "text/html");
  EXPECT_NE(Html.find("<b>boldword</b>"), std::string::npos) << Html;
  EXPECT_EQ(Html.find("<title>"), std::string::npos) << "the fragment, not the whole source";
  EXPECT_EQ(X.Selection("PRIMARY", "UTF8_STRING"), Text) << "middle-click paste gets the selection";
  // A click beside the text lets it go.
  X.MoveTo(S.Width / 2, Top + 5);
  X.Click();
  X.Pause(300ms);
  X.Key({"Control_L", "c"});
  EXPECT_EQ(X.Selection("CLIPBOARD", "UTF8_STRING"), Text) << "copying nothing leaves the clipboard";
}

TEST_F(ViewerOnScreen, FindSelectsWhatItFindsAndF3GoesOn) {
  Open("long.html", PageA);
  X.Key({"Control_L", "f"});
  X.Pause(800ms);
  X.Type("needle");
  X.Key({"Return"});
  X.Pause(500ms);
  X.Key({"Escape"});
  X.Pause(500ms);
  X.Key({"Control_L", "c"});
  EXPECT_EQ(X.Selection("CLIPBOARD", "UTF8_STRING"), "needle");
  ASSERT_EQ(X.LastShot.Count(Marker), 0);
  // The second one is far down, just above the marker at the end: F3 scrolls to it.
  X.Key({"F3"});
  ASSERT_TRUE(X.WaitFor([](const TShot& S) { return S.Count(Marker) > 0; })) << "F3 did not find the next one";
  X.Key({"Control_L", "c"});
  EXPECT_EQ(X.Selection("CLIPBOARD", "UTF8_STRING"), "needle");
  X.Key({"Control_L", "a"});
  X.Key({"Control_L", "c"});
  EXPECT_NE(X.Selection("CLIPBOARD", "UTF8_STRING").find("para60"), std::string::npos);
}

// Style sheets light up boxes, rows and cells under the pointer and pressed, not only links;
// whatever the pointer leaves goes back to its own colours.
TEST_F(ViewerOnScreen, BoxesRowsAndCellsWithHoverAndActiveRulesLightUpUnderThePointer) {
  constexpr TRgb Card{250, 240, 200}, CardHover{200, 120, 40}, RowHover{150, 200, 250}, CellHover{120, 220, 120},
                 ButtonHover{90, 30, 120}, CardPressed{30, 120, 90};
  {
    std::ofstream O(Dir / "hover.html");
    O << "<!DOCTYPE html><html><head><style>"
      << "body { background: " << Hex(PageA) << " }"
      << ".card { background: " << Hex(Card) << "; width: 200px; height: 60px; margin: 10px }"
      << ".card:hover { background: " << Hex(CardHover) << " }"
      << ".card:active { background: " << Hex(CardPressed) << " }"
      << "td { width: 100px; height: 40px }"
      << "tr:hover { background: " << Hex(RowHover) << " }"
      << "td.own:hover { background: " << Hex(CellHover) << " }"
      << "a.button { display: inline-block; width: 100px; height: 30px; padding: 10px }"
      << "a.button:hover { background: " << Hex(ButtonHover) << " }"
      << "</style></head><body><div class=card></div>"
      << "<table cellspacing=0><tr><td></td><td class=own></td></tr></table>"
      << "<p><a class=button href=x.html>Go</a></p></body></html>";
  }
  Open("hover.html", PageA);
  const int CardArea = X.LastShot.Count(Card);
  ASSERT_GE(CardArea, 200 * 60);
  const TPoint C = X.LastShot.Centre(Card);
  X.MoveTo(C.X, C.Y);
  ASSERT_TRUE(X.WaitFor([&](const TShot& S) { return S.Count(CardHover) == CardArea && S.Count(Card) == 0; }))
      << "the card did not light up";
  // Pressed, it takes its :active colours until the button comes up.
  X.Press(1);
  ASSERT_TRUE(X.WaitFor([&](const TShot& S) { return S.Count(CardPressed) == CardArea; })) << "not pressed";
  X.Release(1);
  ASSERT_TRUE(X.WaitFor([&](const TShot& S) { return S.Count(CardHover) == CardArea; })) << "still pressed";
  // Down to the first cell: its row lights up, both cells, and the card goes back.
  X.MoveTo(C.X - 50, C.Y + 30 + 10 + 20);
  ASSERT_TRUE(X.WaitFor([&](const TShot& S) { return S.Count(RowHover) >= 2 * 100 * 40 && S.Count(Card) == CardArea; }))
      << "the row did not light up";
  EXPECT_EQ(X.LastShot.Count(CardHover), 0);
  // The second cell has its own hovered colour over the row's.
  X.MoveTo(C.X + 60, C.Y + 30 + 10 + 20);
  ASSERT_TRUE(X.WaitFor([&](const TShot& S) { return S.Count(CellHover) >= 100 * 40 && S.Count(RowHover) >= 100 * 40; }))
      << "the cell did not light up";
  // A link laid out as a button lights up as a whole, padding and all, not only behind its text.
  X.MoveTo(C.X - 100 + 8 + 60, C.Y + 30 + 10 + 42 + 14 + 25);
  ASSERT_TRUE(X.WaitFor([&](const TShot& S) { return S.Count(ButtonHover) >= 100 * 40; }))
      << "the button did not light up";
  // Off everything: nothing stays lit.
  X.MoveTo(C.X + 400, C.Y);
  ASSERT_TRUE(X.WaitFor([&](const TShot& S) {
    return S.Count(Card) == CardArea && S.Count(RowHover) == 0 && S.Count(CellHover) == 0 &&
           S.Count(ButtonHover) == 0;
  })) << "something stayed lit";
  Save("hover.ppm");
}

}  // namespace quillon::e2e
