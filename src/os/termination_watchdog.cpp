// SPDX-License-Identifier: MIT
#include "os/termination_watchdog.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <mutex>

#include "os/removal_on_signal.h"

namespace {

const int kSlots = 4;
// How long a save that is putting its file in place may still take after the grace.
const int kSaveWaitMs = 10000;
const int kSaveStepMs = 20;
// Enough for the writer's copy buffer and the settings file's lines.
const std::size_t kStackBytes = 512 * 1024;

// Bytes through the pipe: a signal number, or 0 when the run has ended in order.
int g_pipe[2] = {-1, -1};
std::atomic<bool> g_armed{false};
std::atomic<int> g_graceMs{3000};
std::once_flag g_started;

struct LastWords {
    void (*write)(void*) = nullptr;
    void* context = nullptr;
};
std::mutex g_wordsLock;
LastWords g_words[kSlots];

long long NowMs() {
    struct timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The next byte within timeoutMs (-1: no limit), or -1 when none came.
int NextByte(int timeoutMs) {
    const long long end = NowMs() + timeoutMs;
    for (;;) {
        struct pollfd p = {g_pipe[0], POLLIN, 0};
        const long long left = timeoutMs < 0 ? -1 : end - NowMs();
        if (timeoutMs >= 0 && left <= 0)
            return -1;
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return -1;
        unsigned char byte;
        const ssize_t n = ::read(g_pipe[0], &byte, 1);
        if (n == 1)
            return byte;
    }
}

[[noreturn]] void EndRun(int signo) {
    // A file being put in place gets there first; the removal list's own guard says when.
    for (int waited = 0; TerminationHeldOff() && waited < kSaveWaitMs; waited += kSaveStepMs) {
        const struct timespec t = {0, kSaveStepMs * 1000000L};
        ::nanosleep(&t, nullptr);
    }
    {
        std::lock_guard<std::mutex> lock(g_wordsLock);
        for (const LastWords& words : g_words)
            if (words.write)
                words.write(words.context);
    }
    RemoveHeldFiles();
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signo, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signo);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signo);
    // A signal whose default action does not end a process.
    ::_exit(128 + signo);
}

void* Watch(void*) {
    for (;;) {
        const int signo = NextByte(-1);
        if (signo <= 0)
            continue;
        // A further signal changes nothing; only the orderly end calls the fallback off.
        const long long end = NowMs() + g_graceMs.load();
        int next;
        do next = NextByte(static_cast<int>(end - NowMs()));
        while (next > 0);
        if (next == 0)
            continue;
        if (g_armed.load())
            EndRun(signo);
    }
    return nullptr;
}

void Start() {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    // The reading end waits in poll, so it may block; the signal handler's end never does.
    ::fcntl(g_pipe[0], F_SETFL, 0);
    // Every signal is blocked in the watchdog's thread: it never runs a handler itself.
    sigset_t all, saved;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &saved);
    pthread_t thread;
    pthread_attr_t attr;
    ::pthread_attr_init(&attr);
    ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // A small stack of its own, so a run short of address space (ulimit -v) still gets one.
    ::pthread_attr_setstacksize(&attr, kStackBytes);
    if (::pthread_create(&thread, &attr, Watch, nullptr) != 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
    }
    ::pthread_attr_destroy(&attr);
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

void Send(unsigned char byte) {
    const int saved = errno;
    if (g_pipe[1] >= 0 && ::write(g_pipe[1], &byte, 1) < 0) {
        // A full pipe holds requests enough.
    }
    errno = saved;
}

}  // namespace

void ArmTerminationWatchdog(int graceMs) {
    std::call_once(g_started, Start);
    g_graceMs = graceMs;
    g_armed = true;
}

void DisarmTerminationWatchdog() {
    if (!g_armed.exchange(false))
        return;
    Send(0);
}

void NoteTerminationRequest(int signo) {
    if (g_armed.load() && signo > 0 && signo < 256)
        Send(static_cast<unsigned char>(signo));
}

int AddLastWords(void (*write)(void*), void* context) {
    std::lock_guard<std::mutex> lock(g_wordsLock);
    for (int i = 0; i < kSlots; ++i)
        if (!g_words[i].write) {
            g_words[i] = {write, context};
            return i;
        }
    return -1;
}

void RemoveLastWords(int slot) {
    if (slot < 0 || slot >= kSlots)
        return;
    std::lock_guard<std::mutex> lock(g_wordsLock);
    g_words[slot] = LastWords();
}
