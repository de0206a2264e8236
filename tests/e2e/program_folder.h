// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "support/temp_folder.h"

// The example measurement that comes with the program; empty when it cannot be read.
std::string ExampleMeasurement();

// Readies folder for a run of the real program: a copy of it with its own empty settings, the
// measurement as the data file it reads at its start, and a private "run" folder for its
// XDG_RUNTIME_DIR. False when any of it fails.
bool ReadyProgramFolder(const TempFolder& folder, const std::string& measurement);
