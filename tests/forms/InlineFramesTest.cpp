// Inline frames with a recording stand-in for the nested viewer: what IFRAME attributes give, what
// the nested viewer is asked to load, and how the screen and a print copy paint it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/ControlObj.h"
#include "platform/fixed/FixedControl.h"
#include "platform/fixed/FixedPlatform.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

namespace {

// The cast is unchecked, so every test here needs the fixed platform to be the current one.
TFixedPlatform& Fixed() { return static_cast<TFixedPlatform&>(CurrentPlatform()); }

// One log is shared by the frame factory and every viewer it makes. Calls keeps each load and draw
// in the order they happen, Made counts the viewers made so far, and Limit caps that count.
struct FrameLog {
  std::vector<std::string> Calls;
  int Made = 0, Limit = 100;
};

// The viewer records each Load and Draw as a string, so a test can compare the whole sequence. Its
// scroll position of 40 and background of 0x123456 are fixed, which lets the tests see both values
// passed through the frame.
class TRecordingViewer : public TNestedViewer {
 public:
  // The panel's 150 × 150 bounds are the natural size a frame reports when it has no HEIGHT, as
  // frame 0's client height of 150 shows.
  explicit TRecordingViewer(FrameLog& L) : Log(L), Window(Fixed().CreateControl(ctPanel, nullptr)) {
    Window->SetBounds(TRect{TControl::ParkedX, 0, TControl::ParkedX + 150, 150});
  }
  TControl& Control() override { return *Window; }
  void Load(const ThtString& Url) override {
    Log.Calls.push_back("load " + ToUtf8(Url));
    // Any URL containing "bad" fails to load, and the test uses this to show that the rest of the
    // page is still read.
    if (Url.find(u"bad") != ThtString::npos) throw EhtException("Can't locate");
  }
  // Each call is logged as "draw YTop FormatWidth WxH", then the area is filled so the frame's
  // picture is not blank.
  void Draw(TCanvas& Canvas, int YTop, int FormatWidth, int Width, int Height) override {
    Log.Calls.push_back("draw " + std::to_string(YTop) + " " + std::to_string(FormatWidth) + " " +
                        std::to_string(Width) + "x" + std::to_string(Height));
    Canvas.SetBrush(TBrush{0x00FF00, bsSolid});
    Canvas.FillRect(TRect{0, 0, Width, Height});
  }
  int VScrollPosition() const override { return 40; }
  TColor BackgroundColor() const override { return 0x123456; }
  FrameLog& Log;
  std::unique_ptr<TControl> Window;
};

struct Page {
  TBuffer Buf;
  std::unique_ptr<TControl> Window = Fixed().CreateControl(ctPanel, nullptr);
  ThtDocument Doc;
  // 65001 is the UTF-8 code page. A copy gets no PPanel, and when Log is null no frame factory is
  // set, so no viewer can be made.
  Page(const std::string& Html, FrameLog* Log, bool Copy = false)
      : Buf(std::vector<uint8_t>(Html.begin(), Html.end()), 65001, u"test.htm") {
    Doc.IsCopy = Copy;
    if (!Copy) Doc.PPanel = Window.get();
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                 1252, 0, 8, 8);
    // Every name is expanded by putting "/base/" in front, which is why FUrl reads "/base/a.htm"
    // for SRC "a.htm".
    Doc.ExpandName = [](const ThtString& Name) { return u"/base/" + Name; };
    if (Log)
      Doc.PanelEvents.CreateIFrameControl = [Log]() -> std::unique_ptr<TNestedViewer> {
        // Once Limit viewers exist, the factory returns null and the frame is left without a
        // viewer.
        if (Log->Made >= Log->Limit) return nullptr;
        ++Log->Made;
        return std::make_unique<TRecordingViewer>(*Log);
      };
    THtmlBuilder Builder(&Buf);
    Builder.ParseHtml(Doc);
    // Layout runs at construction so frame sizes and draw positions are ready before any test
    // reads them.
    Layout();
  }
  int Layout(int Width = 600) {
    int Scroll = 0, Curs = 0;
    return Doc.DoLogic(CurrentPlatform().ScreenCanvas(), 0, Width, 400, 0, Scroll, Curs);
  }
  void Draw(TCanvas& Canvas) { Doc.Draw(Canvas, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0); }
  // at() throws for an index past the list, and the reference dynamic_cast throws if that control
  // is not a frame.
  TFrameObj& Frame(int I) { return dynamic_cast<TFrameObj&>(*Doc.ControlObjList.at(size_t(I))); }
};

// The canvas's recorded lines are joined with newlines so a whole paint can be searched with find.
std::string AllLines(const TFixedCanvas& Canvas) {
  std::string S;
  for (const auto& L : Canvas.Lines()) S += L + "\n";
  return S;
}

TEST(InlineFrames, AttributesAndLoading) {
  FrameLog Log;
  Page P(
      "<iframe src=' a.htm ' frameborder=0 scrolling=No marginwidth=4 marginheight=6 width=200>fallback</iframe>"
      "<iframe></iframe><iframe src=bad.htm height=50></iframe>after",
      &Log);
  // The text inside the first IFRAME adds no control, so the three frames make exactly three
  // entries.
  ASSERT_EQ(P.Doc.ControlObjList.size(), 3u);
  TFrameObj& F = P.Frame(0);
  // The spaces around the SRC value are trimmed before the URL is expanded.
  EXPECT_EQ(F.FSource, u"a.htm");
  EXPECT_EQ(F.FUrl, u"/base/a.htm");
  EXPECT_TRUE(F.NoBorder);
  EXPECT_TRUE(F.NoScroll);
  EXPECT_EQ(F.frMarginWidth, 4);
  EXPECT_EQ(F.frMarginHeight, 6);
  EXPECT_EQ(F.GetBackgroundColor(), TColor(0x123456));
  // The nested viewer's size is the natural size; WIDTH replaces its width.
  EXPECT_EQ(F.GetClientWidth(), 200);
  EXPECT_EQ(F.GetClientHeight(), 150);
  EXPECT_EQ(P.Frame(2).GetClientHeight(), 50);
  // A frame without SRC loads nothing; one that fails to load leaves the rest of the page read.
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"load /base/a.htm", "load /base/bad.htm"}));
  EXPECT_TRUE(P.Frame(1).FUrl.empty());
  // The range 0 to 1 << 30 selects the whole document, so the selected text must reach "after",
  // past the frame that failed.
  P.Doc.SelB = 0;
  P.Doc.SelE = 1 << 30;
  EXPECT_NE(ToUtf8(P.Doc.GetSelText()).find("after"), std::string::npos);
}

TEST(InlineFrames, PaintedAsPicturesOfTheNestedDocument) {
  FrameLog Log;
  const std::string Html = "<iframe src=a.htm width=120 height=60 alt='A frame'></iframe>";
  Page Shown(Html, &Log);
  TFixedCanvas Canvas(Fixed(), 600, 400);
  Log.Calls.clear();
  Shown.Draw(Canvas);
  // On the screen the live viewer stays parked; its document is painted where the frame is.
  TFrameObj& F = Shown.Frame(0);
  EXPECT_EQ(F.FViewer->Control().Bounds().Left, TControl::ParkedX);
  // 40 is the viewer's scroll position. Both 120s and the 60 come from the WIDTH and HEIGHT
  // attributes, not from the viewer's 150 × 150 panel.
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"draw 40 120 120x60"}));
  // The fixed canvas records the picture being stretched into the frame's box, from (DrawXX,
  // DrawYY) to 120 and 60 pixels beyond.
  const std::string Stretch = "stretch " + std::to_string(F.DrawXX) + "," + std::to_string(F.DrawYY) + "," +
                              std::to_string(F.DrawXX + 120) + "," + std::to_string(F.DrawYY + 60);
  EXPECT_NE(AllLines(Canvas).find(Stretch), std::string::npos) << AllLines(Canvas);
  // A print copy makes no viewer and paints the shown one's document.
  Page Copy(Html, nullptr, true);
  EXPECT_FALSE(Copy.Frame(0).FViewer);
  // Pairing the copy with the shown document links its one frame to the shown frame's viewer.
  EXPECT_EQ(Copy.Doc.ShareControlObjs(Shown.Doc), 1);
  // The copy is laid out again after pairing, before it is drawn.
  Copy.Layout();
  Log.Calls.clear();
  Canvas.ClearLines();
  Copy.Draw(Canvas);
  // The copy paints through the shown document's viewer, so the same draw call is logged again.
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"draw 40 120 120x60"}));
  // Unpaired, a copy prints the frame's outline and its alternative text.
  Page Alone(Html, nullptr, true);
  Canvas.ClearLines();
  Alone.Draw(Canvas);
  EXPECT_NE(AllLines(Canvas).find("\"A frame\""), std::string::npos) << AllLines(Canvas);
}

TEST(InlineFrames, NoViewerPastTheBound) {
  FrameLog Log;
  Log.Limit = 2;
  std::string Html;
  for (int I = 0; I < 50; ++I) Html += "<iframe src=x.htm></iframe>";
  Page P(Html, &Log);
  EXPECT_EQ(P.Doc.ControlObjList.size(), 50u);
  EXPECT_EQ(Log.Made, 2);
  // Frame 10 is well past the limit of 2, so it has no viewer, yet it still reports the 150-pixel
  // width.
  EXPECT_FALSE(P.Frame(10).FViewer);
  EXPECT_EQ(P.Frame(10).GetClientWidth(), 150);
  TFixedCanvas Canvas(Fixed(), 600, 400);
  // Painting a page with frames that have no viewer must finish; nothing else is checked here.
  P.Draw(Canvas);
}

}  // namespace
