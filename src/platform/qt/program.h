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
    std::string file;                // the first FILE, empty when none
    std::vector<std::string> files;  // every FILE, in order; several only with --export
    std::vector<std::string> args;   // the arguments after the program path, as given
};

// Parses argv; on bad arguments returns 0 and sets error to a one-line reason.
int ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& options,
                        std::string& error);
std::string UsageText();

int QeltPrintMain(int argc, char** argv);

// The three ways the program runs; each returns the process exit status.
int RunExport(const ProgramOptions& options);
int RunDirectPrint(const ProgramOptions& options);
int RunWindow(int argc, char** argv, const ProgramOptions& options);

// The window half's way in: the program loads it only for window and print runs, so an export
// never loads Qt Widgets or PrintSupport.
struct WindowEntryPoints {
    int (*runWindow)(int argc, char** argv, const ProgramOptions& options);
    int (*runDirectPrint)(const ProgramOptions& options);
};
// The entry points of the window half, or null (with the reason in error) when it cannot be
// loaded.
const WindowEntryPoints* LoadWindowHalf(std::string& error);
#define QELT_WINDOW_ENTRY_SYMBOL "QeltPrintWindowEntryPoints"
