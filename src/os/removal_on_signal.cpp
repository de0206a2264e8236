// SPDX-License-Identifier: MIT
#include "os/removal_on_signal.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>

namespace {

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
const int kSignalCount = std::size(kSignals);
// The painters of a folder export each hold a name from the moment they give their picture one
// until its rename, so there are as many as a machine has cores, and more.
const int kSlots = 64;

struct Slot {
    volatile sig_atomic_t used;
    char path[PATH_MAX];
};

Slot g_slots[kSlots];
int g_held = 0;
// Guards in force in any thread, and a terminating signal that one of them held off.
std::atomic<int> g_blocks{0};
volatile sig_atomic_t g_heldOff = 0;
bool g_installed = false;
struct sigaction g_previous[kSignalCount];
// Writers on several threads take and let go of slots and guards at once: the bookkeeping, and
// the handler's coming and going with it, is one thread's at a time, so that the handler is
// never put in twice (the second time saving itself as what was there before). The signal
// handler only reads the slots and never takes it.
std::mutex g_bookkeeping;

void RemoveHeldAndEnd(int sig, siginfo_t* info, void* context) {
    int i = 0;
    while (i < kSignalCount && kSignals[i] != sig) ++i;
    if (i == kSignalCount)
        return;
    const struct sigaction& previous = g_previous[i];
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction)
            previous.sa_sigaction(sig, info, context);
        return;
    }
    if (previous.sa_handler == SIG_IGN)
        return;
    if (previous.sa_handler != SIG_DFL) {
        previous.sa_handler(sig);
        return;
    }
    // Another thread got the signal while the guarded work goes on: it ends the process once
    // the last guard goes.
    if (g_blocks.load() > 0) {
        g_heldOff = sig;
        return;
    }
    RemoveHeldFiles();
    // The default action, once this handler returns and the signal is unblocked.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

sigset_t TerminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kSignals) sigaddset(&set, sig);
    return set;
}

// The handler is there while a name is held or a guard is in force.
void UpdateHandler() {
    const bool wanted = g_held > 0 || g_blocks.load() > 0;
    if (wanted == g_installed)
        return;
    const sigset_t block = TerminationSignals();
    sigset_t saved;
    ::sigprocmask(SIG_BLOCK, &block, &saved);
    if (wanted) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = RemoveHeldAndEnd;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigfillset(&action.sa_mask);
        for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &action, &g_previous[i]);
    } else {
        // Whatever was there before comes back.
        for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    g_installed = wanted;
    ::sigprocmask(SIG_SETMASK, &saved, nullptr);
}

}  // namespace

// Blocking the signals holds them off in this thread only; the system hands a signal sent to
// the process to any thread that does not block it, so the handler holds it off there.
TerminationBlock::TerminationBlock() : m_saved() {
    const sigset_t block = TerminationSignals();
    ::sigprocmask(SIG_BLOCK, &block, &m_saved);
    const std::lock_guard<std::mutex> lock(g_bookkeeping);
    ++g_blocks;
    UpdateHandler();
}

TerminationBlock::~TerminationBlock() {
    int heldOff = 0;
    {
        const std::lock_guard<std::mutex> lock(g_bookkeeping);
        if (--g_blocks == 0) {
            heldOff = g_heldOff;
            g_heldOff = 0;
        }
        UpdateHandler();
    }
    ::sigprocmask(SIG_SETMASK, &m_saved, nullptr);
    // Sent again, it now does what it would have done.
    if (heldOff)
        ::kill(::getpid(), heldOff);
}

int HoldForRemoval(const std::string& path) {
    if (path.size() >= PATH_MAX)
        return -1;
    const std::lock_guard<std::mutex> lock(g_bookkeeping);
    int slot = 0;
    while (slot < kSlots && g_slots[slot].used) ++slot;
    if (slot == kSlots)
        return -1;
    std::memcpy(g_slots[slot].path, path.c_str(), path.size() + 1);
    g_slots[slot].used = 1;
    ++g_held;
    UpdateHandler();
    return slot;
}

void ReleaseRemoval(int slot) {
    if (slot < 0 || slot >= kSlots)
        return;
    const std::lock_guard<std::mutex> lock(g_bookkeeping);
    if (!g_slots[slot].used)
        return;
    g_slots[slot].used = 0;
    --g_held;
    UpdateHandler();
}

void RemoveHeldFiles() {
    for (Slot& slot : g_slots) {
        if (slot.used)
            ::unlink(slot.path);
    }
}

bool TerminationHeldOff() {
    return g_blocks.load() > 0;
}

void IgnoreFileSizeSignal() {
    struct sigaction current;
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
        current.sa_handler == SIG_DFL)
        ::signal(SIGXFSZ, SIG_IGN);
}
