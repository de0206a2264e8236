// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// What the program was asked to do on its command line.
struct ProgramOptions {
    enum Mode { kWindow, kExport, kPrint, kHelp, kVersion };
    Mode mode = kWindow;
    std::string output;              // --export OUT
    std::string layout = "print";    // --layout print|screen
    std::string format;              // --format pdf|png|svg, for an OUT that is a folder
    int jobs = 0;                    // -j N, pictures drawn at once for an OUT that is a folder;
                                     // 0 when not given (as many as there are online cores)
    std::string file;                // the first FILE, empty when none
    std::vector<std::string> files;  // every FILE, in order, an empty one too; several only
                                     // with --export
    std::vector<std::string> args;   // the arguments after the program path, as given
    bool watch = false;              // --watch: each new measurement of the watched file
    // A window run with --watch: the arguments the window's own rules read, without --watch
    // and the FILE that the watch takes.
    std::vector<std::string> windowArgs;
};

// Reads argv after the program path. A window run takes whatever the window's own rules take
// (the launch switch, a file, flags it passes over) and never fails here; --export, --print,
// --help and --version runs are read strictly, GNU style: --export OUT or --export=OUT, "--"
// ends the options. On misuse returns 0 and sets error to a one-line reason.
int ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& options,
                        std::string& error);

std::string UsageText();
// Every long option the program reads, "--export" and so on.
std::vector<std::string> KnownLongOptions();
// The line that follows a misuse message.
extern const char kTryHelp[];
