#include "os/program_options.h"

#include <cstdio>

#include "text/printable_name.h"

const char kTryHelp[] = "Try 'qeltprint --help' for more information.\n";

std::string UsageText() {
    return "Usage: qeltprint [-D] [FILE]\n"
           "       qeltprint --export OUT [--layout print|screen] [--] [FILE...]\n"
           "       qeltprint --export FOLDER/ [--format pdf|png|svg] [--layout ...] [--] "
           "[FILE...]\n"
           "       qeltprint --print [--] [FILE]\n"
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
           "named after it, in the --format given (png when none). A FILE that cannot be\n"
           "imported is named and skipped; the others are written.\n"
           "--print prints the page on the default printer without a dialog.\n"
           "-- ends the options: a FILE after it may begin with a dash.\n"
           "\n"
           "Exit status: 0 done, 1 bad arguments or no display, 2 a FILE (or without FILE the\n"
           "QELT output file) cannot be imported (missing, unreadable, or a data line missing\n"
           "or empty), 3 OUT cannot be written or would replace an input, 4 out of memory.\n";
}

namespace {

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
            options.mode = name == "--version" ? ProgramOptions::kVersion : ProgramOptions::kHelp;
            return 1;
        }
        if (name == "--print") {
            if (inlineValue)
                return Misuse(error, "option '--print' doesn't allow an argument");
            printGiven = true;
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
            return Misuse(error, "unrecognized option '" + PrintableName(a) + "'");
        }
    }
    if (outputGiven && printGiven)
        return Misuse(error, "--print and --export cannot be combined");
    options.mode = outputGiven ? ProgramOptions::kExport : ProgramOptions::kPrint;
    if (layoutGiven && !outputGiven)
        return Misuse(error, "--layout goes with --export");
    if (!options.format.empty() && !outputGiven)
        return Misuse(error, "--format goes with --export");
    if (files.size() > 1 && !outputGiven)
        return Misuse(error, "only one FILE may be given");
    options.files = files;
    if (!files.empty())
        options.file = files.front();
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
    return 1;
}
