// Shared pieces of the command-line tool's subcommands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon::cli {

constexpr int ExitUnreadable = 1;
constexpr int ExitUsage = 2;

// The whole file, or nothing with Error set to the reason.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& Path, std::string& Error);
// Prints "quillon-cli: MESSAGE" on standard error.
void ReportError(const std::string& Message);
// Text for a dump: quotes, backslashes and control characters escaped.
std::string Escape(const std::string& Utf8);

int RunTokens(const std::vector<std::string>& Args);

}  // namespace quillon::cli
