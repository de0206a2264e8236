// SPDX-License-Identifier: MIT
#pragma once

// The local date and time, behind a seam so tests can fix the moment.
struct LocalTime {
    int year = 0;
    int month = 0;   // 1 to 12
    int day = 0;     // 1 to 31
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime Now() const = 0;
};

LocalTime GetLocalTime();

// Replaces the system clock; nullptr restores it. The clock is not owned.
void SetClock(const Clock* clock);

// A clock that always answers the same moment.
class FixedClock : public Clock {
public:
    explicit FixedClock(LocalTime t) : m_time(t) {}
    LocalTime Now() const override { return m_time; }

private:
    LocalTime m_time;
};
