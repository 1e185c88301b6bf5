// The main window's desktop habits: Back and Forward, the usual keys, Find and Select All on any
// page, a larger or smaller text, recent files and the window's place kept between runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>

#include "app/MainWindow.h"
#include "app/RecentFiles.h"
#include "platform/qt/QtPlatform.h"

namespace quillon {
namespace {

// Each test gets a new, shown main window and a temporary folder of its own; errors the window
// reports are gathered in Errors.
class DesktopHabits : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm1>();
    Form->ShowError = [this](const QString& T) { Errors.push_back(T); };
    Form->show();
  }
  // Writes Content to Name in the test folder and returns the full path, ready for LoadFile.
  QString Write(const QString& Name, const QByteArray& Content) {
    QFile F(Dir.filePath(Name));
    F.open(QIODevice::WriteOnly);
    F.write(Content);
    return Dir.filePath(Name);
  }
  QTemporaryDir Dir;
  std::unique_ptr<TForm1> Form;
  QStringList Errors;
};

// Two loads give a history in which Back is possible; Forward becomes possible only after going
// back.
TEST_F(DesktopHabits, BackAndForwardWithTheirKeysAndButtons) {
  EXPECT_FALSE(Form->BackAction->isEnabled());
  EXPECT_FALSE(Form->ForwardAction->isEnabled());
  const QString A = Write("a.htm", "<title>A</title>"), B = Write("b.htm", "<title>B</title>");
  ASSERT_TRUE(Form->LoadFile(FromQString(A), HTMLType));
  ASSERT_TRUE(Form->LoadFile(FromQString(B), HTMLType));
  EXPECT_TRUE(Form->BackAction->isEnabled());
  EXPECT_FALSE(Form->ForwardAction->isEnabled());
  // Going back reloads A, so the title becomes "A" and Forward becomes enabled.
  Form->BackAction->trigger();
  EXPECT_EQ(Form->Viewer->DocumentTitle(), u"A");
  EXPECT_TRUE(Form->ForwardAction->isEnabled());
  Form->ForwardAction->trigger();
  EXPECT_EQ(Form->Viewer->DocumentTitle(), u"B");
  EXPECT_TRUE(Form->BackAction->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_Left)));
  EXPECT_TRUE(Form->BackAction->shortcuts().contains(QKeySequence(Qt::Key_Backspace)));
  EXPECT_TRUE(Form->ForwardAction->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_Right)));
  EXPECT_TRUE(Form->Panel2->actions().contains(Form->BackAction)) << "a tool bar button";
  EXPECT_FALSE(Form->BackAction->icon().isNull());
  // The usual keys of a desktop program.
  EXPECT_EQ(Form->Open->shortcut(), QKeySequence(QKeySequence::Open));
  EXPECT_EQ(Form->Find1->shortcut(), QKeySequence(QKeySequence::Find));
  EXPECT_EQ(Form->FindNextAction->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(Form->FindPreviousAction->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
  EXPECT_EQ(Form->Print1->shortcut(), QKeySequence(QKeySequence::Print));
  EXPECT_EQ(Form->SelectAllItem->shortcut(), QKeySequence(QKeySequence::SelectAll));
  EXPECT_EQ(Form->Exit1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

TEST_F(DesktopHabits, TheWelcomePageCanBeSearchedAndSelected) {
  Form->ShowWelcome();
  ASSERT_GT(Form->Viewer->SectionList().Count(), 0);
  EXPECT_TRUE(Form->Find1->isEnabled());
  EXPECT_TRUE(Form->SelectAllItem->isEnabled());
  Form->SelectAllItemClick();
  EXPECT_GT(Form->Viewer->SelLength(), 0);
}

// Thirty paragraphs make the page taller than the window, so MaxVertical grows and shrinks with
// the font size. Zoom Reset must bring back both values exactly.
TEST_F(DesktopHabits, ZoomChangesTheTextSizeAndLaysOutAgain) {
  QByteArray Text = "<body>";
  for (int I = 0; I < 30; ++I) Text += "<p>Some words to make the page tall enough to scroll</p>";
  ASSERT_TRUE(Form->LoadFile(FromQString(Write("z.htm", Text)), HTMLType));
  Form->Viewer->SetPosition(0);
  const int Size = Form->Viewer->DefFontSize(), Height = Form->Viewer->MaxVertical();
  Form->ZoomInAction->trigger();
  EXPECT_GT(Form->Viewer->DefFontSize(), Size);
  EXPECT_GT(Form->Viewer->MaxVertical(), Height);
  // Zooming lays out the same file again; it does not open another one.
  EXPECT_EQ(Form->Viewer->CurrentFile(), FromQString(Dir.filePath("z.htm")));
  Form->ZoomOutAction->trigger();
  Form->ZoomOutAction->trigger();
  EXPECT_LT(Form->Viewer->DefFontSize(), Size);
  EXPECT_LT(Form->Viewer->MaxVertical(), Height);
  Form->ZoomResetAction->trigger();
  EXPECT_EQ(Form->Viewer->DefFontSize(), Size);
  EXPECT_EQ(Form->Viewer->MaxVertical(), Height);
  // Sizes are held at the ends of the range: 72 does not grow, and 6 does not shrink.
  EXPECT_EQ(NextZoomSize(72, 1), 72);
  EXPECT_EQ(NextZoomSize(6, -1), 6);
  EXPECT_TRUE(Errors.isEmpty());
}

// A document of thousands of sheets asks before its preview records them all.
TEST_F(DesktopHabits, AVeryLongDocumentAsksBeforeItsPreview) {
  // A height of 2147483647 pixels, the largest 32-bit integer, gives a document far longer than
  // any page.
  ASSERT_TRUE(Form->LoadFile(
      FromQString(Write("tall.htm", "<p>start</p><div style='height:2147483647px'>tall</div><p>end</p>")), HTMLType));
  int Asked = 0;
  // The prompt records the sheet count it is shown and declines, so no preview is built.
  Form->ConfirmLargePreview = [&](int Sheets) {
    Asked = Sheets;
    return false;
  };
  Form->PrintpreviewClick();
  EXPECT_GT(Asked, TForm1::LargePreviewSheets);
  EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(DesktopHabits, RecentFilesAndTheWindowsPlaceAreKept) {
  // Clears the list that earlier runs remembered, so the order checked below comes from this test
  // alone.
  ClearRecentFiles();
  QStringList Files;
  // Twelve loads are more than MaxRecentFiles, so the oldest file falls off the list.
  for (int I = 0; I < 12; ++I) {
    Files << Write(QString("r%1.htm").arg(I), "<p>x");
    ASSERT_TRUE(Form->LoadFile(FromQString(Files.back()), HTMLType));
  }
  // Following a link counts too.
  const QString Linked = Write("linked.htm", "<p>y");
  Form->Viewer->LoadFromFile(FromQString(Linked));
  const QStringList Recent = RecentFiles();
  // The newest file comes first: the followed link, then Files[11]. Files[0], the oldest, is gone.
  ASSERT_EQ(Recent.size(), MaxRecentFiles);
  EXPECT_EQ(Recent[0], Linked);
  EXPECT_EQ(Recent[1], Files[11]);
  EXPECT_FALSE(Recent.contains(Files[0]));
  // Remembering again what is first in the list (a load remembers its file twice) leaves the
  // settings as they are: they are not written anew, a new file replacing the old.
  auto FileId = [] {
    struct stat S {};
    return ::stat(SettingsPath().toLocal8Bit().constData(), &S) == 0 ? S.st_ino : ino_t(0);
  };
  const ino_t Before = FileId();
  ASSERT_NE(Before, ino_t(0));
  AddRecentFile(Linked);
  EXPECT_EQ(FileId(), Before);
  EXPECT_EQ(RecentFiles(), Recent);
  // A new window lists them and opens one.
  Form->setGeometry(40, 50, 640, 480);
  // Closing the window stores its geometry, and the new window reads it back when it is built.
  Form->close();
  TForm1 Next;
  EXPECT_EQ(Next.geometry(), QRect(40, 50, 640, 480));
  // Emitting aboutToShow fills the menu the way opening it would. Item 1 is Files[11] because the
  // link is item 0.
  emit Next.RecentMenu->aboutToShow();
  QList<QAction*> Items = Next.RecentMenu->actions();
  ASSERT_GE(Items.size(), MaxRecentFiles);
  EXPECT_TRUE(Items[1]->text().endsWith(Files[11]));
  Items[1]->trigger();
  EXPECT_EQ(Next.Viewer->CurrentFile(), FromQString(Files[11]));
}

}  // namespace
}  // namespace quillon
