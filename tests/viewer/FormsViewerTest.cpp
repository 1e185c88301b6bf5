// Forms in the viewer on the offscreen platform: live Qt controls in the paint panel, submission
// after the click, control events, form values kept in the history, and painted copies.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>

#include "forms/FormControls.h"
#include "layout/Section.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtPlatform.h"
#include "tests/viewer/ViewerFixture.h"
#include "viewer/HtmlViewer.h"
#include "viewer/PaintPanel.h"

namespace quillon {
namespace {

// A 500 by 400 viewer. C(I) returns the I-th control of the current document's forms.
class FormsViewerTest : public ViewerFixture {
 protected:
  FormsViewerTest() : ViewerFixture(500, 400) {}
  TFormControlObj& C(int I) { return *V->SectionList().Forms->Control(I); }
  template <class W>
  W* Widget(int I) {
    // qobject_cast returns null when the Qt widget is not of type W; tests check for that before
    // using it.
    return qobject_cast<W*>(static_cast<TQtControl*>(C(I).GetControl())->Widget());
  }
  // Repainting lays out and places the controls. Processing events then delivers what that queued.
  void Settle() {
    V->PaintPanel()->repaint();
    QApplication::processEvents();
  }
};

TEST_F(FormsViewerTest, ControlsLiveInThePaintPanelAndSubmitAfterTheClick) {
  std::vector<ThtString> Got;
  ThtString Action;
  // Records the action and the name=value lines of the last submission.
  V->OnFormSubmit = [&](THtmlViewer*, const ThtString& A, const ThtString&, const ThtString&, const ThtString&,
                        std::vector<ThtString> Lines) {
    Action = A;
    Got = std::move(Lines);
  };
  V->LoadFromString(
      u"<form action=done><input name=q value=hello><input type=checkbox name=c checked>"
      u"<select name=m multiple><option>a<option selected>b</select>"
      u"<input type=submit name=go value=Go></form>");
  Settle();
  auto* Edit = Widget<QLineEdit>(0);
  ASSERT_NE(Edit, nullptr);
  // The widget is a child of the paint panel, not of a separate window.
  EXPECT_EQ(Edit->parentWidget(), V->PaintPanel());
  EXPECT_TRUE(Edit->isVisible());
  EXPECT_GE(Edit->x(), 0);
  EXPECT_EQ(Edit->text(), "hello");
  auto* List = Widget<QListWidget>(2);
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->selectionMode(), QAbstractItemView::ExtendedSelection);
  auto* Button = Widget<QPushButton>(3);
  ASSERT_NE(Button, nullptr);
  EXPECT_EQ(Button->text(), "Go");
  Edit->setText("typed");
  Button->click();
  // Submission is queued during click() and runs only in the event loop.
  EXPECT_TRUE(Got.empty()) << "delivered after the click";
  QApplication::processEvents();
  EXPECT_EQ(Action, u"done");
  // Lines follow control order and show the edited text. A multiple select gives only its selected
  // option, and the button that submitted adds its own name=value.
  EXPECT_EQ(Got, (std::vector<ThtString>{u"q=typed", u"c=on", u"m=b", u"go=Go"}));
  // Enter in the edit submits too, without a button line.
  Got.clear();
  Edit->setFocus();
  QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(Edit, &Enter);
  QApplication::processEvents();
  // Enter submits the same values, but without a "go=Go" line.
  EXPECT_EQ(Got, (std::vector<ThtString>{u"q=typed", u"c=on", u"m=b"}));
}

TEST_F(FormsViewerTest, EnterOnAFocusedLinkFollowsIt) {
  const QString B = Write("b.htm", "<p>second");
  const QString A = Write("a.htm", "<p><a href=b.htm>to b</a>");
  V->LoadFromFile(FromQString(A));
  Settle();
  ASSERT_EQ(V->SectionList().LinkList.size(), 1u);
  TControl* Tab = V->SectionList().LinkList[0]->TabControl();
  ASSERT_NE(Tab, nullptr);
  QWidget* W = static_cast<TQtControl*>(Tab)->Widget();
  EXPECT_EQ(W->parentWidget(), V->PaintPanel());
  W->setFocus();
  QApplication::processEvents();
  // Giving the link's tab control the focus marks the link as hovered.
  EXPECT_TRUE(V->SectionList().LinkList[0]->Hover());
  QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(W, &Enter);
  // The key press only queues the jump; the current file changes once events are processed.
  EXPECT_EQ(V->CurrentFile(), FromQString(A)) << "followed after the key has been handled";
  QApplication::processEvents();
  EXPECT_EQ(V->CurrentFile(), FromQString(B));
}

TEST_F(FormsViewerTest, IDsNameControlsAndPictures) {
  V->LoadFromString(u"<input id=field><img id=pic src=x.gif><p id=para>text");
  // IDs find form controls and pictures, but not a paragraph or a name that is not present.
  EXPECT_EQ(V->IDControl(u"field"), &C(0));
  EXPECT_NE(V->IDControl(u"pic"), nullptr);
  EXPECT_EQ(V->IDControl(u"para"), nullptr);
  EXPECT_EQ(V->IDControl(u"none"), nullptr);
}

TEST_F(FormsViewerTest, ControlsFollowTheScrollAndParkOutOfView) {
  // The 2000px spacer pushes the second input below a 400 high view.
  V->LoadFromString(u"<div style='height:100px'></div><input name=a><div style='height:2000px'></div><input name=b>");
  Settle();
  auto* A = Widget<QLineEdit>(0);
  auto* B = Widget<QLineEdit>(1);
  const int Top = A->y();
  EXPECT_GT(Top, 0);
  // A control out of view is moved to ParkedX instead of being hidden.
  EXPECT_EQ(B->x(), TControl::ParkedX);
  V->SetVScrollBarPosition(20);
  Settle();
  // Scrolling by 20 moves a visible control up by exactly 20 pixels.
  EXPECT_EQ(A->y(), Top - 20);
  EXPECT_GE(A->x(), 0);
  EXPECT_TRUE(A->isVisible());
  V->SetVScrollBarPosition(V->VScrollBarRange());
  Settle();
  EXPECT_EQ(A->x(), TControl::ParkedX) << "scrolled out of view";
  EXPECT_GE(B->x(), 0);
  EXPECT_TRUE(B->isVisible());
}

TEST_F(FormsViewerTest, ReplacingADocumentWhoseControlHasTheFocus) {
  int Events = 0;
  V->OnObjectBlur = [&](THtmlViewer*, TFormControlObj*, const ThtString&) { ++Events; };
  V->OnObjectFocus = [&](THtmlViewer*, TFormControlObj*, const ThtString&) { ++Events; };
  V->LoadFromString(u"<input name=a onblur=B onfocus=F><input name=b onfocus=F>");
  Settle();
  Widget<QLineEdit>(0)->setFocus();
  QApplication::processEvents();
  // Only the onfocus event has fired so far.
  ASSERT_EQ(Events, 1);
  // The focus leaves controls that are going; none of them reports it to a document half gone.
  V->LoadFromString(u"<p>next");
  Settle();
  // Loading a new document takes the focus from the old edit, but its onblur is not reported.
  EXPECT_EQ(Events, 1);
  V->LoadFromString(u"<input name=c onfocus=F>");
  Settle();
  Widget<QLineEdit>(0)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Events, 2);
  // The viewer is destroyed here, while the captured counter is still alive.
  V.reset();
}

TEST_F(FormsViewerTest, ControlEventsReachTheViewer) {
  std::vector<std::string> Log;
  V->OnObjectClick = [&](THtmlViewer*, TFormControlObj*, const ThtString& M) {
    Log.push_back("click " + std::string(M.begin(), M.end()));
  };
  V->OnObjectFocus = [&](THtmlViewer*, TFormControlObj*, const ThtString& M) {
    Log.push_back("focus " + std::string(M.begin(), M.end()));
  };
  V->OnObjectChange = [&](THtmlViewer*, TFormControlObj*, const ThtString& M) {
    Log.push_back("change " + std::string(M.begin(), M.end()));
  };
  V->LoadFromString(u"<input type=checkbox onclick=K onfocus=F onchange=C><input name=other>");
  Settle();
  auto* Box = Widget<QCheckBox>(0);
  ASSERT_NE(Box, nullptr);
  Box->setFocus();
  QApplication::processEvents();
  Box->click();
  Widget<QLineEdit>(1)->setFocus();
  QApplication::processEvents();
  // Focus, click and change are reported in that order. The change is reported when the focus
  // moves to the other control.
  EXPECT_EQ(Log, (std::vector<std::string>{"focus F", "click K", "change C"}));
  // An edit's click is the release of the left button over it.
  Log.clear();
  // Releasing the left button over an edit counts as its click, and the empty message is reported
  // as is.
  QMouseEvent Up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(Widget<QLineEdit>(1), &Up);
  EXPECT_EQ(Log, (std::vector<std::string>{"click "}));
}

TEST_F(FormsViewerTest, HistoryKeepsTheValuesTyped) {
  // History is turned on, so HistoryBack can return to the first page.
  V->SetHistoryMaxCount(5);
  const QString A = Write("a.htm", "<form><input name=a><input type=checkbox name=c></form>");
  const QString B = Write("b.htm", "<p>other page");
  V->LoadFromFile(FromQString(A));
  Settle();
  Widget<QLineEdit>(0)->setText("kept");
  Widget<QCheckBox>(1)->setChecked(true);
  V->LoadFromFile(FromQString(B));
  Settle();
  V->HistoryBack();
  Settle();
  ASSERT_EQ(V->CurrentFile(), FromQString(A));
  EXPECT_EQ(Widget<QLineEdit>(0)->text(), "kept");
  EXPECT_TRUE(Widget<QCheckBox>(1)->isChecked());
  // FormData holds the values restored from history, in control order.
  EXPECT_EQ(V->FormData(), (TFormData{{u"a=kept", u"c=on"}}));
}

TEST_F(FormsViewerTest, PaintedCopiesShowTheCurrentValuesWithoutWidgetsOfTheirOwn) {
  V->LoadFromString(u"<input name=a value=zzzzzzzzzzzz style='font-size:30px'>");
  Settle();
  const int Before = int(QApplication::topLevelWidgets().size());
  QImage Img(500, 200, QImage::Format_RGB32);
  // Draws part of the document, from y 480, into an image through a Qt canvas, not through the
  // live widgets.
  auto Paint = [&] {
    Img.fill(Qt::white);
    TQtCanvas Canvas(static_cast<TQtPlatform&>(CurrentPlatform()), &Img, Img.size());
    V->Draw(Canvas, 0, 480, 500, 200);
  };
  // Counts dark pixels; less ink after the text is cleared shows the copy read the current value.
  auto Ink = [&] {
    int N = 0;
    for (int Y = 0; Y < Img.height(); ++Y)
      for (int X = 0; X < Img.width(); ++X) N += qGray(Img.pixel(X, Y)) < 128;
    return N;
  };
  Paint();
  const int Full = Ink();
  Widget<QLineEdit>(0)->setText("");
  Paint();
  EXPECT_LT(Ink(), Full) << "the copy paints the shown control's text as it is now";
  // Painting the copy adds no new top-level widgets.
  EXPECT_EQ(int(QApplication::topLevelWidgets().size()), Before);
}

TEST_F(FormsViewerTest, StyleElementsReachTheDocumentItsControlsAndCopies) {
  V->LoadFromString(u"<input name=a><input type=checkbox name=b>");
  EXPECT_EQ(C(0).StyleElements, AllStyleElements);
  V->SetStyleElements(seFont);
  EXPECT_EQ(V->SectionList().FStyleElements, seFont);
  // SetStyleElements updates controls that already exist, not only the section list.
  EXPECT_EQ(C(0).StyleElements, seFont) << "controls already made take the new set";
  EXPECT_EQ(C(1).StyleElements, seFont);
  V->LoadFromString(u"<select name=s><option>x</select>");
  EXPECT_EQ(C(0).StyleElements, seFont) << "the next document's controls are made with it";
  // A copy of the viewer takes the viewer's style elements.
  EXPECT_EQ(THtmlViewer::CreateCopy(nullptr, *V)->StyleElements(), seFont);
}

}  // namespace
// The first memo has three rows and the second has two, with a larger font and a border. Each must
// show its last line fully, with nothing to scroll.
TEST_F(FormsViewerTest, MemosAndListsShowTheirLastRowWhole) {
  V->LoadFromString(
      u"<textarea rows=3>one\ntwo\nthree</textarea><select size=3><option>a<option>b<option>c</select>"
      u"<textarea rows=2 style='font-size:24px; border:2px solid black'>x\ny</textarea>");
  Settle();
  for (int I : {0, 2}) {
    auto* Memo = Widget<QPlainTextEdit>(I);
    ASSERT_NE(Memo, nullptr);
    QTextCursor End(Memo->document()->lastBlock());
    End.movePosition(QTextCursor::EndOfBlock);
    EXPECT_LE(Memo->cursorRect(End).bottom(), Memo->viewport()->height()) << I;
    EXPECT_EQ(Memo->verticalScrollBar()->maximum(), 0) << "all rows fit: " << I;
  }
  auto* List = Widget<QListWidget>(1);
  ASSERT_NE(List, nullptr);
  // Item 2, the last of three options, must end inside the viewport.
  EXPECT_LT(List->visualItemRect(List->item(2)).bottom(), List->viewport()->height());
  EXPECT_EQ(List->verticalScrollBar()->maximum(), 0);
}

TEST_F(FormsViewerTest, OpeningADropDownListIsAClick) {
  std::vector<ThtString> Clicked;
  V->OnObjectClick = [&](THtmlViewer*, TFormControlObj*, const ThtString& Message) { Clicked.push_back(Message); };
  V->LoadFromString(u"<select onclick=opened><option>a<option>b</select>");
  Settle();
  auto* Combo = Widget<QComboBox>(0);
  ASSERT_NE(Combo, nullptr);
  // Opening and then closing the popup must report exactly one click, with the control's onclick
  // message.
  Combo->showPopup();
  QApplication::processEvents();
  Combo->hidePopup();
  EXPECT_EQ(Clicked, std::vector<ThtString>{u"opened"});
}

}  // namespace quillon
