// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>

#include <string>

// Names of temporary files that a terminating signal (SIGTERM, SIGINT, SIGHUP, SIGQUIT) must not
// leave behind. While a name is held, those signals first remove every held name and then end
// the process as they would have; a signal that the process ignores or handles itself is passed
// on unchanged and removes nothing, since the process goes on.

// Holds off the terminating signals until the guard goes, whichever thread of the process they
// reach, so that a file can be made and its name held with no moment in between.
class TerminationBlock {
public:
    TerminationBlock();
    TerminationBlock(const TerminationBlock&) = delete;
    TerminationBlock& operator=(const TerminationBlock&) = delete;
    ~TerminationBlock();

private:
    sigset_t m_saved;
};

// Holds path; returns its slot, or -1 when every slot is taken or the path is too long.
int HoldForRemoval(const std::string& path);
// Lets the slot go; the file itself is left as it is.
void ReleaseRemoval(int slot);

// Removes every held name now (async-signal-safe), for a run that ends by other means.
void RemoveHeldFiles();
// True while a TerminationBlock is in force in some thread.
bool TerminationHeldOff();

// Makes a file-size limit a failed write (EFBIG) instead of a killed process: SIGXFSZ is
// ignored unless the process has a handler of its own for it.
void IgnoreFileSizeSignal();
