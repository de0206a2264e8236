// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "app/window_entry.h"
#include "os/program_options.h"

int QeltPrintMain(int argc, char** argv);

// The runs of the program itself (those of the window half are in app/window_entry.h); each
// returns the process exit status.
int RunExport(const ProgramOptions& options);
// --watch --export: each new measurement of the watched file as a picture in a folder, until
// SIGTERM, SIGINT or SIGHUP.
int RunWatchExport(const ProgramOptions& options);

// Reads each FILE that is a stream ("-" for standard input, a pipe) once, whole, so that the
// imports read its bytes as a file's; one that cannot be read is left for the import to name.
void TakeStreamInputs(const std::vector<std::string>& files);

// The entry points of the window half, or null (with the module's file and the loader's reason
// in error) when it cannot be loaded.
const WindowEntryPoints* LoadWindowHalf(std::string& error);
