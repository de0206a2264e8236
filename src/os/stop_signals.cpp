// SPDX-License-Identifier: MIT
#include "os/stop_signals.h"

#include <errno.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <initializer_list>

namespace {

bool IgnoredAtStart(int signo) {
    struct sigaction now;
    return ::sigaction(signo, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

}  // namespace

StopSignals::StopSignals() {
    sigemptyset(&m_set);
    sigaddset(&m_set, SIGTERM);
    // A blocked signal is queued even when its action is to ignore it, so the ignored ones are
    // left out, not merely left as they are.
    for (int signo : {SIGINT, SIGHUP})
        if (!IgnoredAtStart(signo))
            sigaddset(&m_set, signo);
    if (IgnoredAtStart(SIGTERM))
        ::signal(SIGTERM, SIG_DFL);
    ::pthread_sigmask(SIG_BLOCK, &m_set, &m_saved);
    m_fd = ::signalfd(-1, &m_set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0)
        ::pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
}

StopSignals::~StopSignals() {
    if (m_fd < 0)
        return;
    Received();
    ::close(m_fd);
    // A request that came and was not taken is not lost: unblocked, it ends the process as it
    // would have. Once one was taken the run is ending anyway, and a second one must not cut
    // its normal end short.
    if (!m_received)
        ::pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
}

int StopSignals::Received() {
    if (m_received || m_fd < 0)
        return m_received;
    struct signalfd_siginfo info;
    ssize_t n;
    do {
        n = ::read(m_fd, &info, sizeof info);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof info))
        m_received = static_cast<int>(info.ssi_signo);
    return m_received;
}
