// SPDX-License-Identifier: MIT
// A run that hears the terminating signals itself is ended by its watchdog when its main thread
// never gets to the orderly end: the last words are written, the held temporary files removed,
// and the process ends as the signal's default action ends it.
#include "os/termination_watchdog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "os/removal_on_signal.h"
#include "support/temp_folder.h"

namespace {

const int kGraceMs = 300;

void SleepMillis(long ms) {
    const struct timespec t = {ms / 1000, (ms % 1000) * 1000000};
    ::nanosleep(&t, nullptr);
}

volatile sig_atomic_t g_asked = 0;

// As the window's own handler: the request goes to the loop (here a flag) and the watchdog.
void OnSignal(int signo) {
    g_asked = signo;
    NoteTerminationRequest(signo);
}

std::string g_wordsFile;
void WriteWords(void*) {
    WriteBytes(g_wordsFile, "last words");
}

enum class MainThread {
    kStuckOnAFifo,      // opens a FIFO that nobody writes
    kBusy,              // never looks at the request
    kEndsInOrder,       // sees the request and ends the run in order, after the grace
    kEndsTooLate,       // would end in order, but only five graces after the request
    kSavesThenIsStuck,  // a file being put in place when the grace runs out, then the FIFO
};

// Waits up to 20 s for the child's end: its wait status, or -1 (after killing it).
int WaitAtMost20s(pid_t child) {
    for (int i = 0; i < 400; ++i) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return status;
        SleepMillis(50);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

TEST(TerminationWatchdogTest, ASignalEndsTheRunWhateverTheMainThreadDoes) {
    TempFolder dir;
    struct Row {
        const char* name;
        int signo;
        MainThread main;
        bool killed;  // ended by the signal, else by its own exit
    };
    const Row rows[] = {
        {"SIGTERM, stuck on a FIFO", SIGTERM, MainThread::kStuckOnAFifo, true},
        {"SIGINT, stuck on a FIFO", SIGINT, MainThread::kStuckOnAFifo, true},
        {"SIGHUP, busy", SIGHUP, MainThread::kBusy, true},
        {"SIGTERM, an orderly end", SIGTERM, MainThread::kEndsInOrder, false},
        // The grace is its own length: the watchdog ends the run well before the late end,
        // which a grace ten times as long would let through.
        {"SIGTERM, an orderly end too late", SIGTERM, MainThread::kEndsTooLate, true},
        {"SIGTERM, a save under way", SIGTERM, MainThread::kSavesThenIsStuck, true},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string fifo = dir.File("fifo" + std::to_string(n));
        const std::string temp = dir.File(".t.csv." + std::to_string(n));
        const std::string saved = dir.File("saved" + std::to_string(n));
        g_wordsFile = dir.File("words" + std::to_string(n++));
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        ASSERT_EQ(WriteBytes(temp, "partial"), 1);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            struct sigaction action = {};
            action.sa_handler = OnSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            for (int signo : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signo, &action, nullptr);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ArmTerminationWatchdog(kGraceMs);
            if (AddLastWords(WriteWords, nullptr) < 0 || HoldForRemoval(temp) < 0)
                ::_exit(2);
            if (::write(ready[1], "r", 1) != 1)
                ::_exit(3);
            while (row.main != MainThread::kStuckOnAFifo && !g_asked) {
            }
            switch (row.main) {
                case MainThread::kStuckOnAFifo:
                    break;
                case MainThread::kBusy:
                    for (;;) {
                    }
                case MainThread::kEndsInOrder:
                    // Longer than the grace, and in order all the same.
                    DisarmTerminationWatchdog();
                    SleepMillis(3 * kGraceMs);
                    ::_exit(0);
                case MainThread::kEndsTooLate:
                    SleepMillis(5 * kGraceMs);
                    ::_exit(0);
                case MainThread::kSavesThenIsStuck: {
                    TerminationBlock block;
                    SleepMillis(3 * kGraceMs);
                    WriteBytes(saved, "saved");
                    break;
                }
            }
            // A FIFO that nobody writes holds the open for ever; SA_RESTART restarts it.
            ::open(fifo.c_str(), O_RDONLY);
            ::_exit(4);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(::kill(child, row.signo), 0);
        // A generous bound: the child must end by itself, not within a given time.
        const int status = WaitAtMost20s(child);
        ASSERT_NE(status, -1) << "still running after the signal";
        bool found = false;
        if (row.killed) {
            ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
            EXPECT_EQ(WTERMSIG(status), row.signo);
            EXPECT_EQ(ReadBytes(g_wordsFile, &found), "last words");
            ReadBytes(temp, &found);
            EXPECT_FALSE(found) << "the held temporary file is removed";
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
            EXPECT_EQ(WEXITSTATUS(status), 0);
            ReadBytes(g_wordsFile, &found);
            EXPECT_FALSE(found) << "no last words after an orderly end";
        }
        if (row.main == MainThread::kSavesThenIsStuck) {
            EXPECT_EQ(ReadBytes(saved), "saved") << "the save under way was finished";
        }
        ::unlink(temp.c_str());
    }
}

}  // namespace
