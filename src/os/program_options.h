// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What the program was asked to do on its command line.
struct ProgramOptions {
    enum Mode { kWindow, kExport, kPrint, kHelp, kVersion };
    Mode mode = kWindow;
    std::string output;              // --export OUT; "-" is standard output
    std::string layout = "print";    // --layout print|screen
    std::string format;              // --format, for an OUT that is a folder or standard output
    int jobs = 0;                    // -j N, pictures drawn at once for an OUT that is a folder;
                                     // 0 when not given (as many as there are online cores)
    std::string file;                // the first FILE, empty when none
    std::vector<std::string> files;  // every FILE, in order, an empty one too; several only
                                     // with --export
    std::vector<std::string> args;   // the arguments after the program path, as given
    bool watch = false;              // --watch: each new measurement of the watched file
    std::string reference;           // --reference REF, in every run; empty when not given
    std::string tolerance;           // --tolerance DB or UPPER,LOWER, as given; with reference
    // A window run: the arguments the window's own rules read (the launch switch, a file, flags
    // it passes over), without Qt's options, the program's own options and, with --watch, the
    // FILE that the watch takes. A FILE after "--" that begins with a dash is given as "./-x".
    std::vector<std::string> windowArgs;
    // A window run: Qt's own options with their values, as Qt reads them ("-style", "Fusion").
    std::vector<std::string> qtArgs;
};

// Reads argv after the program path, as getopt_long reads long options: a long option may be
// shortened to a prefix that names one option alone. A window run takes whatever the window's
// own rules take and passes over flags it does not know, but not a slip in one of the program's
// long options nor a prefix that could be several; --export, --print, --help and --version
// runs are read strictly, GNU style: --export OUT or --export=OUT, "--" ends the options. On
// misuse returns 0 and sets error to a one-line reason.
int ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& options,
                        std::string& error);

// One long option of the program. The parser, --help, the hint for a near miss and the check
// of the manual page and the shell completion all read this table.
struct LongOptionEntry {
    const char* name;       // "--export"
    const char* shortName;  // "-j", or null
    const char* value;      // the name of its value in the help ("OUT"), null when it takes none
    bool strict;            // it asks for a run without a window, read strictly
    const char* meaning;    // its line in --help; {formats} and {screen} stand for format lists
};
const LongOptionEntry* LongOptions(std::size_t& count);
// Every long option the program reads, "--export" and so on.
std::vector<std::string> KnownLongOptions();

// The text of --help, at most 80 columns wide, and of --version.
std::string UsageText();
std::string VersionText(const char* version);
// The line that follows a misuse message.
extern const char kTryHelp[];
