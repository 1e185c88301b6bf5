#include <gtest/gtest.h>

#include <QProcess>

#include "app/CommandLine.h"

namespace quillon {
namespace {

TEST(ParseCommandLine, ReducesTheArgumentsToOneFileName) {
  struct Case {
    QStringList Args;
    QString File;
    bool ExitAfterPaint;
    bool Error;
  } Cases[] = {
      {{}, QString(), false, false},
      {{"page.html"}, "page.html", false, false},
      {{"/a b/page.html#sec"}, "/a b/page.html#sec", false, false},
      // A name with blanks that reached the program in pieces.
      {{"/a", "b/page.html"}, "/a b/page.html", false, false},
      // A double quote belongs to the name; nothing on this system quoted it for us.
      {{"say \"hi\".html"}, "say \"hi\".html", false, false},
      {{"--exit-after-paint", "x.htm"}, "x.htm", true, false},
      {{"--", "--exit-after-paint"}, "--exit-after-paint", false, false},
      {{"-"}, "-", false, false},
      {{"--frobnicate"}, QString(), false, true},
      // File managers pass URLs.
      {{"file:///tmp/a%20b/caf%C3%A9.html#sec"}, "/tmp/a b/caf\u00E9.html#sec", false, false},
      {{"file:///tmp/x.htm"}, "/tmp/x.htm", false, false},
  };
  for (const Case& C : Cases) {
    const TCommandLine R = ParseCommandLine(C.Args);
    EXPECT_EQ(R.File, C.File) << C.Args.join('|').toStdString();
    EXPECT_EQ(R.ExitAfterPaint, C.ExitAfterPaint) << C.Args.join('|').toStdString();
    EXPECT_EQ(!R.Error.isEmpty(), C.Error) << C.Args.join('|').toStdString();
  }
}

TEST(Program, SaysItsVersion) {
  QProcess P;
  P.start(QStringLiteral(QUILLON_BIN), {QStringLiteral("--version")});
  ASSERT_TRUE(P.waitForFinished(30000));
  EXPECT_EQ(P.exitCode(), 0);
  EXPECT_EQ(QString::fromLocal8Bit(P.readAllStandardOutput()), QStringLiteral("quillon " QUILLON_VERSION "\n"));
}

// Qt gives up with an abort when there is no display; the program must say so itself and stop.
TEST(Program, RefusesToStartWithoutADisplay) {
  QProcess P;
  QProcessEnvironment Env;
  Env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
  // Leak reports of the sanitizer would only add lines that are not the program's.
  Env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  P.setProcessEnvironment(Env);
  P.start(QStringLiteral(QUILLON_BIN), {QStringLiteral("page.html")});
  ASSERT_TRUE(P.waitForFinished(30000));
  EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(P.exitCode(), 1);
  const QString Err = QString::fromLocal8Bit(P.readAllStandardError());
  EXPECT_EQ(Err.count('\n'), 1) << Err.toStdString();
  EXPECT_TRUE(Err.contains(QStringLiteral("no display"))) << Err.toStdString();
  EXPECT_TRUE(P.readAllStandardOutput().isEmpty());
}

}  // namespace
}  // namespace quillon
