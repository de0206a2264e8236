/*
 * Turns the arguments into a run. Help and version are answered here, an export goes to RunExport,
 * and printing and the main window go through the entry points that LoadWindowHalf supplies.
 * Parsing is finished before anything else starts, so a bad argument ends the run with status 1
 * and the usage text.
 */
#include "platform/qt/program.h"

#include <cstdio>

#include "platform/cmdline.h"

#ifndef QELT_VERSION
#define QELT_VERSION "1.0.0"
#endif

// Goes to stdout with status 0 for --help, and to stderr with status 1 after a bad argument.
std::string UsageText() {
    return "Usage: qeltprint [-D] [FILE]\n"
           "       qeltprint --export OUT [FILE...] [--layout print|screen]\n"
           "       qeltprint --export FOLDER/ [FILE...] [--format pdf|png|svg] [--layout ...]\n"
           "       qeltprint --print [FILE]\n"
           "       qeltprint --help | --version\n"
           "\n"
           "Without options the main window opens on FILE, or on the configured QELT output\n"
           "file as new data. -D starts it as a tool window.\n"
           "--export renders the printed page (or with --layout screen the screen picture) to\n"
           "OUT, a .pdf, .png or .svg file, without a window.\n"
           "--layout screen writes .png or .svg only.\n"
           "Several FILEs make one .pdf of a page each, in the order given. When OUT is a\n"
           "folder (it exists, or ends in /), each FILE becomes a picture of its own there,\n"
           "named after it, in the --format given (png when none). A FILE that cannot be\n"
           "imported is named and skipped; the others are written.\n"
           "--print prints the page on the default printer without a dialog.\n"
           "\n"
           "Exit status: 0 done, 1 bad arguments, 2 a FILE cannot be imported (missing,\n"
           "unreadable, or a data line missing or empty), 3 OUT cannot be written.\n";
}

int ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& options,
                        std::string& error) {
    // Starts from fresh options, so nothing of an earlier parse remains. After a return of 0 they
    // may be partly filled and only error counts.
    options = ProgramOptions();
    options.args = args;
    // Notes that the option was given, so the check below does not depend on what options.layout
    // holds by default.
    bool layoutGiven = false;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help and version return at once, so arguments after them go unchecked: --help --bogus
        // shows the help, while --bogus --help is an error.
        if (a == "--help" || a == "-h") {
            options.mode = ProgramOptions::kHelp;
            return 1;
        }
        if (a == "--version") {
            options.mode = ProgramOptions::kVersion;
            return 1;
        }
        if (a == "--export") {
            // kWindow stands for no mode chosen so far. The argument after --export is taken as it
            // is, even if it starts with a dash.
            if (options.mode != ProgramOptions::kWindow || i + 1 >= args.size()) {
                error = "--export needs an output file";
                return 0;
            }
            options.mode = ProgramOptions::kExport;
            options.output = args[++i];
        } else if (a == "--print") {
            if (options.mode != ProgramOptions::kWindow) {
                error = "--print and --export cannot be combined";
                return 0;
            }
            options.mode = ProgramOptions::kPrint;
        } else if (a == "--format") {
            if (i + 1 >= args.size() ||
                (args[i + 1] != "pdf" && args[i + 1] != "png" && args[i + 1] != "svg")) {
                error = "--format takes pdf, png or svg";
                return 0;
            }
            // Stepping i past the value keeps the loop from taking it for a FILE.
            options.format = args[++i];
        } else if (a == "--layout") {
            if (i + 1 >= args.size() || (args[i + 1] != "print" && args[i + 1] != "screen")) {
                error = "--layout takes print or screen";
                return 0;
            }
            options.layout = args[++i];
            layoutGiven = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "-D" && a != "-d") {
            // -D and -d are let through and stay in options.args without being handled here. A
            // lone dash counts as a FILE.
            error = "unknown option " + a;
            return 0;
        } else if (a != "-D" && a != "-d") {
            files.push_back(a);
        }
    }
    // Checked after the loop because options may follow the files: a b --export out.pdf is
    // accepted.
    if (files.size() > 1 && options.mode != ProgramOptions::kExport) {
        error = "only one FILE may be given";
        return 0;
    }
    options.files = files;
    if (!files.empty())
        options.file = files.front();
    if (layoutGiven && options.mode != ProgramOptions::kExport) {
        error = "--layout goes with --export";
        return 0;
    }
    if (!options.format.empty() && options.mode != ProgramOptions::kExport) {
        error = "--format goes with --export";
        return 0;
    }
    return 1;
}

int QeltPrintMain(int argc, char** argv) {
    // Skips the program name, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(args, options, error)) {
        std::fprintf(stderr, "qeltprint: %s\n%s", error.c_str(), UsageText().c_str());
        return 1;
    }
    switch (options.mode) {
        case ProgramOptions::kHelp:
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        case ProgramOptions::kVersion:
            std::printf("QeltPrint %s\n", QELT_VERSION);
            return 0;
        default:
            break;
    }
    // Set before the working modes start, so that code reading the command line there finds the
    // arguments too and not the program path alone.
    SetProcessCommandLine(BuildCommandLine(CurrentProgramPath(), args));
    // Export leaves before LoadWindowHalf, so it works even where the window part cannot be
    // loaded.
    if (options.mode == ProgramOptions::kExport)
        return RunExport(options);
    std::string why;
    const WindowEntryPoints* window = LoadWindowHalf(why);
    if (!window) {
        std::fprintf(stderr, "qeltprint: the window part cannot be loaded: %s\n", why.c_str());
        return 1;
    }
    if (options.mode == ProgramOptions::kPrint)
        return window->runDirectPrint(options);
    return window->runWindow(argc, argv, options);
}
