// Submitted forms in the main window: where the form's action points decides whether the
// desktop's browser or mail program opens, the viewer follows a link, or the user is told that
// nothing is sent over the network.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/FormActions.h"
#include "app/MainWindow.h"
#include "forms/FormControls.h"
#include "layout/Section.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtPlatform.h"

namespace quillon {
namespace {

// The empty line appears in no URL. A GET to the web encodes blanks as +, & and = as %26 and %3D,
// and é as its UTF-8 bytes %C3%A9. It trims the action, drops the old query, keeps the fragment
// and the scheme's case. POST and PUT to the web keep the bare URL. A mailto action joins the
// lines with %0D%0A, writes blanks as %20, and appends its body with & after a query that is
// already there. Relative names, drive paths and file: URLs are followed unchanged; empty,
// javascript: and ftp: actions give fakNone with an empty URL.
TEST(FormActions, TheActionDecides) {
  const std::vector<ThtString> Lines{u"q=hello world", u"", u"lang=en", u"x=a&b=c", u"e=\u00e9"};
  struct {
    const char16_t *Action, *Method;
    TFormActionKind Kind;
    const char16_t* Url;
  } Cases[] = {
      {u"http://example.com/find", u"", fakOpenUrl,
       u"http://example.com/find?q=hello+world&lang=en&x=a%26b%3Dc&e=%C3%A9"},
      {u" HTTPS://example.com/find?old=1#top ", u"Get", fakOpenUrl,
       u"HTTPS://example.com/find?q=hello+world&lang=en&x=a%26b%3Dc&e=%C3%A9#top"},
      {u"https://example.com/post", u"POST", fakRemotePost, u"https://example.com/post"},
      {u"http://example.com/put", u"put", fakRemotePost, u"http://example.com/put"},
      {u"mailto:me@example.com", u"post", fakMail,
       u"mailto:me@example.com?body=q%3Dhello%20world%0D%0Alang%3Den%0D%0Ax%3Da%26b%3Dc%0D%0Ae%3D%C3%A9"},
      {u"mailto:me@example.com?subject=Hi", u"", fakMail,
       u"mailto:me@example.com?subject=Hi&body=q%3Dhello%20world%0D%0Alang%3Den%0D%0Ax%3Da%26b%3Dc%0D%0Ae%3D%C3%A9"},
      {u"results.html#end", u"get", fakFollow, u"results.html#end"},
      {u"c:\\forms\\done.htm", u"post", fakFollow, u"c:\\forms\\done.htm"},
      {u"file:///tmp/done.html", u"", fakFollow, u"file:///tmp/done.html"},
      {u"", u"get", fakNone, u""},
      {u"javascript:send()", u"get", fakNone, u""},
      {u"ftp://example.com/upload", u"get", fakNone, u""},
  };
  for (const auto& C : Cases) {
    const TFormAction A = ClassifyFormAction(C.Action, C.Method, Lines);
    EXPECT_EQ(A.Kind, C.Kind) << ToUtf8(C.Action);
    EXPECT_EQ(ToUtf8(A.Url), ToUtf8(C.Url)) << ToUtf8(C.Action);
  }
  // With no lines the query is empty. A line with no "=", or with an empty name or value, is kept
  // as written, and lines are joined by &.
  EXPECT_EQ(ToUtf8(FormQuery({})), "");
  EXPECT_EQ(ToUtf8(FormQuery({u"novalue", u"=v", u"k="})), "novalue&=v&k=");
}

// The desktop's open-URL service, recorded instead of carried out.
class TRecordingPlatform : public TQtPlatform {
 public:
  std::vector<std::string> Opened;
  bool Accept = true;
  bool OpenUrl(const ThtString& FileOrUrl) override {
    Opened.push_back(ToUtf8(FileOrUrl));
    return Accept;
  }
};

class FormActionsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before the window is built, so that its requests reach the recorder.
    SetCurrentPlatform(&Platform);
    Form = std::make_unique<TForm1>();
    // Only the dialogs are replaced: the window reaches the desktop through the platform.
    Form->ShowMessage = [this](const QString& T) { Messages.push_back(T.toStdString()); };
    Form->ShowError = [this](const QString& T) { Messages.push_back("error " + T.toStdString()); };
    Form->resize(700, 500);
    Form->show();
  }
  // The window is destroyed and the events it left are handled while the recorder is still
  // installed; only then is the platform unset.
  void TearDown() override {
    Form.reset();
    QApplication::processEvents();
    SetCurrentPlatform(nullptr);
  }
  QString Write(const QString& Name, const QByteArray& Content) {
    QFile F(Dir.filePath(Name));
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Content);
    return Dir.filePath(Name);
  }
  // Loads Html, types Text into the first control and presses the form's submit button.
  void Submit(const QByteArray& Html, const QString& Text) {
    Form->Viewer->LoadFromFile(FromQString(Write("form.html", Html)));
    QApplication::processEvents();
    ThtDocument& D = Form->Viewer->SectionList();
    ASSERT_TRUE(D.Forms);
    auto Widget = [&](int I) -> QWidget* {
      // Assumes every control is a TQtControl on this platform. A control without a widget gives
      // null.
      auto* C = static_cast<TQtControl*>(D.Forms->Control(I)->GetControl());
      return C ? C->Widget() : nullptr;
    };
    auto* Edit = qobject_cast<QLineEdit*>(Widget(0));
    ASSERT_NE(Edit, nullptr);
    Edit->setText(Text);
    QPushButton* Button = nullptr;
    // The first push button among the controls is taken as the submit button.
    for (int I = 0; I < D.Forms->ControlCount() && !Button; ++I) Button = qobject_cast<QPushButton*>(Widget(I));
    ASSERT_NE(Button, nullptr);
    Button->click();
    // Several event rounds let whatever the click posted run before the checks.
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
  }

  TRecordingPlatform Platform;
  QTemporaryDir Dir;
  std::unique_ptr<TForm1> Form;
  std::vector<std::string> Messages;
};

TEST_F(FormActionsWindowTest, GetToTheWebOpensTheBrowserWithTheQuery) {
  Submit(
      "<form action='https://example.com/search'><input name=q><input type=hidden name=lang value=en>"
      "<input type=submit></form>",
      "hello world");
  // The hidden field is sent too, after the typed one, and the blank becomes +.
  EXPECT_EQ(Platform.Opened, std::vector<std::string>{"https://example.com/search?q=hello+world&lang=en"});
  EXPECT_TRUE(Messages.empty());
  // A desktop that cannot open it says so.
  Platform.Accept = false;
  Submit("<form action='http://example.com/s'><input name=q><input type=submit></form>", "x");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("could not open http://example.com/s?q=x"), std::string::npos) << Messages[0];
}

TEST_F(FormActionsWindowTest, MailActionOpensTheMailProgram) {
  Submit("<form action='mailto:me@example.com' method=post><input name=q><input type=submit></form>", "hi there");
  EXPECT_EQ(Platform.Opened, std::vector<std::string>{"mailto:me@example.com?body=q%3Dhi%20there"});
}

TEST_F(FormActionsWindowTest, PostToTheWebIsRefusedAndSaysWhy) {
  Submit("<form action='https://example.com/order' method=POST><input name=q><input type=submit></form>", "1");
  // Nothing is opened; one message gives the reason and names the action.
  EXPECT_TRUE(Platform.Opened.empty());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("does not send data over the network"), std::string::npos) << Messages[0];
  EXPECT_NE(Messages[0].find("https://example.com/order"), std::string::npos) << Messages[0];
}

TEST_F(FormActionsWindowTest, LocalActionIsFollowedLikeALink) {
  Write("done.html", "<title>Thanks</title><p>Received");
  // done.html is named relative to form.html in the same folder, so the viewer's current file
  // becomes that file.
  Submit("<form action='done.html'><input name=q><input type=submit></form>", "x");
  EXPECT_TRUE(Platform.Opened.empty());
  EXPECT_TRUE(ToUtf8(Form->Viewer->CurrentFile()).ends_with("done.html")) << ToUtf8(Form->Viewer->CurrentFile());
  EXPECT_TRUE(Messages.empty());
}

}  // namespace
}  // namespace quillon
