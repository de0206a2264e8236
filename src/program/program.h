// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "os/program_options.h"

int QeltPrintMain(int argc, char** argv);

// The three ways the program runs; each returns the process exit status.
int RunExport(const ProgramOptions& options);
int RunDirectPrint(const ProgramOptions& options);
int RunWindow(int argc, char** argv, const ProgramOptions& options);
// --watch --export: each new measurement of the watched file as a picture in a folder, until
// SIGTERM, SIGINT or SIGHUP.
int RunWatchExport(const ProgramOptions& options);

// The window half's way in: the program loads it only for window and print runs, so an export
// never loads Qt Widgets or PrintSupport.
struct WindowEntryPoints {
    int (*runWindow)(int argc, char** argv, const ProgramOptions& options);
    int (*runDirectPrint)(const ProgramOptions& options);
    // --watch --print: each new measurement printed, until SIGTERM, SIGINT or SIGHUP.
    int (*runWatchPrint)(const ProgramOptions& options);
};
// The entry points of the window half, or null (with the module's file and the loader's reason
// in error) when it cannot be loaded.
const WindowEntryPoints* LoadWindowHalf(std::string& error);
#define QELT_WINDOW_ENTRY_SYMBOL "QeltPrintWindowEntryPoints"
