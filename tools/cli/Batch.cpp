// Several documents in one command: `render` and `print` with more than one FILE, or with an output
// folder (-o DIR/), run the command once per file in child processes, --jobs N at a time, each
// writing DIR/NAME.png or DIR/NAME.pdf. On a terminal a progress bar shows how far it got.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "tools/cli/CliCommon.h"

namespace quillon::cli {

namespace {

namespace fs = std::filesystem;

// The options of render and print that take a value.
const std::set<std::string> ValueOptions = {"-o", "--width", "--height", "--scroll", "--from", "--to", "--scale"};

}  // namespace

bool IsBatch(const std::vector<std::string>& Args) {
  int Files = 0;
  std::string Output;
  for (size_t I = 0; I < Args.size(); ++I) {
    if (ValueOptions.count(Args[I]) || Args[I] == "--jobs") {
      if (Args[I] == "-o" && I + 1 < Args.size()) Output = Args[I + 1];
      ++I;
    } else if (!Args[I].empty() && Args[I][0] != '-') {
      ++Files;
    }
  }
  return Files > 1 || (!Output.empty() && (Output.back() == '/' || fs::is_directory(Output)));
}

int RunBatch(const std::string& Command, const std::vector<std::string>& Args) {
  std::vector<std::string> Files, Common;
  std::string Output;
  int Jobs = 1;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    if (A == "--jobs") {
      if (I + 1 >= Args.size() || !ParseIntOption(Args[I + 1], 1, 64, Jobs)) {
        ReportError("--jobs wants a number from 1 to 64");
        return ExitUsage;
      }
      ++I;
    } else if (A == "-o" && I + 1 < Args.size()) {
      Output = Args[++I];
    } else if (ValueOptions.count(A) && I + 1 < Args.size()) {
      Common.push_back(A);
      Common.push_back(Args[++I]);
    } else if (!A.empty() && A[0] != '-') {
      Files.push_back(A);
    } else {
      Common.push_back(A);
    }
  }
  if (Files.empty() || Output.empty()) {
    ReportError("usage: quillon-cli " + Command + " FILE... -o DIR/ [--jobs N] [options]");
    return ExitUsage;
  }
  std::error_code Ec;
  fs::create_directories(Output, Ec);
  if (!fs::is_directory(Output)) {
    ReportError("cannot make the folder '" + Output + "'");
    return ExitUnreadable;
  }
  const std::string Extension = Command == "render" ? ".png" : ".pdf";
  const std::string Self = fs::read_symlink("/proc/self/exe", Ec).string();
  // Two files of one name in different folders would write one output.
  std::map<std::string, int> Names;
  const bool Terminal = isatty(STDERR_FILENO);
  std::map<pid_t, std::string> Running;
  size_t Next = 0, Done = 0;
  int Result = 0;
  auto WaitOne = [&] {
    int Status = 0;
    const pid_t Pid = waitpid(-1, &Status, 0);
    if (Pid <= 0) return;
    const std::string File = Running[Pid];
    Running.erase(Pid);
    ++Done;
    const int Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : ExitUnreadable;
    if (Code != 0 && Result == 0) Result = Code;
    if (Terminal) DrawProgress(Done, Files.size(), File);
  };
  if (Terminal) DrawProgress(0, Files.size(), "");
  while (Next < Files.size() || !Running.empty()) {
    if (Next < Files.size() && int(Running.size()) < Jobs) {
      const std::string& File = Files[Next++];
      std::string Stem = fs::path(File).stem().string();
      if (const int N = Names[Stem]++; N > 0) Stem += "-" + std::to_string(N + 1);
      std::vector<std::string> ChildArgs = {Self.empty() ? "quillon-cli" : Self, Command, File, "-o",
                                            (fs::path(Output) / (Stem + Extension)).string()};
      ChildArgs.insert(ChildArgs.end(), Common.begin(), Common.end());
      std::cout.flush();
      const pid_t Pid = fork();
      if (Pid == 0) {
        std::vector<char*> Argv;
        for (std::string& S : ChildArgs) Argv.push_back(S.data());
        Argv.push_back(nullptr);
        // The child's own report line would break the bar; errors still reach standard error.
        if (Terminal) freopen("/dev/null", "w", stdout);
        execv(Argv[0], Argv.data());
        _exit(ExitUnreadable);
      }
      if (Pid < 0) {
        ReportError(std::string("cannot start a job: ") + std::strerror(errno));
        return ExitUnreadable;
      }
      Running[Pid] = File;
    } else {
      WaitOne();
    }
  }
  if (Terminal) std::cerr << '\n';
  return Result;
}

}  // namespace quillon::cli
