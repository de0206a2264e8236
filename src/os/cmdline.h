// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The process command line as one string: the program path in double quotes, then each further
// argument after a blank, quoted when it is empty or holds a blank, a tab or a quote.
//
// One quoting rule serves building, splitting and reading the line: inside double quotes a
// backslash before a quote or a backslash stands for that character alone; every other byte,
// a backslash before anything else included, stands for itself. Outside quotes every byte but
// the quote stands for itself. So any argument, whatever bytes it holds, comes back unchanged.
std::string BuildCommandLine(const std::string& programPath, const std::vector<std::string>& args);

// One argument as it stands in the command line, quoted when it has to be.
std::string QuoteArgument(const std::string& arg);

// In line, the quote that closes a quoted text whose first byte is at `from`, stepping over the
// escaped quotes; npos when the text is not closed.
std::size_t FindClosingQuote(const std::string& line, std::size_t from);

// What the bytes between an opening and a closing quote stand for.
std::string UnquoteText(const std::string& quoted);

// Splits a one-string command line into its arguments: blanks and tabs separate them, double
// quotes group. The first is the program path.
std::vector<std::string> SplitCommandLine(const std::string& line);

// The command line of this process. Until SetProcessCommandLine is called it is built from the
// running program's own path alone.
const std::string& GetProcessCommandLine();
void SetProcessCommandLine(const std::string& commandLine);

// The absolute path of the running program file.
std::string CurrentProgramPath();
