// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "os/clock.h"

// Why a new measurement is held back in a watching window: the user is in the middle of
// something an import must not cut into.
enum class WatchHold { kNone, kUnsavedComments, kDialog, kMenu, kPreview, kClosing };

// What a watching window says of its watch, in the line under the graph.
struct WatchStatus {
    std::string path;      // the file watched
    bool polling = false;  // looked at once a second instead of told of changes
    bool taken = false;    // a measurement was taken in this run, at lastTaken
    LocalTime lastTaken;
    bool waiting = false;  // a new measurement is held back, for hold
    WatchHold hold = WatchHold::kNone;
};

// The status line's two lines: the time of the last measurement taken and the file; then
// either that the watch waits for the next one, or that one is held back, why, and how to take
// it now. A line too long for the window is shortened in its middle, so the time and the file's
// name stay.
std::string WatchStatusText(const WatchStatus& status);
