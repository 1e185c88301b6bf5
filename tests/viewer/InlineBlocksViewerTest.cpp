// Inline-blocks as a person meets them in the viewer: links in and of the boxes under the pointer,
// search and selection in their content, and their boxes on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "platform/qt/QtPlatform.h"
#include "tests/viewer/ViewerFixture.h"
#include "viewer/HtmlViewer.h"
#include "viewer/PaintPanel.h"

namespace quillon {
namespace {

class InlineBlocksViewer : public ViewerFixture {
 protected:
  QImage OnScreen() {
    QApplication::processEvents();
    return V->screen()->grabWindow(V->winId()).toImage();
  }
  void Mouse(QEvent::Type T, QPoint P) {
    QWidget* Panel = V->PaintPanel();
    const Qt::MouseButton B = T == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent E(T, QPointF(P), Panel->mapToGlobal(QPointF(P)), B,
                  T == QEvent::MouseButtonPress ? Qt::MouseButtons(B) : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Panel, &E);
  }
  void Click(QPoint P) {
    Mouse(QEvent::MouseMove, P);
    Mouse(QEvent::MouseButtonPress, P);
    Mouse(QEvent::MouseButtonRelease, P);
    QApplication::processEvents();
  }
  // Where the text S is on the screen: a point just inside its first character.
  QPoint PointOn(const ThtString& S) {
    V->SetSelStart(0);
    EXPECT_TRUE(V->Find(S, true)) << ToUtf8(S);
    int X = 0, Y = 0;
    EXPECT_TRUE(V->DisplayPosToXy(V->SectionList().SelB, X, Y));
    V->SetSelLength(0);
    return QPoint(X + 2, Y + 4);
  }
};

// A button made of a link: its padding is the link's, and so is a link inside a box.
TEST_F(InlineBlocksViewer, LinksOfAndInsideTheBoxesAreUnderThePointerAndFollowed) {
  Write("t.htm", "<title>Target</title>");
  Write("u.htm", "<title>Inner</title>");
  const QString Start = Write(
      "start.htm",
      "<body style='margin:0'><a href=t.htm style='display:inline-block;padding:20px 30px;background:#00ff00'>Go</a>"
      "<br><span style='display:inline-block;padding:10px;border:1px solid'>some <a href=u.htm>innerlink</a></span>");
  V->LoadFromFile(FromQString(Start));
  Mouse(QEvent::MouseMove, QPoint(5, 5));  // the padding's corner, far from the text
  EXPECT_EQ(V->URL(), u"t.htm");
  EXPECT_EQ(V->PaintPanel()->cursor().shape(), Qt::PointingHandCursor);
  Click(QPoint(5, 5));
  EXPECT_EQ(V->DocumentTitle(), u"Target");

  V->LoadFromFile(FromQString(Start));
  const QPoint P = PointOn(u"innerlink");
  Mouse(QEvent::MouseMove, P);
  EXPECT_EQ(V->URL(), u"u.htm");
  Mouse(QEvent::MouseMove, PointOn(u"some"));
  EXPECT_TRUE(V->URL().empty()) << "text of the box beside the link is no link";
  Click(P);
  EXPECT_EQ(V->DocumentTitle(), u"Inner");
}

TEST_F(InlineBlocksViewer, SearchAndSelectionGoThroughTheBoxesInOrder) {
  V->LoadFromString(
      u"<body style='margin:0'><p>before <span style='display:inline-block;border:1px solid'>inside "
      u"<div>deeper</div></span> after</p><p>end");
  ASSERT_TRUE(V->Find(u"inside", true));
  EXPECT_EQ(V->SelText(), u"inside");
  const int Inside = V->SectionList().SelB;
  ASSERT_TRUE(V->Find(u"deeper", true));
  EXPECT_GT(V->SectionList().SelB, Inside);
  ASSERT_TRUE(V->Find(u"after", true));
  ASSERT_TRUE(V->FindEx(u"inside", true, true)) << "backwards from after the box into it";
  EXPECT_EQ(V->SelText(), u"inside");
  // The match is shown where the box put it: right of "before ".
  int XBefore, XInside, Y;
  ASSERT_TRUE(V->DisplayPosToXy(0, XBefore, Y));
  ASSERT_TRUE(V->DisplayPosToXy(V->SectionList().SelB, XInside, Y));
  EXPECT_GT(XInside, XBefore + 20);
  V->SelectAll();
  const ThtString All = V->SelText();
  for (const char16_t* Word : {u"before", u"inside", u"deeper", u"after", u"end"})
    EXPECT_NE(All.find(Word), ThtString::npos) << ToUtf8(Word) << " in " << ToUtf8(All);
}

// Two boxes side by side on one baseline: the shorter stands on it, lower than the taller, whose
// border is painted and whose content area is not.
TEST_F(InlineBlocksViewer, BoxesArePaintedSideBySideOnTheirBaseline) {
  V->LoadFromString(
      u"<body style='margin:0;background:#ffffff'>"
      u"<div style='display:inline-block;width:50px;height:30px;background:#0000ff;margin-left:20px'></div>"
      u"<div style='display:inline-block;width:40px;height:30px;border:5px solid #ff0000'></div>");
  const QImage I = OnScreen();
  EXPECT_EQ(I.pixel(30, 25), qRgb(0, 0, 255));
  EXPECT_EQ(I.pixel(30, 5), qRgb(255, 255, 255)) << "the shorter box stands on the baseline";
  EXPECT_EQ(I.pixel(10, 25), qRgb(255, 255, 255)) << "its margin";
  EXPECT_EQ(I.pixel(72, 20), qRgb(255, 0, 0));
  EXPECT_EQ(I.pixel(95, 2), qRgb(255, 0, 0));
  EXPECT_EQ(I.pixel(95, 20), qRgb(255, 255, 255));
  EXPECT_EQ(I.pixel(125, 20), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace quillon
