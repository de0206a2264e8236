// SPDX-License-Identifier: MIT
#include "app/watch_loop.h"

#include <errno.h>
#include <poll.h>

#include <cstdio>

#include "app/measurement_watch.h"
#include "text/printable_name.h"

// Waits on a watched file and passes its measurements on, keeping outputs that fail in a queue
// until they succeed. RunWatchLoop sleeps in poll, steps the watch, retries the queue, and then
// takes a measurement if one is ready. PutWaiting works from the front of the queue and stops at
// the first failure, so a later output cannot overtake an earlier one. The now values must come
// from one clock, here MonotonicMs.
void WatchOutputs::Add(std::unique_ptr<WatchOutput> output, std::int64_t now) {
    if (!output)
        return;
    m_waiting.push_back(std::move(output));
    // Behind others it waits its turn; alone it goes at once.
    if (m_waiting.size() == 1)
        PutWaiting(now);
}

void WatchOutputs::Retry(std::int64_t now) {
    if (!m_waiting.empty() && now >= m_nextTry)
        PutWaiting(now);
}

int WatchOutputs::TimeoutMs(std::int64_t now) const {
    if (m_waiting.empty())
        return -1;
    return m_nextTry > now ? static_cast<int>(m_nextTry - now) : 0;
}

void WatchOutputs::PutWaiting(std::int64_t now) {
    while (!m_waiting.empty()) {
        std::string why;
        if (!m_waiting.front()->Put(why)) {
            const std::size_t n = m_waiting.size();
            const std::string said = why + "; " + std::to_string(n) + " measurement" +
                                     (n == 1 ? " waits" : "s wait") + ", tried again";
            // The text holds both reason and count, so a repeated failure is silent until either
            // changes.
            if (said != m_said)
                std::fprintf(stderr, "qeltprint: %s\n", said.c_str());
            m_said = said;
            m_nextTry = now + m_waitMs;
            // The waits run 500, 1000, 2000, 4000, 8000 ms and then stay at 8000; one success
            // starts them at 500 again.
            m_waitMs = m_waitMs * 2 > kLongestWaitMs ? kLongestWaitMs : m_waitMs * 2;
            return;
        }
        m_waiting.pop_front();
        ++m_done;
        m_waitMs = kFirstWaitMs;
        m_said.clear();
    }
}

void RunWatchLoop(MeasurementWatch& watch, int stopFd, const TakeMeasurement& take,
                  WatchOutputs& outputs) {
    for (;;) {
        struct pollfd fds[2] = {{stopFd, POLLIN, 0}, {watch.Fd(), POLLIN, 0}};
        // Without a descriptor from the watch, only stopFd is polled and the timeouts drive the
        // watch.
        const nfds_t count = watch.Fd() >= 0 ? 2 : 1;
        const std::int64_t now = MonotonicMs();
        int timeout = watch.TimeoutMs(now);
        const int retry = outputs.TimeoutMs(now);
        // A negative timeout means no limit, so any retry time beats it; otherwise the sooner
        // wins, as 300 over 2000.
        if (retry >= 0 && (timeout < 0 || retry < timeout))
            timeout = retry;
        const int ready = ::poll(fds, count, timeout);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        watch.Step(MonotonicMs());
        const std::string refusal = watch.TakeRefusal();
        if (!refusal.empty())
            std::fprintf(stderr, "qeltprint: %s: %s; waiting for a complete measurement\n",
                         PrintableName(watch.Path()).c_str(), refusal.c_str());
        outputs.Retry(MonotonicMs());
        if (!watch.Ready())
            continue;
        std::vector<std::string> taken;
        std::unique_ptr<WatchOutput> output;
        if (!take(taken, output)) {
            watch.NotTaken();
            continue;
        }
        watch.Taken(taken);
        outputs.Add(std::move(output), MonotonicMs());
    }
}
