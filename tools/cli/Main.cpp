// quillon-cli: the engine from the command line, one subcommand per stage.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "tools/cli/CliCommon.h"
#ifdef QUILLON_CLI_WITH_QT
#include <QGuiApplication>

#include "platform/qt/QtPlatform.h"
#endif

namespace {

// CommandUsage depends on this layout: a command's line starts with two spaces, its name and a
// space, and its description lines start with at least four spaces.
const char* const Usage =
    "usage: quillon-cli COMMAND [ARGS]\n"
    "commands:\n"
    "  tokens FILE [--codepage N]   the token stream the tokenizer produces\n"
    "  styles FILE                  the computed property set of every element\n"
    "  layout FILE [--width N] [--resized-from N,...] [--fixed] [--json] [--text]\n"
    "                               the laid-out document, one line per block and section\n"
    "  render FILE -o OUT.png [--width N] [--height N] [--scroll Y] [--text]\n"
    "                               the document painted into a PNG\n"
    "  render FILE... -o DIR/ [--jobs N] [options]\n"
    "                               each document painted into DIR/NAME.png\n"
    "  bench FILE [--runs N] [--width N] [--fixed] [--text]\n"
    "                               reading, styling and layout timed N times\n"
    "  pages FILE [--fixed] [--from N] [--to N] [--scale S] [--text] [--background]\n"
    "                               the sheets printing gives, with 2 cm margins\n"
    "  print FILE -o OUT.pdf [--from N] [--to N] [--scale S] [--text] [--background]\n"
    "                               the document printed into a PDF file\n"
    "  print FILE... -o DIR/ [--jobs N] [options]\n"
    "                               each document printed into DIR/NAME.pdf\n"
    "  (--text reads FILE as plain text; COMMAND --help shows one command)\n"
    "  --version                    the version of the tool\n";

// The lines of Usage that describe Command.
std::string CommandUsage(const std::string& Command) {
  std::string R, Text = Usage;
  bool In = false;
  // Walks Usage one line at a time, each line kept with its newline; Usage ends in '\n', so every
  // line ends in one.
  for (size_t At = 0; At < Text.size();) {
    const size_t End = Text.find('\n', At);
    const std::string Line = Text.substr(At, End - At + 1);
    At = End + 1;
    // A command may have several lines: for "render", both "  render FILE -o OUT.png ..." and "
    // render FILE... -o DIR/ ..." start a block, and each is kept with the indented line under it.
    if (Line.rfind("  " + Command + " ", 0) == 0)
      In = true;
    else if (Line.rfind("    ", 0) != 0)
      In = false;
    if (In) R += Line;
  }
  // Empty for a name Usage does not list, so main goes on as if no --help were given.
  return R.empty() ? std::string() : "usage: quillon-cli COMMAND [ARGS]\n" + R;
}

#ifndef QUILLON_CLI_WITH_QT
// Runs quillon-cli-qt, which lies next to this program, in this process's place with the same
// arguments. Returns only when it cannot be started.
int HandOverToQt(char** argv) {
  std::error_code Ec;
  // /proc/self/exe names the real executable even when it was started through a symlink or PATH;
  // when it cannot be read, argv[0]'s directory is used instead.
  const std::filesystem::path Self = std::filesystem::read_symlink("/proc/self/exe", Ec);
  const std::string Partner = (Ec ? std::filesystem::path(argv[0]) : Self).parent_path() / "quillon-cli-qt";
  // Passes argv unchanged, so the partner sees the same command and arguments; execv returns only
  // when it fails.
  execv(Partner.c_str(), argv);
  quillon::cli::ReportError("cannot start '" + Partner + "': " + std::strerror(errno));
  return quillon::cli::ExitUnreadable;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  using namespace quillon::cli;
  if (argc < 2) {
    std::cerr << Usage;
    return ExitUsage;
  }
  std::string Command = argv[1];
  if (Command == "--version") {
    std::cout << "quillon-cli " QUILLON_VERSION "\n";
    return 0;
  }
  std::vector<std::string> Args(argv + 2, argv + argc);
  // --help or -h anywhere after the command shows that command's lines; for an unlisted command,
  // such as "help", it falls through to the dispatch below.
  if (std::find(Args.begin(), Args.end(), "--help") != Args.end() ||
      std::find(Args.begin(), Args.end(), "-h") != Args.end()) {
    const std::string Help = CommandUsage(Command);
    if (!Help.empty()) {
      std::cout << Help;
      return 0;
    }
  }
  // Batch forms are sent on before any Qt application is made here.
  if ((Command == "render" || Command == "print") && IsBatch(Args)) return RunBatch(Command, Args);
  // The commands that measure or draw with real fonts need the Qt application; no display is
  // needed, the offscreen platform serves. With the deterministic backend nothing asks Qt, and
  // starting the application would only cost time and memory.
  const bool Fixed = std::find(Args.begin(), Args.end(), "--fixed") != Args.end();
  // render and print need Qt even with --fixed; tokens and styles never do.
  const bool NeedsQt = Command == "render" || Command == "print" ||
                       ((Command == "layout" || Command == "bench" || Command == "pages") && !Fixed);
#ifdef QUILLON_CLI_WITH_QT
  // Declared outside the if so the application lives until main returns, through every Run call
  // below.
  std::unique_ptr<QGuiApplication> App;
  if (NeedsQt) {
    // Runs before the QGuiApplication is constructed, since the application picks its platform
    // when it is made.
    quillon::PrepareOffscreenPlatform();
    App = std::make_unique<QGuiApplication>(argc, argv);
  }
  // render and print exist only in the Qt build; elsewhere they reach HandOverToQt through
  // NeedsQt.
  if (Command == "render") return RunRender(Args);
  if (Command == "print") return RunPrint(Args);
#else
  if (NeedsQt) return HandOverToQt(argv);
#endif
  if (Command == "tokens") return RunTokens(Args);
  if (Command == "styles") return RunStyles(Args);
  if (Command == "layout") return RunLayout(Args);
  if (Command == "bench") return RunBench(Args);
  if (Command == "pages") return RunPages(Args);
  // Reached by "help", and by a bare --help or -h given as the command.
  if (Command == "--help" || Command == "-h" || Command == "help") {
    std::cout << Usage;
    return 0;
  }
  ReportError("unknown command '" + Command + "'");
  std::cerr << Usage;
  return ExitUsage;
}
