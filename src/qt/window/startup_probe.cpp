// SPDX-License-Identifier: MIT
#include "qt/window/startup_probe.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

bool g_painted = false;
const auto g_loaded = std::chrono::steady_clock::now();  // when static objects were made

// Milliseconds the process has run, from its start time in /proc.
double ProcessAgeMs() {
    std::ifstream stat("/proc/self/stat");
    std::string s((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = s.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Field 22 (starttime) counts from field 3, just after the command name.
    const char* p = s.c_str() + close + 2;
    unsigned long long start = 0;
    for (int field = 3; field <= 22 && *p; ++field) {
        if (field == 22)
            start = std::strtoull(p, nullptr, 10);
        while (*p && *p != ' ') ++p;
        while (*p == ' ') ++p;
    }
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (boot.tv_sec + boot.tv_nsec / 1e9 - start / ticks) * 1000.0;
}

}  // namespace

void NoteFirstPaint() {
    if (g_painted)
        return;
    g_painted = true;
    const char* flag = std::getenv("QELT_EXIT_AFTER_FIRST_PAINT");
    if (!flag || std::string(flag) != "1")
        return;
    const double sinceLoad =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_loaded)
            .count();
    // The process age counts in clock ticks (10 ms); the time since loading is exact but misses
    // the dynamic linker's work.
    std::printf("first paint: %.0f ms after process start, %.1f ms after load\n", ProcessAgeMs(),
                sinceLoad);
    std::fflush(stdout);
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
}
