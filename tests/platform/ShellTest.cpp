// Starting programs and opening documents go to the platform with shell-split arguments.
#include <gtest/gtest.h>

#include "platform/Shell.h"
#include "platform/fixed/FixedPlatform.h"

namespace quillon {
namespace {

// A program path with a space is wrapped in double quotes, and empty parameters add no trailing
// space.
TEST(ShellTest, CommandLineQuotesAProgramWithASpace) {
  EXPECT_EQ(BuildCommandLine(u"/opt/My App/run", u"-x"), u"\"/opt/My App/run\" -x");
  EXPECT_EQ(BuildCommandLine(u"/usr/bin/gimp", u""), u"/usr/bin/gimp");
}

TEST(ShellTest, ParametersSplitAsAShellSplitsWords) {
  struct Case {
    ThtString In;
    std::vector<ThtString> Out;
  };
  // Adjacent quoted and plain parts join into one word. Single quotes keep backslashes and double
  // quotes literally. Inside double quotes \" escapes but \n stays. An unclosed quote runs to the
  // end, and empty quotes give empty words.
  const Case Cases[] = {
      {u"", {}},
      {u"  a  b\tc ", {u"a", u"b", u"c"}},
      {u"\"two words\" 'it''s' x\"y z\"", {u"two words", u"its", u"xy z"}},
      {u"'a \"b\" \\c'", {u"a \"b\" \\c"}},
      {u"\"say \\\"hi\\\" \\n\"", {u"say \"hi\" \\n"}},
      {u"a\\ b \\'c", {u"a b", u"'c"}},
      {u"\"\" ''", {u"", u""}},
      {u"'unclosed quote", {u"unclosed quote"}},
      {u"$HOME *.txt ~", {u"$HOME", u"*.txt", u"~"}},  // nothing is expanded
  };
  for (const auto& K : Cases) EXPECT_EQ(SplitShellWords(K.In), K.Out) << ToUtf8(K.In);
}

TEST(ShellTest, StartProcessAndOpenDocumentReachThePlatform) {
  TFixedPlatform P;
  SetCurrentPlatform(&P);
  EXPECT_TRUE(StartProcess(u"/opt/My App/run", u"--file 'a b.html'"));
  EXPECT_TRUE(OpenDocument(u"https://example.org/"));
  EXPECT_FALSE(StartProcess(u"", u"x"));
  EXPECT_FALSE(OpenDocument(u"  "));
  P.SetLaunchResult(false);
  EXPECT_FALSE(OpenDocument(u"/tmp/x.pdf"));
  SetCurrentPlatform(nullptr);
  const std::vector<std::vector<ThtString>> Expected = {
      {u"/opt/My App/run", u"--file", u"a b.html"}, {u"open", u"https://example.org/"}, {u"open", u"/tmp/x.pdf"}};
  // An empty program or a blank document is refused and never recorded. A document opens as "open"
  // plus its name, and is recorded even when the launch fails.
  EXPECT_EQ(P.Launches(), Expected);
}

}  // namespace
}  // namespace quillon
