// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>

// The requests to end a run that has no window, read as events: SIGTERM, SIGINT and SIGHUP are
// held off in the thread that makes this object, and so in every thread it makes later, and
// arrive on Fd() instead, so that the run finishes the picture or print under way and then
// ends. A SIGINT or SIGHUP that the program was started with ignored (nohup, a background job)
// stays ignored; SIGTERM is always heard. Make it before any other thread exists.
class StopSignals {
public:
    StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    ~StopSignals();

    // Readable once a request has come; -1 when none could be set up (the run then ends as
    // the signals' defaults end it).
    int Fd() const { return m_fd; }
    // The signal that asked for the end, or 0 while none has; does not block.
    int Received();

private:
    int m_fd = -1;
    int m_received = 0;
    sigset_t m_saved;
    sigset_t m_set;
};
