// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;    // the exit status, or 128 + the signal that ended the program
    std::string err;    // what it wrote to stderr
    long peakKiB = -1;  // the most resident memory it took, in KiB
};

// Runs program with args and waits for it, its stdout written to the file stdoutPath (made or
// emptied; /dev/null by default), or closed when stdoutPath is empty. Its environment is the
// test's without any display (no QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY), with env's
// NAME=VALUE entries in front, so they win.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env = {},
                      const std::string& stdoutPath = "/dev/null");

// Copies the built program and its window module into folder (ending in '/') as qeltprint and
// qeltprint-window.so, with an empty settings file qeltprint.ini beside them, so that the
// settings are the caller's and start from the defaults; 1 on success.
int CopyProgramInto(const std::string& folder);
