// Panels, progress bars and meters read from HTML with the deterministic backend: their state
// from the attributes, their size in the line, where painting puts the live controls, what a
// print copy paints, and OBJECT elements a host claims.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/ControlObj.h"
#include "layout/Section.h"
#include "platform/fixed/FixedControl.h"
#include "platform/fixed/FixedPlatform.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

namespace {

TFixedPlatform& Fixed() { return static_cast<TFixedPlatform&>(CurrentPlatform()); }

constexpr TColor Red = 0x0000FF, Yellow = 0x00FFFF, Blue = 0xFF0000;

// A document read from HTML into a window of its own (none for a print copy) and laid out.
struct Page {
  TBuffer Buf;
  std::unique_ptr<TControl> Window = Fixed().CreateControl(ctPanel, nullptr);
  ThtDocument Doc;
  explicit Page(const std::string& Html, bool Copy = false, const std::function<void(ThtDocument&)>& Setup = {})
      : Buf(std::vector<uint8_t>(Html.begin(), Html.end()), 65001, u"test.htm") {
    Doc.IsCopy = Copy;
    if (!Copy) Doc.PPanel = Window.get();
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                 1252, 0, 8, 8);
    if (Setup) Setup(Doc);
    THtmlBuilder Builder(&Buf);
    Builder.ParseHtml(Doc);
    Layout();
  }
  int Layout(int Width = 600) {
    int Scroll = 0, Curs = 0;
    return Doc.DoLogic(CurrentPlatform().ScreenCanvas(), 0, Width, 400, 0, Scroll, Curs);
  }
  void Draw(TCanvas& Canvas) { Doc.Draw(Canvas, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0); }
  int Count() const { return int(Doc.ControlObjList.size()); }
  TControlObj& Obj(int I) const { return *Doc.ControlObjList.at(size_t(I)); }
  TFixedControl& Live(int I) const { return static_cast<TFixedControl&>(*Obj(I).GetControl()); }
  ThvMeter& Meter(int I) const { return *dynamic_cast<TMeterObj&>(Obj(I)).Meter; }
  TPanelObj& Panel(int I) const { return dynamic_cast<TPanelObj&>(Obj(I)); }
};

std::string AllLines(const TFixedCanvas& Canvas) {
  std::string S;
  for (const auto& L : Canvas.Lines()) S += L + "\n";
  return S;
}

TEST(EmbeddedControls, ProgressBarsTakeValueAndMaximum) {
  struct Case {
    const char* Html;
    bool Marquee;
    int Max, Position;
  } Cases[] = {
      {"<progress>", true, 100, 0},
      {"<progress value=30>", false, 100, 30},
      {"<progress max=200 value=150>", false, 200, 150},
      {"<progress max=abc value=1.5>", false, 100, 0},
      {"<progress max=99999999999 value=-99999999999>", false, 100, 0},
      {"<progress max=50 value=80>", false, 50, 50},
  };
  for (const Case& C : Cases) {
    Page P(C.Html);
    ASSERT_EQ(P.Count(), 1) << C.Html;
    EXPECT_EQ(P.Live(0).Kind(), ctProgressBar);
    EXPECT_EQ(P.Live(0).Marquee(), C.Marquee) << C.Html;
    EXPECT_EQ(P.Live(0).Maximum(), C.Max) << C.Html;
    EXPECT_EQ(P.Live(0).Position(), C.Position) << C.Html;
  }
}

TEST(EmbeddedControls, MeterColourFollowsItsRange) {
  struct Case {
    const char* Html;
    TColor Color;
    int Position;
  } Cases[] = {
      {"<meter value=90 high=80>", Yellow, 90},
      {"<meter value=10 low=20>", Red, 10},
      {"<meter value=50 low=20 high=80>", Blue, 50},
      // A high limit at or above the maximum is not taken: even the maximum is in the middle.
      {"<meter high=150 value=100>", Blue, 100},
      // LOW must stay below HIGH.
      {"<meter high=30 low=40 value=35>", Yellow, 35},
      // LOW is checked against the range as it stands: before MIN it is still above 0.
      {"<meter low=5 min=10 value=12>", Blue, 12},
      {"<meter min=10 low=5 value=3>", Blue, 10},
      {"<meter max=1000 high=500 value=700>", Yellow, 700},
      {"<meter high=500 max=1000 value=700>", Blue, 700},
      // Texts that are not integers take the defaults; without a LOW above the minimum, a value at
      // the minimum counts as low.
      {"<meter low=x high=y value=z>", Red, 0},
      {"<meter low=x high=y value=1>", Blue, 1},
  };
  for (const Case& C : Cases) {
    Page P(C.Html);
    ASSERT_EQ(P.Count(), 1) << C.Html;
    EXPECT_EQ(P.Live(0).BarColor(), C.Color) << C.Html;
    EXPECT_EQ(P.Meter(0).GetPosition(), C.Position) << C.Html;
    EXPECT_FALSE(P.Live(0).Marquee());
  }
  // The colours can change afterwards.
  Page P("<meter value=10 low=20>");
  P.Meter(0).SetLowColor(0x00FF00);
  EXPECT_EQ(P.Live(0).BarColor(), TColor(0x00FF00));
  P.Meter(0).SetPosition(90);
  EXPECT_EQ(P.Live(0).BarColor(), Blue);
}

TEST(EmbeddedControls, SizesInTheLine) {
  // A percentage follows the width at each layout; pixels stay.
  Page P("<progress value=1 width=50%><br><progress value=1 width=200 height=30><br><meter style='width:120px'>");
  const int Wide = P.Obj(0).GetClientWidth();
  P.Layout(400);
  const int Narrow = P.Obj(0).GetClientWidth();
  EXPECT_EQ(Wide - Narrow, 100);
  EXPECT_EQ(P.Live(0).Bounds().Width(), Narrow);
  EXPECT_EQ(P.Obj(1).GetClientWidth(), 200);
  EXPECT_EQ(P.Obj(1).GetClientHeight(), 30);
  EXPECT_EQ(P.Live(1).Bounds().Height(), 30);
  EXPECT_EQ(P.Obj(2).GetClientWidth(), 120);
  EXPECT_EQ(P.Obj(2).GetClientHeight(), 20);
  // Objects stand in the line like pictures: the text after one starts after it.
  Page Line("<progress value=1 width=200 height=30>x");
  TFixedCanvas Canvas(Fixed(), 600, 400);
  Line.Draw(Canvas);
  EXPECT_EQ(Line.Live(0).Bounds().Top, 8);
  EXPECT_EQ(Line.Live(0).Bounds().Left, 8);
  EXPECT_EQ(Line.Live(0).Bounds().Width(), 200);
  // Huge sizes are bounded; ALIGN does not make them float.
  Page Huge("<progress width=2147483647 height=99999999 align=left><meter width=-5>");
  EXPECT_LE(Huge.Obj(0).GetClientWidth(), MaxControlSize);
  EXPECT_LE(Huge.Obj(0).GetClientHeight(), MaxControlSize);
  EXPECT_FALSE(Huge.Obj(0).IsFloating());
  EXPECT_EQ(Huge.Obj(1).GetClientWidth(), 100);
}

TEST(EmbeddedControls, PanelsAttributesAndHostEvents) {
  std::vector<std::string> Log;
  auto Setup = [&Log](ThtDocument& D) {
    D.PanelEvents.PanelCreateEvent = [&Log](const ThtString& Name, const ThtString& Type, const ThtString& Src,
                                            ThvPanel* Panel) {
      Log.push_back("create " + ToUtf8(Name) + " " + ToUtf8(Type) + " " + ToUtf8(Src));
      // The host sizes the panel and hides the one named "off".
      Panel->Control().SetBounds(TRect{0, 0, 77, 33});
      if (Name == u"off") Panel->SetVisible(false);
    };
    D.PanelEvents.PanelDestroyEvent = [&Log](ThvPanel* Panel) { Log.push_back("destroy " + ToUtf8(Panel->Name)); };
  };
  {
    Page P("<panel name=one type=t src=s.dat border=25><panel name='2 bad' border=0><panel name=off alt='Alt text'>",
           false, Setup);
    ASSERT_EQ(P.Count(), 3);
    ASSERT_EQ(P.Doc.PanelList.size(), 3u);
    EXPECT_EQ(Log.at(0), "create one t s.dat");
    EXPECT_EQ(P.Panel(0).BorderWidth, 10);
    EXPECT_TRUE(P.Live(0).Border());
    EXPECT_EQ(P.Panel(0).Panel->Name, u"one");
    EXPECT_TRUE(P.Panel(1).NoBorder);
    EXPECT_FALSE(P.Live(1).Border());
    EXPECT_EQ(P.Panel(1).Panel->Name, u"") << "a name the platform refuses is ignored";
    EXPECT_EQ(P.Panel(2).Title, u"Alt text");
    // The host's size is the natural size.
    EXPECT_EQ(P.Obj(0).GetClientWidth(), 77);
    EXPECT_EQ(P.Obj(0).GetClientHeight(), 33);
    TFixedCanvas Canvas(Fixed(), 600, 400);
    P.Draw(Canvas);
    EXPECT_TRUE(P.Live(0).Visible());
    EXPECT_FALSE(P.Live(2).Visible()) << "the host hid it";
    P.Panel(2).Panel->SetVisible(true);
    EXPECT_TRUE(P.Live(2).Visible());
    Log.clear();
  }
  EXPECT_EQ(Log, (std::vector<std::string>{"destroy one", "destroy ", "destroy off"}));
  // Without a window panels are painted, never shown.
  Page NoWindow("<panel width=40 height=10>", true);
  EXPECT_EQ(NoWindow.Live(0).Parent(), nullptr);
  EXPECT_EQ(NoWindow.Obj(0).GetClientWidth(), 40);
}

TEST(EmbeddedControls, ControlsScrolledAwayLeaveTheScreen) {
  Page P("<progress value=5><meter value=5><panel><div style='height:3000px'></div>x");
  TFixedCanvas Canvas(Fixed(), 600, 400);
  P.Draw(Canvas);
  const int Top = P.Live(0).Bounds().Top;
  EXPECT_GE(Top, 8);
  for (int I = 0; I < 3; ++I) {
    EXPECT_TRUE(P.Live(I).Visible()) << I;
    EXPECT_EQ(P.Live(I).Bounds().Top, Top) << I;
    EXPECT_TRUE(P.Obj(I).ShowIt);
  }
  P.Doc.SetYOffset(2000);
  P.Draw(Canvas);
  for (int I = 0; I < 3; ++I) {
    EXPECT_FALSE(P.Live(I).Visible()) << I;
    EXPECT_FALSE(P.Obj(I).ShowIt);
  }
  // Back in view, at the place the scroll gives.
  P.Doc.SetYOffset(5);
  P.Draw(Canvas);
  EXPECT_TRUE(P.Live(0).Visible());
  EXPECT_EQ(P.Live(0).Bounds().Top, Top - 5);
}

TEST(EmbeddedControls, PrintCopyPaintsTheShownState) {
  const std::string Html = "<progress value=10 width=100><meter value=10 low=20><progress>";
  Page Shown(Html);
  Page Copy(Html, true);
  for (int I = 0; I < Copy.Count(); ++I) EXPECT_EQ(Copy.Live(I).Parent(), nullptr);
  EXPECT_EQ(Copy.Doc.ShareControlObjs(Shown.Doc), 3);
  Shown.Live(0).SetPosition(50);
  Shown.Meter(1).SetPosition(90);
  TFixedCanvas Canvas(Fixed(), 600, 400);
  Copy.Draw(Canvas);
  std::string All = AllLines(Canvas);
  const int X = Copy.Obj(0).DrawXX, Y = Copy.Obj(0).DrawYY;
  auto Fill = [&](int W) {
    return "fillrect " + std::to_string(X + 1) + "," + std::to_string(Y + 1) + "," + std::to_string(X + 1 + W) + ",";
  };
  // The first bar's fill is half its inside (98 pixels); the meter's moved out of its low range.
  EXPECT_NE(All.find(Fill(49)), std::string::npos) << All;
  EXPECT_EQ(All.find("#FF0000"), std::string::npos) << "no red\n" << All;
  for (int I = 0; I < Copy.Count(); ++I) EXPECT_FALSE(Copy.Live(I).Visible());
  // The shown document emptied first: the copy keeps the last state it painted.
  Shown.Doc.Clear();
  Canvas.ClearLines();
  Copy.Draw(Canvas);
  All = AllLines(Canvas);
  EXPECT_NE(All.find(Fill(49)), std::string::npos) << All;
  // A copy not paired paints its own state.
  Page Alone(Html, true);
  Canvas.ClearLines();
  Alone.Draw(Canvas);
  All = AllLines(Canvas);
  EXPECT_NE(All.find(Fill(9)), std::string::npos) << All;
  EXPECT_NE(All.find("#FF0000"), std::string::npos) << "the meter's low colour\n" << All;
  // Documents that differ pair only objects of the same kind.
  Page Other("<meter><meter>", true);
  Page Shown2(Html);
  EXPECT_EQ(Other.Doc.ShareControlObjs(Shown2.Doc), 1);
}

TEST(EmbeddedControls, PrintedPanelsAreThePicturesTheHostPaints) {
  std::vector<TSize> Sizes;
  bool Fail = false;
  auto Setup = [](ThtDocument& D) {
    D.PanelEvents.PanelCreateEvent = [](const ThtString&, const ThtString&, const ThtString&, ThvPanel* Panel) {
      Panel->Control().SetBounds(TRect{0, 0, 60, 20});
    };
  };
  const std::string Html = "<panel alt='A panel' style='width:200px'><panel>";
  Page Shown(Html, false, Setup);
  Page Copy(Html, true);
  EXPECT_EQ(Copy.Doc.ShareControlObjs(Shown.Doc), 2);
  // The copy takes the size the host gave the shown panels.
  Copy.Layout();
  EXPECT_EQ(Copy.Obj(1).GetClientWidth(), 60);
  Copy.Doc.PanelEvents.PanelPrintEvent = [&](ThvPanel* Panel, TBitmap& Bitmap) {
    Sizes.push_back(TSize{Panel->Control().Bounds().Width(), Panel->Control().Bounds().Height()});
    Bitmap.Canvas().SetBrush(TBrush{0x00FF00, bsSolid});
    Bitmap.Canvas().FillRect(TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
    if (Fail) throw EhtException("host failed");
  };
  Shown.Panel(1).Panel->SetVisible(false);
  Shown.Live(0).SetBounds(TRect{0, 0, 30, 10});
  TFixedCanvas Canvas(Fixed(), 600, 400);
  Copy.Draw(Canvas);
  const std::string All = AllLines(Canvas);
  // The host painted the shown panel at the printed size; the hidden one is not printed.
  ASSERT_EQ(Sizes.size(), 1u);
  EXPECT_EQ(Sizes[0].cx, 200);
  EXPECT_EQ(Sizes[0].cy, 20);
  const int X = Copy.Obj(0).DrawXX, Y = Copy.Obj(0).DrawYY;
  const std::string Stretch = "stretch " + std::to_string(X) + "," + std::to_string(Y) + "," + std::to_string(X + 200) +
                              "," + std::to_string(Y + 20) + " from 0,0,200,20";
  EXPECT_NE(All.find(Stretch), std::string::npos) << All;
  EXPECT_NE(All.find("\"A panel\""), std::string::npos) << All;
  EXPECT_EQ(Shown.Live(0).Bounds().Width(), 30);
  // A host that fails leaves the shown panel its size.
  Fail = true;
  try {
    Copy.Draw(Canvas);
  } catch (const EhtException&) {
  }
  EXPECT_EQ(Sizes.size(), 2u);
  EXPECT_EQ(Shown.Live(0).Bounds().Width(), 30);
  EXPECT_EQ(Shown.Live(0).Bounds().Height(), 10);
}

TEST(EmbeddedControls, ObjectElementsTheHostClaims) {
  struct Seen {
    std::vector<ThtString> Attrs, Params;
  };
  auto Read = [](const std::string& Html, bool Want, Seen* S) {
    return std::make_unique<Page>(Html, false, [Want, S](ThtDocument& D) {
      D.PanelEvents.ObjectTagEvent = [Want, S](ThvPanel* Panel, const std::vector<ThtString>& Attrs,
                                               const std::vector<ThtString>& Params, bool& WantPanel) {
        S->Attrs = Attrs;
        S->Params = Params;
        Panel->Control().SetBounds(TRect{0, 0, 50, 25});
        WantPanel = Want;
      };
    });
  };
  auto Text = [](Page& P) {
    P.Doc.SelB = 0;
    P.Doc.SelE = 1 << 30;
    return ToUtf8(P.Doc.GetSelText());
  };
  const std::string Html =
      "a<object classid=x width=10><param name=one value=1> <param name=two><param value=none>fallback</object>b";
  Seen S;
  auto Wanted = Read(Html, true, &S);
  ASSERT_EQ(Wanted->Count(), 1);
  EXPECT_EQ(S.Attrs, (std::vector<ThtString>{u"CLASSID=x", u"WIDTH=10"}));
  EXPECT_EQ(S.Params, (std::vector<ThtString>{u"one=1", u"two"}));
  EXPECT_EQ(Wanted->Doc.PanelList.size(), 1u);
  EXPECT_EQ(Wanted->Obj(0).GetClientWidth(), 10);
  EXPECT_EQ(Wanted->Obj(0).GetClientHeight(), 25);
  EXPECT_EQ(Text(*Wanted).find("fallback"), std::string::npos) << Text(*Wanted);
  EXPECT_NE(Text(*Wanted).find("b"), std::string::npos);
  auto Declined = Read(Html, false, &S);
  EXPECT_EQ(Declined->Count(), 0);
  EXPECT_TRUE(Declined->Doc.PanelList.empty());
  EXPECT_NE(Text(*Declined).find("fallback"), std::string::npos) << Text(*Declined);
  // Inside PRE the text after the PARAMs is read again; a claimed object's content is skipped.
  auto Pre = Read("<pre>x<object><param name=p>after\nline</object>end</pre>", false, &S);
  EXPECT_EQ(S.Params, (std::vector<ThtString>{u"p"}));
  EXPECT_NE(Text(*Pre).find("after"), std::string::npos) << Text(*Pre);
  EXPECT_NE(Text(*Pre).find("end"), std::string::npos) << Text(*Pre);
  auto PreWanted = Read("<pre>x<object><param name=p>after\nline</object>end</pre>", true, &S);
  EXPECT_EQ(PreWanted->Count(), 1);
  EXPECT_EQ(Text(*PreWanted).find("after"), std::string::npos) << Text(*PreWanted);
  EXPECT_NE(Text(*PreWanted).find("end"), std::string::npos) << Text(*PreWanted);
  // Without a handler the content is read as it comes; an unclosed object swallows the rest only
  // when claimed.
  Page Plain(Html);
  EXPECT_EQ(Plain.Count(), 0);
  EXPECT_NE(Text(Plain).find("fallback"), std::string::npos);
  auto Unclosed = Read("<table><tr><td><object><param name=a>x<td>y</table>", true, &S);
  EXPECT_EQ(Unclosed->Count(), 1);
}

TEST(EmbeddedControls, HostileDocumentsStayBounded) {
  std::string Html;
  for (int I = 0; I < 1000; ++I)
    Html += "<meter value=" + std::to_string(I) +
            " max=99999999999999 width=999999 height=999999>"
            "<progress value=1 max=2147483647><panel border=2147483647>";
  Html += "<pre><meter><progress value=3><object><param name=x></pre><table><tr><td><progress><meter";
  Page P(Html);
  EXPECT_GE(P.Count(), 3003);
  EXPECT_EQ(P.Doc.PanelList.size(), 1000u);
  TFixedCanvas Canvas(Fixed(), 600, 400);
  P.Draw(Canvas);
  P.Doc.Clear();
  EXPECT_TRUE(P.Doc.ControlObjList.empty());
  EXPECT_TRUE(P.Doc.PanelList.empty());
}

}  // namespace
