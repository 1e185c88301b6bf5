// The program: quillon [--exit-after-paint] [FILE[#name]].
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "viewer/PaintPanel.h"

namespace {

// Qt aborts when it finds no display, so the program looks first and says what is wrong.
bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Quits on the turn of the event loop after the viewer's first paint, so that start-up can be
// timed from outside.
class TExitAfterPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() == QEvent::Paint && !FQuitting) {
      FQuitting = true;
      QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }
    return QObject::eventFilter(Watched, E);
  }

 private:
  bool FQuitting = false;
};

}  // namespace

int main(int argc, char** argv) {
  QStringList Args;
  for (int I = 1; I < argc; ++I) Args << QString::fromLocal8Bit(argv[I]);
  const quillon::TCommandLine Cmd = quillon::ParseCommandLine(Args);
  if (Cmd.Version) {
    std::printf("quillon %s\n", QUILLON_VERSION);
    return 0;
  }
  if (Cmd.Help) {
    std::fputs(quillon::UsageText().toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (!Cmd.Error.isEmpty()) {
    std::fprintf(stderr, "quillon: %s\n%s", Cmd.Error.toLocal8Bit().constData(),
                 quillon::UsageText().toLocal8Bit().constData());
    return 2;
  }
  if (!HasDisplay()) {
    std::fputs(
        "quillon: no display available (DISPLAY and WAYLAND_DISPLAY are not set; "
        "QT_QPA_PLATFORM=offscreen runs without one)\n",
        stderr);
    return 1;
  }

  QApplication App(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quillon"));
  QGuiApplication::setDesktopFileName(QStringLiteral("quillon"));
  // The installed theme's icon, else our own built in.
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral("quillon"), QIcon(QStringLiteral(":/quillon/quillon-256.png"))));

  quillon::TForm1 Form1;
  TExitAfterPaint Exit;
  if (Cmd.ExitAfterPaint) {
    Form1.Viewer->PaintPanel()->installEventFilter(&Exit);
    // Nobody is there to answer a message box.
    Form1.ShowError = [](const QString& Text) {
      std::fprintf(stderr, "quillon: %s\n", Text.toLocal8Bit().constData());
    };
  }
  Form1.show();
  if (Cmd.File.isEmpty())
    Form1.ShowWelcome();
  else
    Form1.LoadCommandLineFile(Cmd.File);
  Form1.Viewer->setFocus();
  const int Result = App.exec();
  // Timed from outside, the run ends with the paint: taking the document and the window apart
  // is no part of showing them. (What the program keeps between runs is written when it
  // changes, not here.)
  if (Cmd.ExitAfterPaint) {
    std::fflush(nullptr);
    std::_Exit(Result);
  }
  return Result;
}
