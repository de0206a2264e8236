// SPDX-License-Identifier: MIT
#include "e2e/program_folder.h"

#include <sys/stat.h>

#include "support/run_program.h"

// Reads the example measurement and fills a test's folder in order, stopping at the first step
// that fails.
std::string ExampleMeasurement() {
    return ReadBytes(std::string(QELT_EXAMPLES) + "/qelt_data.csv");
}

// mkdir fails when "run" exists already.
bool ReadyProgramFolder(const TempFolder& folder, const std::string& measurement) {
    return CopyProgramInto(folder.Path()) &&
           WriteBytes(folder.File("qelt_data.csv"), measurement) &&
           ::mkdir(folder.File("run").c_str(), 0700) == 0;
}
