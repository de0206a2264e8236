// SPDX-License-Identifier: MIT
#include "os/cmdline.h"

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

bool IsEscaped(char c) {
    return c == '"' || c == '\\';
}

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (IsEscaped(c))
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace

std::string QuoteArgument(const std::string& arg) {
    return NeedsQuotes(arg) ? Quoted(arg) : arg;
}

std::string BuildCommandLine(const std::string& programPath, const std::vector<std::string>& args) {
    // The program path is quoted always: the launch switch and the settings path are read only
    // after a quoted program path.
    std::string line = Quoted(programPath);
    for (const std::string& arg : args) {
        line += ' ';
        line += QuoteArgument(arg);
    }
    return line;
}

std::size_t FindClosingQuote(const std::string& line, std::size_t from) {
    for (std::size_t i = from; i < line.size(); ++i) {
        if (line[i] == '"')
            return i;
        if (line[i] == '\\' && i + 1 < line.size() && IsEscaped(line[i + 1]))
            ++i;
    }
    return std::string::npos;
}

std::string UnquoteText(const std::string& quoted) {
    std::string text;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 1 < quoted.size() && IsEscaped(quoted[i + 1]))
            ++i;
        text += quoted[i];
    }
    return text;
}

std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> args;
    std::string current;
    bool inArg = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            const std::size_t close = FindClosingQuote(line, i + 1);
            const std::size_t end = close == std::string::npos ? line.size() : close;
            current += UnquoteText(line.substr(i + 1, end - i - 1));
            inArg = true;
            i = end;
        } else if (c == ' ' || c == '\t') {
            if (inArg)
                args.push_back(current);
            current.clear();
            inArg = false;
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inArg)
        args.push_back(current);
    return args;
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
