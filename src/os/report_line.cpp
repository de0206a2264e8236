// SPDX-License-Identifier: MIT
#include "os/report_line.h"

#include <errno.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Prints report lines through stdio; the first failure sets a flag that nothing clears, so later
// calls return at once.
bool g_stdoutBroken = false;

}  // namespace

void IgnoreBrokenPipe() {
    std::signal(SIGPIPE, SIG_IGN);
}

void WriteReportLine(const std::string& line) {
    if (g_stdoutBroken)
        return;
    errno = 0;
    const bool ok = std::fprintf(stdout, "%s\n", line.c_str()) >= 0 && std::fflush(stdout) == 0;
    if (ok)
        return;
    g_stdoutBroken = true;
    // If stdio failed without setting errno, it is still the 0 stored above, and EIO gives
    // strerror a reason.
    const int error = errno ? errno : EIO;
    std::fprintf(stderr,
                 "qeltprint: standard output cannot be written (%s); the run goes on without "
                 "its report there\n",
                 std::strerror(error));
}
