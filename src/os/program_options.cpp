// SPDX-License-Identifier: MIT
#include "os/program_options.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "text/printable_name.h"

const char kTryHelp[] = "Try 'qeltprint --help' for more information.\n";

std::string UsageText() {
    return "Usage: qeltprint [-D] [FILE]\n"
           "       qeltprint --export OUT [--layout print|screen] [--] [FILE...]\n"
           "       qeltprint --export FOLDER/ [--format pdf|png|svg] [--layout ...] [-j N] [--]\n"
           "                 [FILE...]\n"
           "       qeltprint --print [--] [FILE]\n"
           "       qeltprint --watch [-D] [FILE]\n"
           "       qeltprint --watch --export FOLDER/ [--format ...] [--layout ...] [--] [FILE]\n"
           "       qeltprint --watch --print [--] [FILE]\n"
           "       qeltprint --help | --version\n"
           "\n"
           "Without options the main window opens on FILE, or on the configured QELT output\n"
           "file as new data. -D starts it as a tool window; other flags are passed over.\n"
           "--export renders the printed page (or with --layout screen the screen picture) to\n"
           "OUT, a .pdf, .png or .svg file, without a window; --export=OUT says the same.\n"
           "OUT never replaces a FILE, the QELT output file or the settings file.\n"
           "--layout screen writes .png or .svg only.\n"
           "Several FILEs make one .pdf of a page each, in the order given. When OUT is a\n"
           "folder (it exists, or ends in /), each FILE becomes a picture of its own there,\n"
           "named after it, in the --format given (png when none); a folder that does not\n"
           "exist is made when the folder it goes in exists. -j N (--jobs=N) draws N\n"
           "pictures at once, as many as there are cores when not given; -j 1 draws one\n"
           "after another. A FILE that cannot be imported is named and skipped; the others\n"
           "are written.\n"
           "--print prints the page on the default printer without a dialog.\n"
           "--watch takes each complete new measurement of FILE, or of the configured\n"
           "QELT output file: the window imports it as new data once no dialog or preview\n"
           "is open, --export writes it to FOLDER/<date>-<time>.<format> and names it on\n"
           "stdout, --print prints it. The runs without a window end at SIGTERM, SIGINT or\n"
           "SIGHUP.\n"
           "-- ends the options: a FILE after it may begin with a dash.\n"
           "\n"
           "Exit status: 0 done, 1 bad arguments or no display, 2 a FILE (or without FILE the\n"
           "QELT output file) cannot be imported (missing, unreadable, or a data line missing\n"
           "or empty), 3 OUT cannot be written or would replace an input, the page cannot be\n"
           "printed, or the text of --help or --version cannot be written, 4 out of memory.\n";
}

namespace {

// Every long option the program knows, for the suggestion made for a near miss; the manual page
// and the shell completion name each of them.
const char* const kLongOptions[] = {"--export", "--format", "--help",    "--jobs",
                                    "--layout", "--print",  "--version", "--watch"};

// Qt's own options, which a window run passes to Qt and which are near some of ours
// ("--session" is one letter away from "--version").
const char* const kQtOptions[] = {
    "--display", "--geometry",        "--platform",    "--platformpluginpath", "--platformtheme",
    "--plugin",  "--qwindowgeometry", "--qwindowicon", "--qwindowtitle",       "--reverse",
    "--session", "--style",           "--stylesheet",  "--widgetcount"};

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The options of the runs that are read strictly; a window run knows none of them but these.
bool IsStrictMode(const std::string& a) {
    return a == "--export" || StartsWith(a, "--export=") || a == "--print" ||
           StartsWith(a, "--print=") || a == "--help" || StartsWith(a, "--help=") || a == "-h" ||
           a == "--version" || StartsWith(a, "--version=");
}

int Misuse(std::string& error, const std::string& reason) {
    error = reason;
    return 0;
}

// More threads than this would only cost memory: no machine the program meets has the cores.
const int kMaxJobs = 1024;

// A count of jobs: digits only, from 1 to kMaxJobs. 0 when it is none.
int JobsOf(const std::string& value) {
    if (value.empty() || value.size() > 4)
        return 0;
    int n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n <= kMaxJobs ? n : 0;
}

// Edits (a letter left out, added, changed, or two neighbours swapped) from a to b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The name of a long option that is not one of ours (nor Qt's) but close to one, or null.
// Close is two edits at most, and fewer than half the letters of the option, so that a short
// word is not taken for a slip.
const char* NearLongOption(const std::string& arg) {
    if (!StartsWith(arg, "--") || arg.size() == 2)
        return nullptr;
    const std::string name = arg.substr(0, arg.find('='));
    for (const char* known : kLongOptions)
        if (name == known)
            return nullptr;
    for (const char* qt : kQtOptions)
        if (name == qt)
            return nullptr;
    const char* best = nullptr;
    std::size_t bestDistance = 3;
    for (const char* known : kLongOptions) {
        const std::size_t distance = EditDistance(name, known);
        const std::size_t letters = std::string(known).size() - 2;
        if (distance < bestDistance && 2 * distance < letters) {
            best = known;
            bestDistance = distance;
        }
    }
    return best;
}

int Unrecognized(std::string& error, const std::string& arg) {
    std::string reason = "unrecognized option '" + PrintableName(arg) + "'";
    if (const char* near = NearLongOption(arg))
        reason += std::string("; did you mean '") + near + "'?";
    return Misuse(error, reason);
}

int ParseStrict(const std::vector<std::string>& args, ProgramOptions& options, std::string& error) {
    bool layoutGiven = false, outputGiven = false, printGiven = false;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
            files.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const std::string::size_type eq = a.find('=');
        const std::string name = StartsWith(a, "--") ? a.substr(0, eq) : a;
        const bool inlineValue = StartsWith(a, "--") && eq != std::string::npos;
        if (name == "--help" || name == "-h" || name == "--version") {
            if (inlineValue)
                return Misuse(error,
                              "option '" + PrintableName(name) + "' doesn't allow an argument");
            // Nothing is read after them, so nothing may follow them.
            if (i + 1 < args.size())
                return Misuse(error, "option '" + name + "' takes nothing after it, not '" +
                                         PrintableName(args[i + 1]) + "'");
            options.mode = name == "--version" ? ProgramOptions::kVersion : ProgramOptions::kHelp;
            return 1;
        }
        if (name == "--print" || name == "--watch") {
            if (inlineValue)
                return Misuse(error, "option '" + name + "' doesn't allow an argument");
            if (name == "--watch")
                options.watch = true;
            else
                printGiven = true;
        } else if (StartsWith(a, "-j") || name == "--jobs") {
            // -j N, -jN, --jobs N, --jobs=N, as make reads them.
            std::string value;
            if (inlineValue)
                value = a.substr(eq + 1);
            else if (a.size() > 2 && name != "--jobs")
                value = a.substr(2);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                return Misuse(error, "option '" + name + "' requires an argument");
            options.jobs = JobsOf(value);
            if (options.jobs == 0)
                return Misuse(error, "-j takes a number from 1 to " + std::to_string(kMaxJobs) +
                                         ", not '" + PrintableName(value) + "'");
        } else if (name == "--export" || name == "--layout" || name == "--format") {
            std::string value;
            if (inlineValue) {
                value = a.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return Misuse(error, "option '" + name + "' requires an argument");
            }
            if (name == "--export") {
                if (outputGiven)
                    return Misuse(error, "only one --export may be given");
                outputGiven = true;
                options.output = value;
            } else if (name == "--format") {
                if (value != "pdf" && value != "png" && value != "svg")
                    return Misuse(error, "--format takes pdf, png or svg, not '" +
                                             PrintableName(value) + "'");
                options.format = value;
            } else {
                if (value != "print" && value != "screen")
                    return Misuse(error, "--layout takes print or screen, not '" +
                                             PrintableName(value) + "'");
                layoutGiven = true;
                options.layout = value;
            }
        } else {
            return Unrecognized(error, a);
        }
    }
    if (outputGiven && printGiven)
        return Misuse(error, "--print and --export cannot be combined");
    options.mode = outputGiven ? ProgramOptions::kExport : ProgramOptions::kPrint;
    if (layoutGiven && !outputGiven)
        return Misuse(error, "--layout goes with --export");
    if (!options.format.empty() && !outputGiven)
        return Misuse(error, "--format goes with --export");
    if (options.jobs > 0 && (!outputGiven || options.watch))
        return Misuse(
            error, options.watch ? "-j goes with --export, not --watch" : "-j goes with --export");
    if (files.size() > 1 && (!outputGiven || options.watch))
        return Misuse(error, "only one FILE may be given");
    options.files = files;
    if (!files.empty())
        options.file = files.front();
    return 1;
}

}  // namespace

std::vector<std::string> KnownLongOptions() {
    return std::vector<std::string>(std::begin(kLongOptions), std::end(kLongOptions));
}

namespace {

// A window run with --watch: the watch takes the file that the window would open, the first
// argument that is no flag by the window's own rule, and the window starts on new data from it.
int ParseWindowWatch(const std::vector<std::string>& args, ProgramOptions& options,
                     std::string& error) {
    bool ended = false;
    for (const std::string& a : args) {
        ended = ended || a == "--";
        if (ended) {
            options.windowArgs.push_back(a);
        } else if (StartsWith(a, "--watch=")) {
            return Misuse(error, "option '--watch' doesn't allow an argument");
        } else if (a == "--watch") {
            options.watch = true;
        } else if (options.file.empty() && !a.empty() && !(a.size() > 1 && a[0] == '-')) {
            options.file = a;
            options.files = {a};
        } else {
            options.windowArgs.push_back(a);
        }
    }
    if (!options.watch)
        options.windowArgs.clear();
    return 1;
}

}  // namespace

int ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& options,
                        std::string& error) {
    options = ProgramOptions();
    options.args = args;
    // The framework's own print switch means what --print means.
    for (const std::string& a : args) {
        if (a == "--")
            break;
        if (IsStrictMode(a) || a == "-p" || a == "-P") {
            std::vector<std::string> strict = args;
            for (std::string& s : strict) {
                if (s == "--")
                    break;
                if (s == "-p" || s == "-P")
                    s = "--print";
            }
            return ParseStrict(strict, options, error);
        }
    }
    // A window run passes over flags it does not know, but not a slip in one of ours: that
    // run was meant to be another.
    for (const std::string& a : args) {
        if (a == "--")
            break;
        if (NearLongOption(a))
            return Unrecognized(error, a);
    }
    for (const std::string& a : args) {
        if (a == "--")
            break;
        if (a == "--watch" || StartsWith(a, "--watch="))
            return ParseWindowWatch(args, options, error);
    }
    return 1;
}
