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
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    // A path that fills the whole buffer may have been cut: no path rather than a wrong one.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf)
        return std::string();
    std::string path(buf, static_cast<std::size_t>(n));
    // A program file replaced while it runs (a rebuild, an upgrade) is reported with this
    // suffix; the settings belong beside the file that now has its name.
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() &&
        path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0 &&
        ::access(path.c_str(), F_OK) != 0) {
        path.erase(path.size() - deleted.size());
    }
    return path;
}
