// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

class MeasurementWatch;

// The watch of a run without a window: waits for the file's changes and for stopFd, and hands
// each new measurement to take, which imports it and says with which lines (false when the
// import found no complete measurement). A measurement under way is finished before stopFd is
// looked at again; the loop returns once stopFd is readable.
void RunWatchLoop(MeasurementWatch& watch, int stopFd,
                  const std::function<bool(std::vector<std::string>& taken)>& take);
