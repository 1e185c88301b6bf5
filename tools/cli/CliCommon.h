// Shared pieces of the command-line tool's subcommands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "html/Attributes.h"

namespace quillon::cli {

constexpr int ExitUnreadable = 1;
constexpr int ExitUsage = 2;

// The whole file, or nothing with Error set to the reason.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& Path, std::string& Error);
// The command's input file, or nothing after reporting "cannot read 'PATH': REASON".
std::optional<std::vector<uint8_t>> ReadInputFile(const std::string& Path);
// A progress bar on standard error, drawn over itself: Done of Total, and a label.
void DrawProgress(size_t Done, size_t Total, const std::string& Label);
// Prints "quillon-cli: MESSAGE" on standard error.
void ReportError(const std::string& Message);
// Text for a dump: quotes, backslashes and control characters escaped.
std::string Escape(const std::string& Utf8);

// The code page a meta element declares, or -1: <meta charset=X>, or <meta http-equiv=Content-Type
// content="text/html; charset=X">.
int DeclaredCodePage(const quillon::TAttributeList& Attrs);
// Parses a number for an option; false when it is not one or lies outside Min..Max.
bool ParseIntOption(const std::string& S, int Min, int Max, int& Value);

// render and print over several files, or into a folder (-o DIR/): each file in a child process.
bool IsBatch(const std::vector<std::string>& Args);
int RunBatch(const std::string& Command, const std::vector<std::string>& Args);

int RunTokens(const std::vector<std::string>& Args);
int RunStyles(const std::vector<std::string>& Args);
int RunLayout(const std::vector<std::string>& Args);
#ifdef QUILLON_CLI_WITH_QT
int RunRender(const std::vector<std::string>& Args);  // the Qt backend only
#endif
int RunBench(const std::vector<std::string>& Args);
int RunPages(const std::vector<std::string>& Args);
#ifdef QUILLON_CLI_WITH_QT
int RunPrint(const std::vector<std::string>& Args);  // the Qt backend only
#endif

}  // namespace quillon::cli
