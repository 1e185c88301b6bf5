/*
 * Tests the main window (TForm1) by calling its handlers directly: link clicks, right clicks, open
 * and drop commands, server includes, the refresh timer, progress, form submits and status texts.
 * Every page, picture and include is a file the test writes into a temporary directory. The
 * fixture replaces each hook that would show a dialog, start a process, play a sound or ask the
 * desktop to open something with a lambda that appends one text line to Calls. A test then
 * compares that list with the lines it expects. ConfirmStart answers with Agree and AskFileName
 * answers with Chosen, so a test sets these before clicking a program link or running an open
 * command.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>

#include "app/Bookmarks.h"
#include "app/MainWindow.h"
#include "app/ServerIncludes.h"
#include "app/SubmitForm.h"
#include "forms/FormControls.h"
#include "layout/Block.h"
#include "layout/ImageObj.h"
#include "layout/Section.h"
#include "platform/qt/QtPlatform.h"
#include "viewer/PaintPanel.h"

namespace quillon {
namespace {

// A window whose dialogs, processes and desktop calls are recorded instead of carried out.
class MainWindowTest : public ::testing::Test {
 protected:
  // Runs before each test. The ASSERT stops the test when the temporary directory could not be
  // made, because every file the tests write lives in it.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Form = std::make_unique<TForm1>();
    // Records the program and its whole parameter string in one bracket, for example "confirm
    // /tmp/x/prog.exe [-x]". The returned Agree decides whether a StartDetached line follows.
    Form->ConfirmStart = [this](const ThtString& Program, const ThtString& Params) {
      Calls.push_back("confirm " + ToUtf8(Program) + " [" + ToUtf8(Params) + "]");
      return Agree;
    };
    // Each argument gets its own bracket, so a test can see how the parameter string was split:
    // "-x 'two words'" arrives as [-x] [two words]. It returns true, as a successful start would.
    Form->StartDetached = [this](const ThtString& Program, const std::vector<ThtString>& Args) {
      std::string S = "start " + ToUtf8(Program);
      for (const ThtString& A : Args) S += " [" + ToUtf8(A) + "]";
      Calls.push_back(S);
      return true;
    };
    Form->ShellOpen = [this](const ThtString& U) {
      Calls.push_back("open " + ToUtf8(U));
      return true;
    };
    Form->PlaySound = [this](const ThtString& F) { Calls.push_back("play " + ToUtf8(F)); };
    Form->ShowMessage = [this](const QString& T) { Calls.push_back("message " + T.toStdString()); };
    Form->ShowError = [this](const QString& T) { Calls.push_back("error " + T.toStdString()); };
    // Ignores the caption, index and folder it is given and returns Chosen. The tests use an empty
    // Chosen to stand for a cancelled dialog.
    Form->AskFileName = [this](const QString&, int, const QString&) { return Chosen; };
    Form->PopupAt = [this](const QPoint&) { Calls.push_back("popup"); };
    Form->ShowAboutBox = [this](const ThtString& M) { Calls.push_back("about " + ToUtf8(M)); };
    Form->resize(700, 500);
    Form->show();
  }

  // Creates or truncates the file inside Dir. F closes when the function returns, so the content
  // is on disk before the caller loads it. The full path comes back as a QString.
  QString Write(const QString& Name, const QByteArray& Content) {
    QFile F(Dir.filePath(Name));
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Content);
    return Dir.filePath(Name);
  }
  // Only builds the path in Dir and never creates the file, so tests can use it for expected
  // targets and for files that must be missing.
  ThtString Path(const QString& Name) { return FromQString(Dir.filePath(Name)); }

  // Handled starts true, so a false result shows that HotSpotClick itself cleared it and left the
  // link to the viewer.
  bool Click(const ThtString& Src) {
    bool Handled = true;
    Form->HotSpotClick(Form->Viewer, Src, Handled);
    return Handled;
  }

  QTemporaryDir Dir;
  std::unique_ptr<TForm1> Form;
  std::vector<std::string> Calls;
  // False by default, so a program link is refused unless a test agrees first.
  bool Agree = false;
  QString Chosen;
};

using TCalls = std::vector<std::string>;

// Links resolve against the loaded page's folder. The sound is played from its full path, the
// media file is opened by that path, and web and mail addresses are opened exactly as written.
TEST_F(MainWindowTest, LinksToSoundsMediaWebAndMailAreHandledByTheWindow) {
  Form->LoadFile(FromQString(Write("page.htm", "<p>x")), HTMLType);
  EXPECT_TRUE(Click(u"sound.wav"));
  EXPECT_TRUE(Click(u"tune.mid"));
  EXPECT_TRUE(Click(u"https://example.org/"));
  EXPECT_TRUE(Click(u"mailto:a@example.org"));
  EXPECT_EQ(Calls, (TCalls{"play " + ToUtf8(Path("sound.wav")), "open " + ToUtf8(Path("tune.mid")),
                           "open https://example.org/", "open mailto:a@example.org"}));
  // Edit1 still says tune.mid although two more links were clicked after it, so the web and mail
  // clicks did not write to it.
  EXPECT_EQ(Form->Edit1->text(), QStringLiteral("tune.mid"));
}

// Here HotSpotClick returns with Handled false and no hook is called. Edit1 gets the link exactly
// as it was written.
TEST_F(MainWindowTest, OtherLinksAreLeftToTheViewerAndNotedInEdit1) {
  Form->LoadFile(FromQString(Write("page.htm", "<p>x")), HTMLType);
  EXPECT_FALSE(Click(u"readme.txt"));
  EXPECT_EQ(Form->Edit1->text(), QStringLiteral("readme.txt"));
  EXPECT_FALSE(Click(u"ftp://example.org/x"));
  EXPECT_EQ(Form->Edit1->text(), QStringLiteral("ftp://example.org/x"));
  EXPECT_TRUE(Calls.empty());
}

TEST_F(MainWindowTest, AProgramStartsOnlyWhenTheUserAgrees) {
  Form->LoadFile(FromQString(Write("page.htm", "<p>x")), HTMLType);
  // prog.exe is never written to disk, so the link counts as a program by its extension alone,
  // resolved against the page's folder.
  const std::string Prog = ToUtf8(Path("prog.exe"));
  // Refused: nothing starts, and the viewer does not show the program as a page either.
  EXPECT_TRUE(Click(u"prog.exe?-x"));
  EXPECT_EQ(Calls, (TCalls{"confirm " + Prog + " [-x]"}));
  Calls.clear();
  Agree = true;
  EXPECT_TRUE(Click(u"prog.exe -x 'two words'"));
  EXPECT_EQ(Calls, (TCalls{"confirm " + Prog + " [-x 'two words']", "start " + Prog + " [-x] [two words]"}));
  // On this system a script with an execute bit is a program as well.
  Calls.clear();
  Agree = false;
  // "tool" has no extension and becomes a program only through its owner execute bit. Its bracket
  // is empty because the link has no parameters, and with Agree false nothing starts.
  const QString Tool = Write("tool", "#!/bin/sh\n");
  QFile::setPermissions(Tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(Click(u"tool"));
  EXPECT_EQ(Calls, (TCalls{"confirm " + Tool.toStdString() + " []"}));
}

// An ordinary styled page as its author meant it: the body's colour, bordered boxes and the title.
TEST_F(MainWindowTest, AStyledPageShowsItsBackgroundBordersAndTitle) {
  // The file dialog that OpenFileClick shows answers with this path.
  Chosen = Write("styled.htm",
                 "<html><head><title>Styled page</title><style>"
                 "body { background: #204060; margin: 0 }"
                 "div.box { margin: 20px; height: 60px; border: 6px solid #ff0000; background: #ffff00 }"
                 "</style></head><body><div class=\"box\"></div></body></html>");
  Form->OpenFileClick();
  // Lets queued events run before the caption and the pixels are read.
  QApplication::processEvents();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillon HTML Viewer - Styled page"));
  const QImage Img = Form->Viewer->PaintPanel()->grab().toImage();
  // The box spans y 20 to 92: a 20 px margin, a 6 px border, 60 px of height and another 6 px
  // border. A height over 120 keeps the point at height − 5 below the box. x = 22 lies inside the
  // left border, which covers 20 to 26.
  ASSERT_GT(Img.height(), 120);
  EXPECT_EQ(Img.pixelColor(5, 5), QColor(0x20, 0x40, 0x60));                 // the body, outside the box
  EXPECT_EQ(Img.pixelColor(22, 50), QColor(0xff, 0x00, 0x00));               // the left border
  EXPECT_EQ(Img.pixelColor(60, 50), QColor(0xff, 0xff, 0x00));               // the box's background
  EXPECT_EQ(Img.pixelColor(5, Img.height() - 5), QColor(0x20, 0x40, 0x60));  // below the content
}

TEST_F(MainWindowTest, CaptionShowsTitleElseLinkUnderMouseElseFile) {
  // Before anything is loaded, the caption is the bare program name.
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillon HTML Viewer"));
  const QString Titled = Write("titled.htm", "<title>My Page</title><p>x");
  Form->LoadFile(FromQString(Titled), HTMLType);
  Form->UpdateCaption();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillon HTML Viewer - My Page"));

  // margin:0 puts the link text at the top left, so the mouse position (15, 8) falls on it.
  const QString Plain = Write("plain.htm", "<body style='margin:0'><a href='next.htm'>LINKLINKLINK</a>");
  Form->LoadFile(FromQString(Plain), HTMLType);
  Form->UpdateCaption();
  // Without a title, the caption shows the full path of the file.
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillon HTML Viewer - ") + Plain);
  Form->Viewer->HTMLMouseMove(0, 15, 8);
  ASSERT_EQ(Form->Viewer->URL(), u"next.htm");
  Form->UpdateCaption();
  // The link under the mouse takes the place of the file name.
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillon HTML Viewer - next.htm"));
  // The status line names the link as the mouse reaches it.
  EXPECT_EQ(Form->Panel1->currentMessage(), QStringLiteral("URL: next.htm     "));
}

TEST_F(MainWindowTest, DocumentCommandsFollowProcessingAndTheShownFile) {
  // Processing on turns Open off, and processing off turns it back on.
  Form->ProcessingHandler(Form->Viewer, true);
  EXPECT_FALSE(Form->Open->isEnabled());
  Form->ProcessingHandler(Form->Viewer, false);
  EXPECT_TRUE(Form->Open->isEnabled());
  // Loading raises processing on and off through the viewer itself.
  bool SawOff = false;
  // Keeps the window's own handler and calls it first, so the wrapper only observes. SawOff and
  // the other captured locals outlive the load.
  auto Inner = Form->Viewer->OnProcessing;
  Form->Viewer->OnProcessing = [&](THtmlViewer* S, bool On) {
    Inner(S, On);
    if (On) {
      EXPECT_FALSE(Form->Open->isEnabled());
    }
    SawOff = SawOff || !On;
  };
  Form->LoadFile(FromQString(Write("a.htm", "<p>x")), HTMLType);
  EXPECT_TRUE(SawOff);
  EXPECT_TRUE(Form->Open->isEnabled());
  EXPECT_TRUE(Form->Find1->isEnabled());
  EXPECT_TRUE(Form->SelectAllItem->isEnabled());
  // Select all, then copy: the text reaches the clipboard.
  Form->SelectAllItemClick();
  Form->Edit2Click();
  EXPECT_TRUE(Form->CopyItem->isEnabled());
  Form->CopyItemClick();
  EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed(), "x");
  // No document at all: the document's commands are off.
  Form->Viewer->Clear();
  Form->ProcessingHandler(Form->Viewer, false);
  for (QAction* A : {Form->Print1, Form->Printpreview, Form->Find1, Form->SelectAllItem})
    EXPECT_FALSE(A->isEnabled()) << A->objectName().toStdString();
}

TEST_F(MainWindowTest, LoadErrorsAreReportedAndTheDocumentStays) {
  const QString Good = Write("good.htm", "<title>Good</title>");
  ASSERT_TRUE(Form->LoadFile(FromQString(Good), HTMLType));
  // A missing file makes LoadFile return false and reports exactly one error with the path in
  // quotes. The viewer keeps the good page.
  EXPECT_FALSE(Form->LoadFile(Path("missing.htm"), HTMLType));
  EXPECT_EQ(Calls, (TCalls{"error Can't locate '" + ToUtf8(Path("missing.htm")) + "'."}));
  EXPECT_EQ(Form->Viewer->CurrentFile(), FromQString(Good));
  EXPECT_TRUE(Form->Open->isEnabled());
  // Nor does a failed drop or open name the missing file in the caption.
  Form->UpdateCaption();
  // Both the drop and the text open name files that do not exist. Each one adds an error, which
  // with the earlier one makes the three calls counted below, and the caption still names Good.
  Form->DropFiles({Dir.filePath("gone.htm")});
  Chosen = Dir.filePath("gone.txt");
  Form->OpenTextFileClick();
  EXPECT_EQ(Form->windowTitle().toStdString(), "Quillon HTML Viewer - Good");
  EXPECT_EQ(Calls.size(), 3u);
}

// Only the first dropped file is loaded, as HTML, whatever its extension. The caption is "Quillon
// HTML Viewer " and the path with no dash, unlike the title form.
TEST_F(MainWindowTest, DroppedFileIsReadAsHtmlWhateverItsName) {
  const QString Txt = Write("notes.txt", "<title>Dropped</title><p>x");
  Form->DropFiles({Txt, Write("other.htm", "<title>Other</title>")});
  EXPECT_EQ(Form->Viewer->DocumentTitle(), u"Dropped");
  EXPECT_EQ(Form->Viewer->CurrentFileType(), HTMLType);
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillon HTML Viewer ") + Txt);
}

TEST_F(MainWindowTest, OpenCommandsLoadWithTheirTypeAndSetTheCaption) {
  // Opened as text, so its <title> tag is not read as a title.
  Chosen = Write("notes.txt", "<title>Not a title</title>");
  Form->OpenTextFileClick();
  EXPECT_EQ(Form->Viewer->CurrentFileType(), TextType);
  EXPECT_TRUE(Form->Viewer->DocumentTitle().empty());
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillon HTML Viewer ") + Chosen);
  Chosen = Write("page.htm", "<title>Opened</title>");
  Form->OpenFileClick();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillon HTML Viewer - Opened"));
  // Cancelled: nothing changes.
  Chosen.clear();
  Form->OpenFileClick();
  EXPECT_EQ(Form->Viewer->CurrentFile(), FromQString(Dir.filePath("page.htm")));
}

// The name holds a double quote, blanks and an ampersand. Loading it as ImgType must report
// nothing and keep the name unchanged.
TEST_F(MainWindowTest, ImageWhoseNameHasADoubleQuoteIsShown) {
  QImage Img(4, 3, QImage::Format_RGB32);
  Img.fill(Qt::red);
  const QString Name = Dir.filePath(QStringLiteral("say \"cheese\" & smile.png"));
  ASSERT_TRUE(Img.save(Name, "PNG"));
  ASSERT_TRUE(Form->LoadFile(FromQString(Name), ImgType));
  EXPECT_TRUE(Calls.empty());
  // The picture itself is shown.
  const QImage Shot = Form->Viewer->grab().toImage();
  int Red = 0;
  for (int Y = 0; Y < Shot.height(); ++Y)
    for (int X = 0; X < Shot.width(); ++X) Red += Shot.pixel(X, Y) == qRgb(255, 0, 0);
  // 4 × 3 = 12 red pixels: the picture is drawn once at its own size, and nothing else on the
  // viewer is pure red.
  EXPECT_EQ(Red, 4 * 3);
  EXPECT_EQ(Form->Viewer->CurrentFile(), FromQString(Name));
  // The same name reaches a new window whole.
  ASSERT_TRUE(Form->LoadCommandLineFile(Name));
  EXPECT_EQ(Form->Viewer->CurrentFile(), FromQString(Name));
}

TEST_F(MainWindowTest, RightClickOffersANewWindowForAnExistingFile) {
  const QString Page = Write("page.htm", "<p>x");
  Write("other.htm", "<p>y");
  Form->LoadFile(FromQString(Page), HTMLType);
  // A fragment stays on the file name, a bare "#here" is resolved against the current page, and a
  // missing file turns the action off while NewWindowFile is still filled in.
  struct Case {
    const char16_t* Url;
    bool Enabled;
    ThtString NewWindowFile;
  } Cases[] = {
      {u"other.htm#part", true, Path("other.htm") + u"#part"},
      {u"#here", true, FromQString(Page) + u"#here"},
      {u"missing.htm", false, Path("missing.htm")},
  };
  for (const Case& C : Cases) {
    TRightClickParameters P;
    P.URL = C.Url;
    Form->RightClick(Form->Viewer, P);
    EXPECT_EQ(Form->OpenInNewWindow->isEnabled(), C.Enabled) << ToUtf8(C.Url);
    EXPECT_EQ(Form->NewWindowFile, C.NewWindowFile) << ToUtf8(C.Url);
  }
  // With no link and no picture, both actions are off.
  TRightClickParameters None;
  Form->RightClick(Form->Viewer, None);
  EXPECT_FALSE(Form->OpenInNewWindow->isEnabled());
  EXPECT_FALSE(Form->Viewimage->isEnabled());

  // Set directly, so the start line checks only that the program starts itself with a single
  // argument: the file with its fragment.
  Form->NewWindowFile = Path("other.htm") + u"#part";
  Calls.clear();
  Form->OpenInNewWindowClick();
  EXPECT_EQ(Calls, (TCalls{"start " + QCoreApplication::applicationFilePath().toStdString() + " [" +
                           ToUtf8(Path("other.htm")) + "#part]"}));
}

// A right click on a picture offers to show it in a window of its own and to copy it.
TEST_F(MainWindowTest, RightClickOnAPictureOffersItsWindowAndCopy) {
  QImage Img(5, 4, QImage::Format_RGB32);
  Img.fill(Qt::blue);
  ASSERT_TRUE(Img.save(Dir.filePath("blue.png"), "PNG"));
  Form->LoadFile(FromQString(Write("pic.htm", "<body style='margin:0'><img src=blue.png><img src=none.png>")),
                 HTMLType);
  std::vector<TImageObj*> Images;
  // Walks the items of the first block's cell and collects the pictures of each TSection. The two
  // <img> tags give two entries.
  for (const auto& S : Form->Viewer->SectionList()[0].AsBlock()->MyCell->Items())
    if (auto* T = dynamic_cast<TSection*>(S.get()))
      for (int I = 0; I < T->Images.Count(); ++I) Images.push_back(dynamic_cast<TImageObj*>(&T->Images[I]));
  ASSERT_EQ(Images.size(), 2u);
  TRightClickParameters P;
  P.Image = Images[0];
  Form->RightClick(Form->Viewer, P);
  EXPECT_TRUE(Form->Viewimage->isEnabled());
  EXPECT_TRUE(Form->CopyImageToClipboard->isEnabled());
  Form->CopyImageToClipboardClick();
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(5, 4));
  // none.png does not exist, so its picture failed to load.
  P.Image = Images[1];  // failed: the error picture is not offered
  Form->RightClick(Form->Viewer, P);
  EXPECT_FALSE(Form->Viewimage->isEnabled());
}

TEST_F(MainWindowTest, IncludesAnswerDateTimeAndFiles) {
  Write("part.inc", "included text");
  Form->LoadFile(FromQString(Write("page.htm", "<p>x")), HTMLType);
  auto Include = [&](const ThtString& Cmd, std::vector<ThtString> Params) {
    std::unique_ptr<TBuffer> Doc;
    Form->ViewerInclude(Form->Viewer, Cmd, Params, Doc);
    return Doc ? ToQString(Doc->AsString()) : QStringLiteral("<none>");
  };
  const QLocale L;
  // Read the clock around the call, in case a minute or a day turns meanwhile.
  const QString Date1 = L.toString(QDate::currentDate(), QLocale::ShortFormat);
  const QString Date = Include(u"Date", {});
  // The date is read before and after the call, and either value is accepted.
  EXPECT_TRUE(Date == Date1 || Date == L.toString(QDate::currentDate(), QLocale::ShortFormat)) << Date.toStdString();
  const QString Time1 = L.toString(QTime::currentTime(), QLocale::ShortFormat);
  const QString Time = Include(u"TIME", {});
  EXPECT_TRUE(Time == Time1 || Time == L.toString(QTime::currentTime(), QLocale::ShortFormat)) << Time.toStdString();
  // Names are relative to the document, as its links are.
  EXPECT_EQ(Include(u"include", {u"file=part.inc"}), QStringLiteral("included text"));
  EXPECT_EQ(Include(u"Include", {u"FILE=" + Path("part.inc")}), QStringLiteral("included text"));
  EXPECT_EQ(Include(u"include", {u"file=missing.inc"}), QStringLiteral("<none>"));
  EXPECT_EQ(Include(u"include", {u"file="}), QStringLiteral("<none>"));
  EXPECT_EQ(Include(u"include", {u"file=" + FromQString(Dir.path())}), QStringLiteral("<none>"));
  EXPECT_EQ(Include(u"include", {u"virtual=part.inc"}), QStringLiteral("<none>"));
  EXPECT_EQ(Include(u"include", {}), QStringLiteral("<none>"));
  EXPECT_EQ(Include(u"exec", {u"file=part.inc"}), QStringLiteral("<none>"));
}

// The include inside the comment is expanded while the page loads, so the anchor it brings can be
// reached by PositionTo.
TEST_F(MainWindowTest, IncludedFileBecomesPartOfTheDocument) {
  Write("part.inc", "<p id=\"fromInclude\">included");
  Form->LoadFile(FromQString(Write("page.htm", "<p>x<!--#include file=\"part.inc\" -->")), HTMLType);
  EXPECT_TRUE(Form->Viewer->PositionTo(u"#fromInclude"));
  EXPECT_FALSE(Form->Viewer->PositionTo(u"#notThere"));
}

TEST_F(MainWindowTest, RefreshLoadsTheTargetOnlyWhileThePageIsStillShown) {
  const QString Next = Write("next.htm", "<title>Next</title>");
  const QString Page = Write("page.htm", "<meta http-equiv=refresh content='5; url=next.htm'><title>First</title>");
  Form->LoadFile(FromQString(Page), HTMLType);
  // content '5; url=next.htm' gives 5 seconds, so an interval of 5000 ms. The target is resolved
  // against the page's folder.
  ASSERT_TRUE(Form->MetaTimer->isActive());
  EXPECT_EQ(Form->MetaTimer->interval(), 5000);
  EXPECT_EQ(Form->NextFile, FromQString(Next));
  // Calls the timer's handler directly instead of waiting the five seconds.
  Form->MetaTimerTimer();
  EXPECT_EQ(Form->Viewer->DocumentTitle(), u"Next");
  EXPECT_FALSE(Form->MetaTimer->isActive());

  // The user moved on before the delay ran out.
  Form->LoadFile(FromQString(Page), HTMLType);
  // The page starts the timer again and is then replaced. When the timer fires late, Other stays
  // on screen.
  Form->LoadFile(FromQString(Write("other.htm", "<title>Other</title>")), HTMLType);
  Form->MetaTimerTimer();
  EXPECT_EQ(Form->Viewer->DocumentTitle(), u"Other");

  // A target that is not there is ignored.
  Form->MetaTimer->stop();
  Form->LoadFile(FromQString(Write("dead.htm", "<meta http-equiv=refresh content='1; url=gone.htm'>")), HTMLType);
  EXPECT_FALSE(Form->MetaTimer->isActive());
}

TEST_F(MainWindowTest, BookmarksPageIsMadeFromTheDefaultOnceAndThenKept) {
  QTemporaryDir Config;
  const QByteArray Saved = qgetenv("XDG_CONFIG_HOME");
  // The bookmarks path follows XDG_CONFIG_HOME, so it is pointed at a temporary folder and
  // restored at the end.
  qputenv("XDG_CONFIG_HOME", Config.path().toUtf8());
  const QString File = Config.path() + QStringLiteral("/quillon/BookMarks.html");
  EXPECT_EQ(BookmarksPath(), File);
  Form->RepaintButtonClick();
  EXPECT_TRUE(QFile::exists(File));
  EXPECT_EQ(Form->Viewer->CurrentFile(), FromQString(File));
  EXPECT_EQ(Form->Viewer->DocumentTitle(), u"Bookmarks");
  // The user's own page is never overwritten.
  {
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("<title>Mine</title>");
  }
  Form->RepaintButtonClick();
  EXPECT_EQ(Form->Viewer->DocumentTitle(), u"Mine");
  EXPECT_TRUE(Calls.empty());
  // A folder that cannot be made is reported.
  qputenv("XDG_CONFIG_HOME", Write("a-file", "").toUtf8());
  Form->RepaintButtonClick();
  EXPECT_EQ(Calls.size(), 1u);
  qputenv("XDG_CONFIG_HOME", Saved);
}

TEST_F(MainWindowTest, WelcomePageIsShippedInsideTheProgram) {
  Form->ShowWelcome();
  EXPECT_EQ(Form->Viewer->DocumentTitle(), u"Welcome to Quillon");
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillon HTML Viewer - Welcome to Quillon"));
  EXPECT_TRUE(Calls.empty());
}

TEST_F(MainWindowTest, ProgressBarShowsOnlyWhileLoading) {
  std::vector<std::pair<bool, int>> Seen;
  auto Inner = Form->Viewer->OnProgress;
  // Records the bar's visibility and value after the window's own handler has run for each stage.
  // The first stage shows the bar at 0 and the last hides it at 100.
  Form->Viewer->OnProgress = [&](THtmlViewer* S, ThtProgressStage Stage, int Percent) {
    Inner(S, Stage, Percent);
    Seen.push_back({Form->ProgressBar->isVisible(), Form->ProgressBar->value()});
  };
  Form->LoadFile(FromQString(Write("page.htm", "<p>x")), HTMLType);
  ASSERT_GE(Seen.size(), 2u);
  EXPECT_EQ(Seen.front(), std::make_pair(true, 0));
  EXPECT_EQ(Seen.back(), std::make_pair(false, 100));
}

TEST_F(MainWindowTest, SubmittedFormIsListedInTheResultsWindow) {
  // The action, the method and the two name=value pairs are shown in the results window, one list
  // entry per pair.
  Form->SubmitEvent(Form->Viewer, u"/cgi/go", u"", u"", u"POST", {u"a=1", u"b=two"});
  auto* Results = Form->findChild<TSubmitForm*>();
  ASSERT_NE(Results, nullptr);
  EXPECT_TRUE(Results->isVisible());
  EXPECT_EQ(Results->ActionText->text(), QStringLiteral("/cgi/go"));
  EXPECT_EQ(Results->MethodText->text(), QStringLiteral("POST"));
  ASSERT_EQ(Results->ResultBox->count(), 2);
  EXPECT_EQ(Results->ResultBox->item(1)->text(), QStringLiteral("b=two"));
  // One window for the program's life.
  Form->SubmitEvent(Form->Viewer, u"/x", u"", u"", u"GET", {});
  EXPECT_EQ(Form->findChildren<TSubmitForm*>().size(), 1);
  EXPECT_EQ(Results->ResultBox->count(), 0);
}

TEST_F(MainWindowTest, ObjectClickShowsItsTextInTheAboutBox) {
  // Empty text opens no about box.
  Form->ObjectClick(Form->Viewer, nullptr, u"<b>Hello</b>");
  Form->ObjectClick(Form->Viewer, nullptr, u"");
  EXPECT_EQ(Calls, (TCalls{"about <b>Hello</b>"}));
}

TEST_F(MainWindowTest, DisplayClickTellsTheStateOfACheckBoxOrRadio) {
  Form->Viewer->LoadFromString(
      u"<input type=checkbox value=box onclick=display><input type=radio value=dot "
      u"onclick=display><input value=text onclick=display>");
  ThtDocument& D = Form->Viewer->SectionList();
  ASSERT_EQ(D.Forms->ControlCount(), 3);
  // Clicks each of the three inputs once, then checks the checkbox and clicks it again. The text
  // input adds no message, so three lines are expected.
  for (int I = 0; I < 3; ++I) D.Forms->Control(I)->GetControl()->FOnClick();
  D.Forms->Control(0)->GetControl()->SetChecked(true);
  D.Forms->Control(0)->GetControl()->FOnClick();
  EXPECT_EQ(Calls, (TCalls{"message box is unchecked", "message dot is checked", "message box is checked"}));
}

TEST_F(MainWindowTest, StatusLineNamesTheLinkAndNothingWhenThereIsNone) {
  // The status text is "URL: ", the link and five blanks. An empty link clears the message.
  Form->HotSpotChange(Form->Viewer, u"a.htm");
  EXPECT_EQ(Form->Panel1->currentMessage(), QStringLiteral("URL: a.htm     "));
  Form->HotSpotChange(Form->Viewer, u"");
  EXPECT_EQ(Form->Panel1->currentMessage(), QString());
}

// The first argument goes into the left cell and the second into the right-aligned cell. A "#"
// inside the first argument is kept as it is.
TEST(HeaderFooterHtml, ReplacesBothMarkersOnce) {
  const ThtString S = HeaderFooterHtml(u"#right", u"Page 3");
  EXPECT_NE(S.find(u"<td>#right</td><td align=\"right\">Page 3</td>"), ThtString::npos) << ToUtf8(S);
  EXPECT_NE(S.find(u"body  {font: 8pt sans-serif;}"), ThtString::npos);
}

}  // namespace
}  // namespace quillon
