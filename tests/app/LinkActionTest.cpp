#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/LinkAction.h"
#include "platform/qt/QtPlatform.h"

namespace quillon {
namespace {

// Links expand as if the document were /doc/page.htm; nothing is a program by its mode bits.
ThtString FakeExpand(const ThtString& S) {
  if (S.rfind(u"file:", 0) == 0) return S.substr(5);
  return S.size() > 1 && (S[0] == u'/' || S[1] == u':') ? S : u"/doc/" + S;
}

TEST(ClassifyLink, DecidesWhoHandlesEachLink) {
  struct Case {
    const char16_t* Src;
    TLinkKind Kind;
    const char16_t* Target;
    const char16_t* Params;
  } Cases[] = {
      {u"sound.wav", lkSound, u"/doc/sound.wav", u""},
      {u"SOUND.Wav", lkSound, u"/doc/SOUND.Wav", u""},
      {u"readme.txt", lkFollow, u"/doc/readme.txt", u""},
      {u"other.htm#sec2", lkFollow, u"/doc/other.htm#sec2", u""},
      {u"prog.exe?-x", lkProgram, u"/doc/prog.exe", u"-x"},
      {u"prog.exe -x", lkProgram, u"/doc/prog.exe", u"-x"},
      // The first blank splits even when a "?" comes first, and what is left is no program.
      {u"prog.exe?a b", lkFollow, u"/doc/prog.exe?a", u"b"},
      {u"tune.mid", lkMedia, u"/doc/tune.mid", u""},
      {u"clip.AVI", lkMedia, u"/doc/clip.AVI", u""},
      // A drive letter's colon is at the second character: still a local file.
      {u"C:\\dir\\page.htm", lkFollow, u"C:\\dir\\page.htm", u""},
      {u"C:\\tools\\run.exe /q", lkProgram, u"C:\\tools\\run.exe", u"/q"},
      {u"file:/music/a.wav", lkSound, u"/music/a.wav", u""},
      {u"http://example.org/a.wav", lkShell, u"http://example.org/a.wav", u""},
      {u"HTTPS://example.org/", lkShell, u"HTTPS://example.org/", u""},
      {u"mailto:someone@example.org", lkShell, u"mailto:someone@example.org", u""},
      {u"ftp://example.org/file.exe", lkOther, u"ftp://example.org/file.exe", u""},
      {u"news:comp.lang", lkOther, u"news:comp.lang", u""},
      // A folder with a dot is not an extension.
      {u"my.wav/notes", lkFollow, u"/doc/my.wav/notes", u""},
  };
  for (const Case& C : Cases) {
    const TLinkAction A = ClassifyLink(C.Src, FakeExpand, [](const ThtString&) { return false; });
    EXPECT_EQ(A.Kind, C.Kind) << ToUtf8(C.Src);
    EXPECT_EQ(A.Target, ThtString(C.Target)) << ToUtf8(C.Src);
    EXPECT_EQ(A.Params, ThtString(C.Params)) << ToUtf8(C.Src);
  }
}

TEST(ClassifyLink, AnExecutableLocalFileIsAProgramButAWebAddressNeverIs) {
  auto Everything = [](const ThtString&) { return true; };
  EXPECT_EQ(ClassifyLink(u"tool --go", FakeExpand, Everything).Kind, lkProgram);
  EXPECT_EQ(ClassifyLink(u"tool --go", FakeExpand, Everything).Params, u"--go");
  EXPECT_EQ(ClassifyLink(u"http://example.org/tool", FakeExpand, Everything).Kind, lkShell);
  // A sound stays a sound whatever its mode bits.
  EXPECT_EQ(ClassifyLink(u"a.wav", FakeExpand, Everything).Kind, lkSound);
}

TEST(SplitLinkParams, KeepsAtMost255CharactersOfParameters) {
  ThtString File, Params;
  SplitLinkParams(u"prog.exe " + ThtString(300, u'x'), File, Params);
  EXPECT_EQ(File, u"prog.exe");
  EXPECT_EQ(Params, ThtString(255, u'x'));
  SplitLinkParams(u"prog.exe?", File, Params);
  EXPECT_EQ(File, u"prog.exe");
  EXPECT_EQ(Params, u"");
}

TEST(IsExecutableProgram, NeedsAnExecuteBitAndNoDocumentExtension) {
  QTemporaryDir Dir;
  auto Make = [&](const QString& Name, bool Exec) {
    QFile F(Dir.filePath(Name));
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("#!/bin/sh\n");
    F.close();
    QFileDevice::Permissions P = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (Exec) P |= QFileDevice::ExeOwner;
    F.setPermissions(P);
    return FromQString(Dir.filePath(Name));
  };
  EXPECT_TRUE(IsExecutableProgram(Make(QStringLiteral("tool"), true)));
  EXPECT_TRUE(IsExecutableProgram(Make(QStringLiteral("run.sh"), true)));
  EXPECT_FALSE(IsExecutableProgram(Make(QStringLiteral("plain"), false)));
  // Copied from a file system that marks everything executable: still a page.
  EXPECT_FALSE(IsExecutableProgram(Make(QStringLiteral("page.HTML"), true)));
  EXPECT_FALSE(IsExecutableProgram(Make(QStringLiteral("notes.txt"), true)));
  EXPECT_FALSE(IsExecutableProgram(FromQString(Dir.path())));
  EXPECT_FALSE(IsExecutableProgram(FromQString(Dir.filePath(QStringLiteral("missing")))));
}

}  // namespace
}  // namespace quillon
