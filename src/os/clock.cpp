// SPDX-License-Identifier: MIT
#include "os/clock.h"

#include <time.h>

namespace {
// Null means the system clock; a clock set here must outlive its use.
const Clock* g_clock = nullptr;
}

LocalTime GetLocalTime() {
    if (g_clock)
        return g_clock->Now();
    const time_t now = ::time(nullptr);
    struct tm tm {};
    ::localtime_r(&now, &tm);
    LocalTime t;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    return t;
}

void SetClock(const Clock* clock) {
    g_clock = clock;
}
