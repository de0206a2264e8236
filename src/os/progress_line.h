// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>

// A line on a terminal that counts the files a run of many has done, shown only once the run has
// taken a second (a quick run stays silent) and never where output goes to a file or a pipe.
// Other messages clear it first, so they start at the left edge.
class ProgressLine {
public:
    // now gives seconds from any fixed point; the default is the monotonic clock.
    ProgressLine(std::size_t total, std::FILE* out, bool terminal,
                 std::function<double()> now = nullptr);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // done files of the total are finished.
    void Done(std::size_t done);
    // Takes the line away, when it is shown.
    void Clear();

private:
    std::size_t m_total;
    std::FILE* m_out;
    bool m_shown = false;
    bool m_enabled;
    std::function<double()> m_now;
    double m_start;
};
