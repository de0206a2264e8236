// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class CQeltPrintDoc;

// One input of a run without a window: a FILE, or without any the configured QELT output file.
struct RunInput {
    std::string path;
    bool configured;
};

// Imports the input into doc as the window would (FILE as the view's open does, the configured
// file as new data); 1 when a measurement came of it. A picture of the no-data notice is no
// export or print of a measurement.
int ImportRunInput(CQeltPrintDoc& doc, const RunInput& input);

// Why the input could not be imported, after ImportRunInput failed: the name as a terminal may
// show it and the reason, for one line of a message.
std::string ImportFailureText(const RunInput& input, const CQeltPrintDoc& doc);
