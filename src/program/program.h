// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "app/window_entry.h"
#include "os/program_options.h"

int QeltPrintMain(int argc, char** argv);

// The runs of the program itself (those of the window half are in app/window_entry.h); each
// returns the process exit status.
int RunExport(const ProgramOptions& options);
// --watch --export: each new measurement of the watched file as a picture in a folder, until
// SIGTERM, SIGINT or SIGHUP.
int RunWatchExport(const ProgramOptions& options);

// The entry points of the window half, or null (with the module's file and the loader's reason
// in error) when it cannot be loaded.
const WindowEntryPoints* LoadWindowHalf(std::string& error);
