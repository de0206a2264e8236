#include "platform/cmdline.h"

#include <unistd.h>

#include <climits>

namespace {

std::string& CommandLineStore() {
    static std::string line = BuildCommandLine(CurrentProgramPath(), {});
    return line;
}

bool NeedsQuotes(const std::string& arg) {
    return arg.empty() || arg.find_first_of(" \t\"") != std::string::npos;
}

}  // namespace

std::string BuildCommandLine(const std::string& programPath, const std::vector<std::string>& args) {
    std::string line = "\"" + programPath + "\"";
    for (const std::string& arg : args) {
        line += ' ';
        if (NeedsQuotes(arg)) {
            line += '"';
            line += arg;
            line += '"';
        } else {
            line += arg;
        }
    }
    return line;
}

const std::string& GetProcessCommandLine() {
    return CommandLineStore();
}

void SetProcessCommandLine(const std::string& commandLine) {
    CommandLineStore() = commandLine;
}

std::string CurrentProgramPath() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    return std::string(buf, static_cast<std::size_t>(n));
}
