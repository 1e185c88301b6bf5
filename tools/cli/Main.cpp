// quillon-cli: the engine from the command line, one subcommand per stage.
#include <iostream>
#include <string>
#include <vector>

#include "tools/cli/CliCommon.h"

namespace {

const char* const Usage =
    "usage: quillon-cli COMMAND [ARGS]\n"
    "commands:\n"
    "  tokens FILE [--codepage N]   the token stream the tokenizer produces\n"
    "  styles FILE                  the computed property set of every element\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace quillon::cli;
  if (argc < 2) {
    std::cerr << Usage;
    return ExitUsage;
  }
  std::string Command = argv[1];
  std::vector<std::string> Args(argv + 2, argv + argc);
  if (Command == "tokens") return RunTokens(Args);
  if (Command == "styles") return RunStyles(Args);
  if (Command == "--help" || Command == "-h" || Command == "help") {
    std::cout << Usage;
    return 0;
  }
  ReportError("unknown command '" + Command + "'");
  std::cerr << Usage;
  return ExitUsage;
}
