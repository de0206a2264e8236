// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MeasurementWatch;

// What a measurement taken by a run without a window is to give: its picture or its print.
class WatchOutput {
public:
    virtual ~WatchOutput() = default;
    // Writes the picture or prints the page, and says so on stdout. 1 when done; else 0, with
    // why naming what failed and its reason, for a line on stderr (the output is tried again).
    virtual int Put(std::string& why) = 0;
};

// The outputs that could not be given yet, in the order of their measurements. A measurement
// counts as done only once its output is: one that fails is kept, and the first of them is
// tried again after a wait that doubles from kFirstWaitMs to kLongestWaitMs (a full disk
// gets space back, a folder can be made again, a printer comes back); the later ones wait
// behind it, so the pictures come in the order of their measurements.
class WatchOutputs {
public:
    enum { kFirstWaitMs = 500, kLongestWaitMs = 8000 };

    // Gives output now, or keeps it behind those waiting already.
    void Add(std::unique_ptr<WatchOutput> output, std::int64_t now);
    // Tries the waiting ones again when their time has come.
    void Retry(std::int64_t now);
    // How long the driver may wait before the next Retry; -1 while none waits.
    int TimeoutMs(std::int64_t now) const;

    std::size_t Waiting() const { return m_waiting.size(); }
    int Done() const { return m_done; }

private:
    void PutWaiting(std::int64_t now);

    std::deque<std::unique_ptr<WatchOutput>> m_waiting;
    std::int64_t m_nextTry = 0;
    int m_waitMs = kFirstWaitMs;
    int m_done = 0;
    std::string m_said;  // the last failure said on stderr, so a wait is not said at every try
};

// take: imports the measurement the watch has ready. 0 when the import found no complete
// measurement; otherwise taken holds its 251 lines and output what it is to give.
using TakeMeasurement =
    std::function<int(std::vector<std::string>& taken, std::unique_ptr<WatchOutput>& output)>;

// The watch of a run without a window: waits for the file's changes, for the time to try a
// waiting output again and for stopFd, and hands each new measurement to take. A settled file
// that does not import is named on stderr once, with the reason, and waited on. A measurement
// under way is finished before stopFd is looked at again; the loop returns once stopFd is
// readable, with outputs that the run must count as never given.
void RunWatchLoop(MeasurementWatch& watch, int stopFd, const TakeMeasurement& take,
                  WatchOutputs& outputs);
