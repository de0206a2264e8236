#pragma once

#include <string>
#include <vector>

// The process command line as one string: the program path in double quotes, then each further
// argument after a blank, quoted when it is empty or holds a blank, a tab or a quote.
std::string BuildCommandLine(const std::string& programPath, const std::vector<std::string>& args);

// The command line of this process. Until SetProcessCommandLine is called it is built from the
// running program's own path alone.
const std::string& GetProcessCommandLine();
void SetProcessCommandLine(const std::string& commandLine);

// The absolute path of the running program file.
std::string CurrentProgramPath();
