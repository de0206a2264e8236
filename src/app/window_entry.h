// SPDX-License-Identifier: MIT
#pragma once

#include "os/program_options.h"

// The window half's way in, which the module implements and the program calls: the program
// loads it only for window and print runs, so an export never loads Qt Widgets or PrintSupport.
// It lies below both, so that neither reaches up into the other.
struct WindowEntryPoints {
    int (*runWindow)(int argc, char** argv, const ProgramOptions& options);
    int (*runDirectPrint)(const ProgramOptions& options);
    // --watch --print: each new measurement printed, until SIGTERM, SIGINT or SIGHUP.
    int (*runWatchPrint)(const ProgramOptions& options);
};
#define QELT_WINDOW_ENTRY_SYMBOL "QeltPrintWindowEntryPoints"

// The runs of the window half; each returns the process exit status.
int RunWindow(int argc, char** argv, const ProgramOptions& options);
int RunDirectPrint(const ProgramOptions& options);
int RunWatchPrint(const ProgramOptions& options);
