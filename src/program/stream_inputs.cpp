// SPDX-License-Identifier: MIT
#include "os/stream_input.h"
#include "program/program.h"

// Hands the stream names in files to TakeStream in list order, skipping others.
void TakeStreamInputs(const std::vector<std::string>& files) {
    for (const std::string& file : files)
        if (IsStreamName(file))
            TakeStream(file);
}
