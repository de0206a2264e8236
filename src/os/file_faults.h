// SPDX-License-Identifier: MIT
#pragma once

#include "os/file.h"

// True when this attempt of op is to fail (see InjectFileFault); errno is then EIO.
bool FileFaulted(FileOp op);
// Runs the hook a test set for this moment of a write, if any.
void RunWriteHook(WriteMoment moment);
