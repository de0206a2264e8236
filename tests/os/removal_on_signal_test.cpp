// SPDX-License-Identifier: MIT
#include "os/removal_on_signal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace {

void SleepMillis(long ms) {
    const struct timespec t = {ms / 1000, (ms % 1000) * 1000000};
    ::nanosleep(&t, nullptr);
}

// A window run has threads besides the one that saves (Qt's event reader, D-Bus, a pool), and
// the system hands a signal sent to the process to any thread that does not block it. Whatever
// thread gets it, a terminating signal waits until the guarded work is done, and then ends the
// process as it would have, removing the names held for removal.
TEST(RemovalOnSignalTest, ABlockHoldsOffASignalThatAnotherThreadReceives) {
    TempFolder dir;
    struct Row {
        const char* name;
        int signo;
        bool holdName;
    };
    const Row rows[] = {
        {"SIGTERM, no name held", SIGTERM, false},
        {"SIGQUIT with a temporary name held", SIGQUIT, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string temp = dir.File(".t.csv.ABCDEF");
        ASSERT_EQ(WriteBytes(temp, "partial"), 1);
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::prctl(PR_SET_DUMPABLE, 0);  // no core file from SIGQUIT
            ::signal(row.signo, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            // Started before the block, so it blocks nothing.
            std::thread other([] { SleepMillis(3000); });
            other.detach();
            if (row.holdName && HoldForRemoval(temp) < 0)
                ::_exit(2);
            {
                TerminationBlock block;
                ::kill(::getpid(), row.signo);
                SleepMillis(200);
                // Still alive at the end of the guarded work.
                if (::write(report[1], "w", 1) != 1)
                    ::_exit(3);
            }
            SleepMillis(2000);
            ::_exit(0);
        }
        ::close(report[1]);
        char got[4] = {};
        const ssize_t n = ::read(report[0], got, sizeof got);
        ::close(report[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(n, 1) << "the process ended inside the block";
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), row.signo);
        bool found = true;
        ReadBytes(temp, &found);
        EXPECT_EQ(found, !row.holdName);
        ::unlink(temp.c_str());
    }
}

}  // namespace

namespace {

// Writers on many threads at once (the painters of a folder export) hold names and guards at
// the same moments: every name is held and let go, and once they are all done the signals are
// handled as they were before, so a signal ends the process as it would have.
TEST(RemovalOnSignalTest, ManyThreadsHoldingAtOnceLeaveTheSignalsAsTheyWere) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGTERM, SIG_DFL);
        std::atomic<int> unheld{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 16; ++t)
            threads.emplace_back([&unheld, t] {
                const std::string name = "/nonexistent/.picture" + std::to_string(t) + ".png.tmp";
                for (int i = 0; i < 2000; ++i) {
                    TerminationBlock block;
                    const int slot = HoldForRemoval(name);
                    if (slot < 0)
                        ++unheld;
                    ReleaseRemoval(slot);
                }
            });
        for (std::thread& t : threads) t.join();
        struct sigaction now;
        ::sigaction(SIGTERM, nullptr, &now);
        const bool restored = !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_DFL;
        ::_exit(unheld.load() ? 2 : restored ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the handler stayed, 2: a name was not held";
}

}  // namespace
