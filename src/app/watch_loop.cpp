// SPDX-License-Identifier: MIT
#include "app/watch_loop.h"

#include <errno.h>
#include <poll.h>

#include "app/measurement_watch.h"

// Polls with the watch's own timeout and steps it after every wake-up, be it an event, a timeout
// or a signal; other poll errors end the loop.
void RunWatchLoop(MeasurementWatch& watch, int stopFd,
                  const std::function<bool(std::vector<std::string>& taken)>& take) {
    for (;;) {
        struct pollfd fds[2] = {{stopFd, POLLIN, 0}, {watch.Fd(), POLLIN, 0}};
        // With no descriptor to watch, only stopFd is polled and the timeout alone paces the
        // steps.
        const nfds_t count = watch.Fd() >= 0 ? 2 : 1;
        const int ready = ::poll(fds, count, watch.TimeoutMs(MonotonicMs()));
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        watch.Step(MonotonicMs());
        if (!watch.Ready())
            continue;
        std::vector<std::string> taken;
        if (take(taken))
            watch.Taken(taken);
        else
            watch.NotTaken();
    }
}
