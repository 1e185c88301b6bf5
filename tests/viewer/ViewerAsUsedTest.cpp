// The viewer as a person uses it: what reaches the window after a load, clicks and the pointer
// leaving, link details, selections and the clipboard's HTML, pictures given later.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include "layout/ImageObj.h"
#include "layout/Section.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPlatform.h"
#include "tests/viewer/ViewerFixture.h"
#include "viewer/HtmlFragment.h"
#include "viewer/HtmlViewer.h"
#include "viewer/PaintPanel.h"

namespace quillon {
namespace {

ThtString U(const QString& S) { return FromQString(S); }

QByteArray PngOf(QColor C, int W = 30, int H = 20) {
  QImage I(W, H, QImage::Format_RGB32);
  I.fill(C);
  QByteArray Png;
  QBuffer B(&Png);
  B.open(QIODevice::WriteOnly);
  I.save(&B, "PNG");
  return Png;
}

class ViewerAsUsed : public ViewerFixture {
 protected:
  // What the window system was last given for the viewer's window: not a fresh paint.
  QImage OnScreen() {
    QApplication::processEvents();
    return V->screen()->grabWindow(V->winId()).toImage();
  }
  void Mouse(QEvent::Type T, QPoint P, Qt::MouseButton B = Qt::LeftButton) {
    QWidget* Panel = V->PaintPanel();
    QMouseEvent E(T, QPointF(P), Panel->mapToGlobal(QPointF(P)), B,
                  T == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(B), Qt::NoModifier);
    QApplication::sendEvent(Panel, &E);
  }
  void Click(QPoint P) {
    Mouse(QEvent::MouseButtonPress, P);
    Mouse(QEvent::MouseButtonRelease, P);
    QApplication::processEvents();
  }
};

// A repaint of the window while the document is read (the main window's progress bar does one)
// used to swallow the paint that was to show the new document.
TEST_F(ViewerAsUsed, TheNewDocumentReachesTheWindowEvenWhenSomethingRepaintsDuringTheLoad) {
  V->LoadFromString(u"<body bgcolor=#FF0000><p>one</p>");
  const QPoint Middle(V->PaintPanel()->width() / 2, V->PaintPanel()->height() - 20);
  ASSERT_EQ(OnScreen().pixel(V->PaintPanel()->mapTo(V.get(), Middle)), qRgb(255, 0, 0));
  V->OnProgress = [&](THtmlViewer*, ThtProgressStage S, int) {
    if (S == prEnding) V->repaint();
  };
  V->LoadFromString(u"<body bgcolor=#00FF00><p>two</p>");
  EXPECT_EQ(OnScreen().pixel(V->PaintPanel()->mapTo(V.get(), Middle)), qRgb(0, 255, 0));
  V->OnProgress = [&](THtmlViewer*, ThtProgressStage, int) { V->repaint(); };
  V->LoadFromString(u"<body bgcolor=#0000FF><p>three</p>");
  EXPECT_EQ(OnScreen().pixel(V->PaintPanel()->mapTo(V.get(), Middle)), qRgb(0, 0, 255));
}

// A window resized across a breakpoint of the document's media queries shows the rules for its new
// width, and back again: what reaches the window, not a fresh paint.
TEST_F(ViewerAsUsed, ResizingAcrossAMediaBreakpointAppliesItsRules) {
  V->LoadFromString(
      u"<!DOCTYPE html><style>body { background: #FF0000 }"
      u"@media (min-width: 600px) { body { background: #0000FF } }</style><body><p>text");
  auto Pixel = [&] {
    const QPoint Near(V->PaintPanel()->width() / 2, V->PaintPanel()->height() - 20);
    return OnScreen().pixel(V->PaintPanel()->mapTo(V.get(), Near));
  };
  EXPECT_EQ(Pixel(), qRgb(255, 0, 0)) << "400 pixels wide";
  for (const auto& [Width, Colour] : {std::pair{800, qRgb(0, 0, 255)}, {700, qRgb(0, 0, 255)}, {500, qRgb(255, 0, 0)}}) {
    V->resize(Width, 300);
    QApplication::processEvents();
    EXPECT_EQ(Pixel(), Colour) << Width;
  }
}

// The link followed is the one under the pointer when the button goes up, not the one the last
// mouse move found: after a navigation the document under a still mouse is another.
TEST_F(ViewerAsUsed, AClickFollowsTheLinkUnderThePointerNotTheLastMove) {
  const QByteArray Pic = PngOf(Qt::green, 100, 40);
  Write("pic.png", Pic);
  for (const char* Page : {"a", "b", "c"}) {
    const QByteArray Next = QByteArray(1, char(Page[0] == 'c' ? 'a' : Page[0] + 1));
    Write(QString("%1.htm").arg(Page),
          "<body style='margin:0'><a href=\"" + Next + ".htm\"><img src=pic.png width=100 height=40 border=0></a>");
  }
  V->LoadFromFile(U(Dir.filePath("a.htm")));
  const QPoint P(50, 20);
  Mouse(QEvent::MouseMove, P, Qt::NoButton);
  Click(P);
  ASSERT_TRUE(V->CurrentFile().ends_with(u"b.htm"));
  Click(P);  // no move in between
  EXPECT_TRUE(V->CurrentFile().ends_with(u"c.htm")) << ToUtf8(V->CurrentFile());
  // Pressed on the link and released off it: nothing is followed.
  Mouse(QEvent::MouseButtonPress, P);
  Mouse(QEvent::MouseMove, QPoint(300, 200), Qt::NoButton);
  Mouse(QEvent::MouseButtonRelease, QPoint(300, 200));
  QApplication::processEvents();
  EXPECT_TRUE(V->CurrentFile().ends_with(u"c.htm"));
}

// Qt gives the second press of a double click as a double-click event: on a word it takes the
// word, which the release keeps; on the link of a page that the first click brought, it follows it.
TEST_F(ViewerAsUsed, DoubleClicksTakeAWordOrFollowTheLinkNowUnderThePointer) {
  V->LoadFromString(u"<body style='margin:0'><p>alpha betagamma delta");
  int X, Y;
  ASSERT_TRUE(V->Find(u"betagamma", true));
  ASSERT_TRUE(V->DisplayPosToXy(V->SectionList().SelB + 2, X, Y));
  V->SetSelStart(0);
  const QPoint P(X + 1, Y + 3);
  Mouse(QEvent::MouseButtonPress, P);
  Mouse(QEvent::MouseButtonRelease, P);
  Mouse(QEvent::MouseButtonDblClick, P);
  Mouse(QEvent::MouseButtonRelease, P);
  EXPECT_EQ(V->SelText(), u"betagamma");

  Write("pic.png", PngOf(Qt::green, 100, 40));
  for (const char* Page : {"a", "b", "c"}) {
    const QByteArray Next = QByteArray(1, char(Page[0] == 'c' ? 'a' : Page[0] + 1));
    Write(QString("%1.htm").arg(Page),
          "<body style='margin:0'><a href=\"" + Next + ".htm\"><img src=pic.png width=100 height=40 border=0></a>");
  }
  V->LoadFromFile(U(Dir.filePath("a.htm")));
  const QPoint L(50, 20);
  Mouse(QEvent::MouseButtonPress, L);
  Mouse(QEvent::MouseButtonRelease, L);
  QApplication::processEvents();
  ASSERT_TRUE(V->CurrentFile().ends_with(u"b.htm"));
  Mouse(QEvent::MouseButtonDblClick, L);
  Mouse(QEvent::MouseButtonRelease, L);
  QApplication::processEvents();
  EXPECT_TRUE(V->CurrentFile().ends_with(u"c.htm")) << ToUtf8(V->CurrentFile());
}

TEST_F(ViewerAsUsed, LeavingTheWindowClearsTheLinkUnderThePointer) {
  std::vector<ThtString> Covered;
  V->OnHotSpotCovered = [&](THtmlViewer*, const ThtString& Url) { Covered.push_back(Url); };
  V->LoadFromString(u"<body style='margin:0'><a href=x.htm title=tip>LINKLINKLINK</a> and text");
  Mouse(QEvent::MouseMove, QPoint(10, 5), Qt::NoButton);
  ASSERT_EQ(V->URL(), u"x.htm");
  EXPECT_TRUE(V->HTMLTimer()->isActive()) << "the pointer is watched while it is over a link";
  EXPECT_EQ(V->LinkText(), u"LINKLINKLINK");
  EXPECT_NE(std::find(V->LinkAttributes().begin(), V->LinkAttributes().end(), u"TITLE=tip"), V->LinkAttributes().end());
  ASSERT_NE(V->SectionList().ActiveLink, nullptr);
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(V->PaintPanel(), &Leave);
  EXPECT_TRUE(V->URL().empty());
  EXPECT_TRUE(V->TitleAttr().empty());
  EXPECT_EQ(V->SectionList().ActiveLink, nullptr) << "the link's hover state goes too";
  EXPECT_EQ(Covered, (std::vector<ThtString>{u"x.htm", u""}));
  EXPECT_FALSE(V->HTMLTimer()->isActive());
}

TEST_F(ViewerAsUsed, LinksToFileNamesBeyondAsciiAreFollowed) {
  Write("caf\u00E9.htm", "<title>Found</title><p>here");
  Write("start.htm",
        "<meta charset=windows-1252><body style='margin:0'><a href=\"caf%C3%A9.htm\">UTF8UTF8UTF8</a><br>"
        "<a href=\"caf%E9.htm\">LATINLATIN</a>");
  for (int Y : {5, 25}) {
    V->LoadFromFile(U(Dir.filePath("start.htm")));
    Click(QPoint(10, Y));
    EXPECT_EQ(V->DocumentTitle(), u"Found") << Y;
  }
}

TEST_F(ViewerAsUsed, SelectionLengthSignAndTextPieces) {
  V->LoadFromString(u"<p>alpha <b>beta</b></p><p>gamma</p>");
  V->SetSelStart(2);
  V->SetSelLength(3);
  EXPECT_EQ(V->SelLength(), 3);
  EXPECT_EQ(V->SelText(), u"pha");
  V->SetSelStart(5);
  V->SetSelLength(-3);
  EXPECT_EQ(V->SelLength(), -3) << "the caret is at the selection's end";
  EXPECT_EQ(V->SelText(), u"pha");
  // Across a paragraph end: display positions, not the copied text's CR LF.
  V->SetSelStart(8);
  V->SetSelLength(8);
  const ThtString Text = V->SelText();
  EXPECT_EQ(V->SelLength(), 8);
  EXPECT_GT(int(Text.size()), 8) << "the copied text holds a line end";
  char16_t Buf[5];
  EXPECT_EQ(V->GetSelTextBuf(Buf, 5), 5);
  EXPECT_EQ(ThtString(Buf), Text.substr(0, 4));
  EXPECT_EQ(V->GetSelTextBuf(Buf, 0), 0);
  ThtChar Ch = 0;
  const TFontObj* Font = nullptr;
  ASSERT_TRUE(V->GetCharAtPos(6, Ch, Font));
  EXPECT_EQ(Ch, u'b');
  ASSERT_NE(Font, nullptr);
  EXPECT_TRUE(Font->TheFont->Style & fsBold);
  EXPECT_FALSE(V->GetCharAtPos(-1, Ch, Font));
}

TEST_F(ViewerAsUsed, NoVisitedListMeansNoLinkShowsAsVisited) {
  const QString Target = Write("t.htm", "<p>t");
  V->AddVisitedLink(U(Target));
  V->LoadFromFile(U(Write("l.htm", "<a href=t.htm>seen</a>")));
  ASSERT_TRUE(V->SectionList().LinkList[0]->Visited());
  V->SetVisitedMaxCount(0);
  EXPECT_TRUE(V->Visited().isEmpty());
  EXPECT_FALSE(V->SectionList().LinkList[0]->Visited());
}

// Pictures drawn off the window keep the body's background picture.
TEST_F(ViewerAsUsed, BitmapsOfTheDocumentHaveItsBackgroundPicture) {
  Write("tile.png", PngOf(QColor(0, 0, 255), 4, 4));
  V->LoadFromFile(U(Write("bg.htm", "<body background=tile.png><p>text</p>")));
  std::unique_ptr<TBitmap> B = V->MakeBitmap(0, 300, 300, 200);
  ASSERT_TRUE(B);
  const QImage I = ToQImage(*B);
  EXPECT_EQ(I.pixel(150, 180), qRgb(0, 0, 255));
  EXPECT_EQ(I.pixel(290, 5), qRgb(0, 0, 255));
}

TEST_F(ViewerAsUsed, PicturesAreReplacedAndTheCacheCanBeTheApplications) {
  Write("red.png", PngOf(Qt::red));
  V->LoadFromFile(U(Write("p.htm", "<body style='margin:0'><img id=pic src=red.png>")));
  auto* Img = dynamic_cast<TImageObj*>(V->SectionList().IDNameList.Find(u"pic"));
  ASSERT_NE(Img, nullptr);
  EXPECT_EQ(Img->FClientWidth, 30);
  const QByteArray Blue = PngOf(Qt::blue, 60, 50);
  const std::span<const uint8_t> BlueData(reinterpret_cast<const uint8_t*>(Blue.data()), Blue.size());
  // A picture whose size is known keeps its box; the new one is drawn in it.
  V->ReplaceImage(u"pic", BlueData);
  EXPECT_EQ(Img->FClientWidth, 30);
  EXPECT_EQ(V->grab().toImage().pixel(15, 10), qRgb(0, 0, 255));
  const uint8_t Junk[] = {1, 2, 3};
  V->ReplaceImage(u"pic", Junk);
  EXPECT_EQ(V->grab().toImage().pixel(15, 10), qRgb(0, 0, 255)) << "no picture: the old one stays";
  // One that never came is laid out again for the new one's size.
  V->LoadFromString(u"<body style='margin:0'><img id=gone src=missing.png>");
  auto* Gone = dynamic_cast<TImageObj*>(V->SectionList().IDNameList.Find(u"gone"));
  ASSERT_NE(Gone, nullptr);
  V->ReplaceImage(u"gone", BlueData);
  EXPECT_EQ(Gone->FClientWidth, 60);
  EXPECT_EQ(V->grab().toImage().pixel(55, 45), qRgb(0, 0, 255));

  // The viewer's own cache is emptied by Clear; one the application owns is left alone.
  V->LoadFromFile(U(Dir.filePath("p.htm")));
  ThtImageCache Own;
  V->SetImageCache(&Own);
  V->LoadFromFile(U(Dir.filePath("p.htm")));
  EXPECT_EQ(Own.Count(), 1);
  V->Clear();
  EXPECT_EQ(Own.Count(), 1);
  V->SetImageCache(nullptr);
  V->LoadFromFile(U(Dir.filePath("p.htm")));
  EXPECT_GT(V->SectionList().ImageCache->Count(), 0);
  V->Clear();
  EXPECT_EQ(V->SectionList().ImageCache->Count(), 0);
}

// Copying gives the selected piece of the source in the elements it sits in, and plain text with
// the line ends of Linux.
TEST_F(ViewerAsUsed, CopiedHtmlIsTheFragmentInItsContext) {
  V->LoadFromString(
      u"<html><head><title>T</title><style>p{}</style></head><body><h1>Head</h1><ul><li>one <b>bold "
      u"<i>deep</i></b> end<li>two</ul><table><tr><td>cell A<td>cell B</table><p>last</p></body></html>");
  ASSERT_TRUE(V->Find(u"deep", true));
  V->CopyToClipboard();
  const QMimeData* M = QGuiApplication::clipboard()->mimeData();
  const QString Html = M->html();
  EXPECT_NE(Html.indexOf("<ul><li><b><i><!--StartFragment-->deep<!--EndFragment--></i></b></li></ul>"), -1)
      << Html.toStdString();
  EXPECT_EQ(Html.indexOf("<title>"), -1);
  EXPECT_EQ(Html.indexOf("Head"), -1) << "nothing before the selection";
  ASSERT_TRUE(V->Find(u"two", true));
  const int From = V->SectionList().SelB;
  ASSERT_TRUE(V->Find(u"cell A", true));
  V->SectionList().SelB = From;
  V->CopyToClipboard();
  const QString Both = QGuiApplication::clipboard()->mimeData()->html();
  EXPECT_NE(Both.indexOf("<ul><li><!--StartFragment-->two</ul><table><tr><td>cell A<!--EndFragment--></td></tr>"
                         "</table>"),
            -1)
      << Both.toStdString();
  EXPECT_EQ(QGuiApplication::clipboard()->text().indexOf('\r'), -1);
  EXPECT_NE(QGuiApplication::clipboard()->text().indexOf('\n'), -1);
}

TEST(HtmlFragment, OpenElementsAreRepeatedAndClosed) {
  const struct {
    const char16_t* Source;
    const char16_t* Piece;
    const char16_t* Before;
    const char16_t* After;
  } Cases[] = {
      {u"<p>a <a href='x'>link <b>bo</b></a> z", u"link", u"<p><a href='x'>", u"</a></p>"},
      // Implicit ends: a new cell ends the last, a new item the last item.
      {u"<table><tr><td>1<td>2<tr><td>3", u"3", u"<table><tr><td>", u"</td></tr></table>"},
      {u"<ol><li>a<li>b<li>c</ol>", u"c", u"<ol><li>", u"</li></ol>"},
      {u"<p>one<p>two", u"two", u"<p>", u"</p>"},
      // Comments, scripts and void elements open nothing.
      {u"<div><!-- <b> --><script>'<i>'</script><br><img src=a>x</div>", u"x", u"<div>", u"</div>"},
      // Head and body are not repeated.
      {u"<html><body><span class=c>x</span>", u"x", u"<span class=c>", u"</span>"},
  };
  for (const auto& C : Cases) {
    const ThtStringView S = C.Source;
    const size_t At = S.find(C.Piece);
    const THtmlFragment F = MakeHtmlFragment(S, At, At + ThtStringView(C.Piece).size());
    EXPECT_EQ(F.Before, C.Before) << ToUtf8(C.Source);
    EXPECT_EQ(F.Body, C.Piece);
    EXPECT_EQ(F.After, C.After) << ToUtf8(C.Source);
  }
  // A piece that closes what the context opened, and opens what it leaves open.
  const ThtStringView S = u"<p><b>x y</b> <i>z w</i></p>";
  const THtmlFragment F = MakeHtmlFragment(S, S.find(u"y"), S.find(u" w"));
  EXPECT_EQ(F.Before, u"<p><b>");
  EXPECT_EQ(F.Body, u"y</b> <i>z");
  EXPECT_EQ(F.After, u"</i></p>");
}

}  // namespace
}  // namespace quillon
