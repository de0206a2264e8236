// SPDX-License-Identifier: MIT
#include "os/progress_line.h"

#include <chrono>

namespace {

double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Members are initialised in the order the header declares them, so m_now must stay ahead of
// m_start, which calls it.
ProgressLine::ProgressLine(std::size_t total, std::FILE* out, bool terminal,
                           std::function<double()> now)
    : m_total(total),
      m_out(out),
      m_enabled(terminal && total > 1 && out),
      m_now(now ? std::move(now) : MonotonicSeconds),
      m_start(m_now()) {}

ProgressLine::~ProgressLine() {
    Clear();
}

void ProgressLine::Done(std::size_t done) {
    if (!m_enabled || m_now() - m_start < 1.0)
        return;
    // The new text is not padded over the old, so done should not go down: 9 after 10 would leave
    // the old final "s" standing.
    std::fprintf(m_out, "\rqeltprint: %zu of %zu files", done, m_total);
    std::fflush(m_out);
    m_shown = true;
}

void ProgressLine::Clear() {
    if (!m_shown)
        return;
    // \033[K erases from the cursor to the end of the row, hence the \r first.
    std::fputs("\r\033[K", m_out);
    std::fflush(m_out);
    m_shown = false;
}
