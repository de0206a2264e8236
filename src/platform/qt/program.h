#pragma once

#include <string>
#include <vector>

// What the program was asked to do on its command line.
struct ProgramOptions {
    enum Mode { kWindow, kExport, kPrint, kHelp, kVersion };
    Mode mode = kWindow;
    std::string output;             // --export OUT
    std::string layout = "print";   // --layout print|screen
    std::string file;               // FILE, empty when none
    std::vector<std::string> args;  // the arguments after the program path, as given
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
