// Panels, progress bars and meters in the viewer on the offscreen platform: live Qt widgets in the
// paint panel, the panel events, and print copies that paint pictures instead of widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QProgressBar>

#include "layout/ControlObj.h"
#include "platform/Platform.h"
#include "platform/qt/QtControl.h"
#include "viewer/HtmlViewer.h"
#include "viewer/PaintPanel.h"

namespace quillon {
namespace {

// Casts the object's platform control to the Qt one, so each object tested here must be built on
// the Qt platform; the tests check this widget's parent, visibility and geometry.
QWidget* WidgetOf(TControlObj& O) { return static_cast<TQtControl*>(O.GetControl())->Widget(); }

TEST(PanelsViewer, LiveWidgetsAndPanelEvents) {
  auto V = std::make_unique<THtmlViewer>();
  V->resize(500, 400);
  V->show();
  std::vector<std::string> Log;
  QWidget* Filled = nullptr;
  // The handler records the widget it is given and sets it to 90 by 40, so the width of 90 checked
  // later shows that the viewer keeps the host's bounds.
  V->OnPanelCreate = [&](THtmlViewer* Sender, const ThtString& Name, const ThtString&, const ThtString& Src,
                         ThvPanel* Panel) {
    EXPECT_EQ(Sender, V.get());
    Log.push_back("create " + ToUtf8(Name) + " " + ToUtf8(Src));
    Filled = static_cast<TQtControl&>(Panel->Control()).Widget();
    Panel->Control().SetBounds(TRect{0, 0, 90, 40});
  };
  V->OnPanelDestroy = [&](THtmlViewer*, ThvPanel* Panel) { Log.push_back("destroy " + ToUtf8(Panel->Name)); };
  // The four controls come in source order: index 0 is the panel, 1 the bar at 30, 2 the meter
  // above its HIGH, and 3 the bar without a value.
  V->LoadFromString(u"<panel name=p src=a.bin> <progress value=30> <meter value=90 high=80> <progress>");
  V->PaintPanel()->repaint();
  QApplication::processEvents();
  ThtDocument& D = V->SectionList();
  ASSERT_EQ(D.ControlObjList.size(), 4u);
  // Exactly one entry: the progress bars and the meter raise no panel event.
  EXPECT_EQ(Log, (std::vector<std::string>{"create p a.bin"}));
  EXPECT_EQ(WidgetOf(*D.ControlObjList[0]), Filled);
  for (TControlObj* O : D.ControlObjList) {
    QWidget* W = WidgetOf(*O);
    EXPECT_EQ(W->parentWidget(), V->PaintPanel());
    EXPECT_TRUE(W->isVisible());
    // A nonnegative x means the widget sits inside the panel and is not parked off to its left.
    EXPECT_GE(W->x(), 0);
  }
  EXPECT_EQ(WidgetOf(*D.ControlObjList[0])->width(), 90);
  auto* Bar = qobject_cast<QProgressBar*>(WidgetOf(*D.ControlObjList[1]));
  ASSERT_TRUE(Bar);
  EXPECT_EQ(Bar->value(), 30);
  // Only VALUE=30 is given, so a maximum of 100 is what a bar gets without MAX.
  EXPECT_EQ(Bar->maximum(), 100);
  auto* Meter = qobject_cast<QProgressBar*>(WidgetOf(*D.ControlObjList[2]));
  ASSERT_TRUE(Meter);
  // The meter is a QProgressBar too; its VALUE of 90 is above HIGH=80, which is expected to show
  // as a yellow highlight.
  EXPECT_EQ(Meter->palette().color(QPalette::Highlight), QColor(255, 255, 0)) << "above HIGH: yellow";
  auto* Busy = qobject_cast<QProgressBar*>(WidgetOf(*D.ControlObjList[3]));
  ASSERT_TRUE(Busy);
  EXPECT_EQ(Busy->maximum(), 0) << "without a value the bar is indeterminate";
  V->LoadFromString(u"<p>other");
  // By the time the load returns, the old panel's destroy handler has run and its control is gone
  // from the list.
  EXPECT_EQ(Log.back(), "destroy p");
  EXPECT_TRUE(V->SectionList().ControlObjList.empty());
}

// A div 3000 pixels wide in a 500-pixel window lets the view scroll sideways past both controls at
// its left.
TEST(PanelsViewer, ControlsScrolledAwaySidewaysLeaveTheScreen) {
  auto V = std::make_unique<THtmlViewer>();
  V->resize(500, 400);
  V->show();
  V->LoadFromString(u"<div style='width:3000px'><progress value=1><meter value=5></div>");
  V->PaintPanel()->repaint();
  QApplication::processEvents();
  ThtDocument& D = V->SectionList();
  ASSERT_EQ(D.ControlObjList.size(), 2u);
  for (TControlObj* O : D.ControlObjList) EXPECT_TRUE(WidgetOf(*O)->isVisible());
  V->SetHScrollBarPosition(1500);
  V->PaintPanel()->repaint();
  QApplication::processEvents();
  ASSERT_GT(V->HScrollBarPosition(), 300);
  // Out of the window: hidden, or moved along with the scroll.
  for (TControlObj* O : D.ControlObjList) {
    QWidget* W = WidgetOf(*O);
    // Either hiding the widget or moving it out of the panel's rectangle passes; x is printed to
    // show which happened.
    EXPECT_FALSE(W->isVisible() && W->geometry().intersects(V->PaintPanel()->rect())) << W->x();
  }
  // Scrolling back to 0 must show both controls again.
  V->SetHScrollBarPosition(0);
  V->PaintPanel()->repaint();
  QApplication::processEvents();
  for (TControlObj* O : D.ControlObjList) EXPECT_TRUE(WidgetOf(*O)->isVisible());
}

TEST(PanelsViewer, PrintCopiesPaintPicturesOfTheShownControls) {
  auto V = std::make_unique<THtmlViewer>();
  V->resize(500, 400);
  V->show();
  int Printed = 0;
  ThvPanel* Asked = nullptr;
  // The handler counts its calls, remembers the panel that asked, and fills the whole bitmap it is
  // given with green.
  V->OnPanelPrint = [&](THtmlViewer*, ThvPanel* Panel, TBitmap& Bitmap) {
    ++Printed;
    Asked = Panel;
    Bitmap.Canvas().SetBrush(TBrush{0x00FF00, bsSolid});
    Bitmap.Canvas().FillRect(TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
  };
  // A panel is wanted only for an OBJECT with PARAMs, so only the first OBJECT becomes a control:
  // the three controls are that object, the PANEL and the bar.
  V->OnObjectTag = [](THtmlViewer*, ThvPanel*, const std::vector<ThtString>&, const std::vector<ThtString>& Params,
                      bool& WantPanel) { WantPanel = !Params.empty(); };
  V->LoadFromString(
      u"<object><param name=a>fallback</object><object>shown</object><panel width=50 height=30>"
      u"<progress value=10>");
  V->PaintPanel()->repaint();
  QApplication::processEvents();
  ThtDocument& D = V->SectionList();
  ASSERT_EQ(D.ControlObjList.size(), 3u);
  // The shown bar is moved to 70 after the load, so a copy showing 70 took its position from the
  // shown control and not from the markup's 10.
  static_cast<TProgressObj*>(D.ControlObjList[2])->Progress->SetPosition(70);
  std::unique_ptr<ThtDocument> Copy = V->CreatePrintCopy();
  // The copy keeps the objects the host claimed, without asking it again.
  ASSERT_EQ(Copy->ControlObjList.size(), 3u);
  for (TControlObj* O : Copy->ControlObjList) {
    // Copy controls are not windowed and their widgets have no parent, so nothing of the copy
    // appears in the viewer.
    EXPECT_FALSE(O->Windowed());
    EXPECT_EQ(WidgetOf(*O)->parentWidget(), nullptr);
  }
  int Scroll = 0, Curs = 0;
  auto Bitmap = CurrentPlatform().CreateBitmap(500, 400);
  Copy->DoLogic(Bitmap->Canvas(), 0, 500, 400, 0, Scroll, Curs);
  Copy->Draw(Bitmap->Canvas(), TRect{0, 0, 500, 400}, 500, 0, 0, 0, 0);
  // Two calls, one for each panel in the copy (the OBJECT and the PANEL); the progress bar paints
  // without the handler.
  EXPECT_EQ(Printed, 2);
  EXPECT_EQ(Asked, static_cast<TPanelObj*>(D.ControlObjList[1])->Panel.get()) << "the shown panel is painted";
  for (TControlObj* O : Copy->ControlObjList) EXPECT_FALSE(WidgetOf(*O)->isVisible());
  // The host's green picture is where the panel is printed.
  TControlObj& P = *Copy->ControlObjList[1];
  // Offsets 25 and 15 are the middle of the 50 by 30 panel, where the handler's green lands.
  EXPECT_EQ(Bitmap->Pixel(P.DrawXX + 25, P.DrawYY + 15), TColor(0x00FF00));
  auto* Own = qobject_cast<QProgressBar*>(WidgetOf(*Copy->ControlObjList[2]));
  ASSERT_TRUE(Own);
  EXPECT_EQ(Own->value(), 70) << "the copy paints the shown position";
  // The shown widgets stay where they were.
  EXPECT_EQ(WidgetOf(*D.ControlObjList[1])->width(), 50);
}

TEST(PanelsViewer, PanelsPrintWithoutAPrintHandler) {
  // This program sets no print handler: a printed PANEL or OBJECT keeps its outline and ALT text.
  auto V = std::make_unique<THtmlViewer>();
  V->resize(500, 400);
  // Here every OBJECT becomes a panel, so the copy holds two controls.
  V->OnObjectTag = [](THtmlViewer*, ThvPanel*, const std::vector<ThtString>&, const std::vector<ThtString>&,
                      bool& WantPanel) { WantPanel = true; };
  V->LoadFromString(
      u"<panel width=200 height=60 alt='Chart of the month'></panel><br>"
      u"<object width=200 height=60 alt='Embedded object'></object>");
  V->PaintPanel()->repaint();
  QApplication::processEvents();
  std::unique_ptr<ThtDocument> Copy = V->CreatePrintCopy();
  ASSERT_EQ(Copy->ControlObjList.size(), 2u);
  int Scroll = 0, Curs = 0;
  auto Bitmap = CurrentPlatform().CreateBitmap(500, 400);
  // The bitmap starts blue, so any white counted below comes from the controls' own painting.
  Bitmap->Canvas().SetBrush(TBrush{0x0000FF, bsSolid});
  Bitmap->Canvas().FillRect(TRect{0, 0, 500, 400});
  Copy->DoLogic(Bitmap->Canvas(), 0, 500, 400, 0, Scroll, Curs);
  Copy->Draw(Bitmap->Canvas(), TRect{0, 0, 500, 400}, 500, 0, 0, 0, 0);
  for (TControlObj* O : Copy->ControlObjList) {
    const int X = O->DrawXX, Y = O->DrawYY;
    // Y+30 is halfway down the 60-pixel box; X and X+199 are its leftmost and rightmost columns.
    EXPECT_EQ(Bitmap->Pixel(X, Y + 30), TColor(clBlack)) << "the outline";
    EXPECT_EQ(Bitmap->Pixel(X + 199, Y + 30), TColor(clBlack));
    int Ink = 0, Paper = 0;
    for (int Py = Y + 5; Py < Y + 30; ++Py)
      for (int Px = X + 5; Px < X + 150; ++Px) {
        const TColor C = Bitmap->Pixel(Px, Py);
        // A pixel counts as ink when all three channels are below 0x80; the scanned area is 145 by
        // 25 = 3625 pixels, so more than 1000 white and more than 20 dark ones demand both the
        // fill and the text.
        Ink += (C & 0xFF) < 0x80 && ((C >> 8) & 0xFF) < 0x80 && ((C >> 16) & 0xFF) < 0x80;
        Paper += C == TColor(0xFFFFFF);
      }
    EXPECT_GT(Ink, 20) << "the ALT text";
    EXPECT_GT(Paper, 1000) << "the panel's own white";
  }
}

}  // namespace
}  // namespace quillon
