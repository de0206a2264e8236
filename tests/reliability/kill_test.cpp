// SPDX-License-Identifier: MIT
// A save killed at any moment leaves the target as one of the two files being saved by turns,
// whole, and it imports.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <random>
#include <vector>

#include "reliability/reliability_fixture.h"

namespace {

class KillTest : public ReliabilityTest {};

// Saves two documents to target by turns until killed. Never returns.
[[noreturn]] void SaveByTurns(const std::string& first, const std::string& second,
                              const std::string& target) {
    // No core file from SIGQUIT.
    ::prctl(PR_SET_DUMPABLE, 0);
    CQeltPrintDoc a, b;
    if (!a.ImportDataFile(first) || !b.ImportDataFile(second))
        ::_exit(2);
    for (int i = 0; i < 1000000; ++i) {
        if (!(i % 2 ? b : a).SaveDataFile(target))
            ::_exit(3);
    }
    ::_exit(0);
}

void SleepMicroseconds(long us) {
    const struct timespec t = {us / 1000000, (us % 1000000) * 1000};
    ::nanosleep(&t, nullptr);
}

TEST_F(KillTest, TargetIsAlwaysOneWholeFile) {
    const std::string first = File("first.csv");
    const std::string second = File("second.csv");
    const std::string target = File("target.csv");
    const std::string contents[2] = {SavedDataText(0), SavedDataText(1)};
    ASSERT_EQ(WriteBytes(first, contents[0]), 1);
    ASSERT_EQ(WriteBytes(second, contents[1]), 1);
    ASSERT_EQ(WriteBytes(target, contents[1]), 1);

    std::mt19937 random(20031205);
    std::uniform_int_distribution<long> delay(0, 4000);
    const int kRounds = 300;
    int seen[2] = {0, 0};
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            SaveByTurns(first, second, target);
        ChildGuard guard(child);
        SleepMicroseconds(delay(random));
        const int status = guard.KillAndReap();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;

        const std::string now = ReadBytes(target);
        const bool isFirst = now == contents[0];
        ASSERT_TRUE(isFirst || now == contents[1]) << "target holds " << now.size() << " bytes";
        ++seen[isFirst ? 0 : 1];
        CQeltPrintDoc check;
        ASSERT_EQ(check.ImportDataFile(target), 1);

        // A temporary file that the kill left behind is all that may remain; it is never the
        // target and never read.
        for (const std::string& name : Names()) {
            if (name != "first.csv" && name != "second.csv" && name != "target.csv" &&
                name != "qeltprint.ini") {
                EXPECT_EQ(name.rfind(".target.csv.", 0), 0u) << name;
                ::unlink(File(name).c_str());
            }
        }
    }
    // Both contents turned up, so the kills did land between saves of either kind.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

// The signals a user or the session sends to end a program leave no temporary file at all, with
// unnamed temporary files and with named ones, nor a half-written file where it is written in
// place (a hard-linked file), and still end the process as they would have.
TEST_F(KillTest, TerminatingSignalsLeaveNoTemporaryFile) {
    const std::string first = File("first.csv");
    const std::string second = File("second.csv");
    const std::string target = File("target.csv");
    const std::string contents[2] = {SavedDataText(0), SavedDataText(1)};
    ASSERT_EQ(WriteBytes(first, contents[0]), 1);
    ASSERT_EQ(WriteBytes(second, contents[1]), 1);
    ASSERT_EQ(WriteBytes(target, contents[1]), 1);

    struct Signal {
        const char* name;
        int number;
    };
    const Signal signals[] = {
        {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"SIGQUIT", SIGQUIT}};
    std::mt19937 random(20031205);
    std::uniform_int_distribution<long> delay(0, 3000);
    enum Writing { kUnnamed, kNamed, kInPlace };
    const char* const writingNames[] = {"unnamed", "named", "in place"};
    for (const Writing writing : {kUnnamed, kNamed, kInPlace}) {
        if (writing == kInPlace) {
            ASSERT_EQ(::link(target.c_str(), File("second name.csv").c_str()), 0);
        }
        const std::vector<std::string> names = Names();
        for (const Signal& sig : signals) {
            for (int round = 0; round < 40; ++round) {
                SCOPED_TRACE(std::string(sig.name) + ", " + writingNames[writing] + ", round " +
                             std::to_string(round));
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    if (writing == kNamed)
                        InjectLastingFileFault(FileOp::UnnamedTemp);
                    SaveByTurns(first, second, target);
                }
                ChildGuard guard(child);
                SleepMicroseconds(1000 + delay(random));
                ASSERT_EQ(::kill(child, sig.number), 0);
                const int status = guard.Reap();
                ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;
                EXPECT_EQ(WTERMSIG(status), sig.number);
                const std::string now = ReadBytes(target);
                ASSERT_TRUE(now == contents[0] || now == contents[1]);
                ASSERT_EQ(Names(), names);
            }
        }
    }
}

}  // namespace
