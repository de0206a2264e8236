// SPDX-License-Identifier: MIT
#include "app/measurement_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "os/file_watch.h"
#include "support/temp_folder.h"

namespace {

const int kSettle = MeasurementWatch::kSettleMs;
const int kPoll = MeasurementWatch::kPollMs;

// The watch is stepped by a clock of the test's own, so no case depends on how fast the machine
// is; the files are real, and so are the folder's events.
class MeasurementWatchTest : public ::testing::TestWithParam<bool> {
public:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        FailInotifyForTests(Polling());
    }
    void TearDown() override { FailInotifyForTests(false); }

    bool Polling() const { return GetParam(); }
    std::string Path() const { return m_dir.File("qelt.csv"); }

    // Each write gets a modification time of its own, a second after the last: the writes of a
    // unit come seconds apart, and a poll tells them apart by their stamp.
    void Stamp(const std::string& path) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + ++m_writes, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    void WriteInPlace(const std::string& bytes) {
        ASSERT_EQ(WriteBytes(Path(), bytes), 1);
        Stamp(Path());
    }
    void WriteByRename(const std::string& bytes) {
        const std::string temp = m_dir.File(".qelt.tmp");
        ASSERT_EQ(WriteBytes(temp, bytes), 1);
        Stamp(temp);
        ASSERT_EQ(::rename(temp.c_str(), Path().c_str()), 0);
    }
    void RemoveAndWrite(const std::string& bytes) {
        ASSERT_EQ(::unlink(Path().c_str()), 0);
        WriteInPlace(bytes);
    }

    // Steps the watch from now to until, as a driver does: at each timeout it asked for (a
    // blocking wait with no timeout is a wait for an event, which the test has made already).
    // It stops early when a measurement becomes ready; one that waited already must first be
    // outdated by a change.
    void RunUntil(MeasurementWatch& watch, std::int64_t until) {
        bool wasReady = watch.Ready();
        watch.Step(m_now);
        while (!(watch.Ready() && !wasReady)) {
            wasReady = watch.Ready();
            const int wait = watch.TimeoutMs(m_now);
            if (wait < 0 || m_now + wait > until) {
                m_now = until;
                return;
            }
            m_now += wait;
            watch.Step(m_now);
        }
    }

    TempFolder m_dir;
    std::int64_t m_now = 100000;
    int m_writes = 0;
};

std::string Measurement(int variant, int lines = 251) {
    return CrLfLines(DataLines(lines, variant));
}

TEST_P(MeasurementWatchTest, EachWayOfWritingTheFileGivesOneNewMeasurement) {
    struct Case {
        const char* name;
        std::function<void(MeasurementWatchTest&, const std::string&)> write;
    };
    const Case cases[] = {
        {"in place", [](MeasurementWatchTest& t, const std::string& b) { t.WriteInPlace(b); }},
        {"by rename", [](MeasurementWatchTest& t, const std::string& b) { t.WriteByRename(b); }},
        {"removed and written again",
         [](MeasurementWatchTest& t, const std::string& b) { t.RemoveAndWrite(b); }},
    };
    int variant = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteInPlace(Measurement(variant));
        MeasurementWatch watch(Path());
        watch.Start(m_now);
        watch.SetTaken(DataLines(251, variant));
        RunUntil(watch, m_now + 3 * kPoll);
        EXPECT_FALSE(watch.Ready()) << "the measurement the run began with is no new one";

        ++variant;
        c.write(*this, Measurement(variant));
        const std::int64_t written = m_now;
        RunUntil(watch, m_now + 3 * kPoll);
        ASSERT_TRUE(watch.Ready());
        EXPECT_EQ(watch.ReadyLines(), DataLines(251, variant));
        // Not before the file has been quiet for the settling time.
        EXPECT_GE(m_now - written, kSettle);
        watch.Taken(watch.ReadyLines());
        RunUntil(watch, m_now + 3 * kPoll);
        EXPECT_FALSE(watch.Ready()) << "taken once";
    }
}

TEST_P(MeasurementWatchTest, AFileThatIsNotThereYetIsSeenWhenItComes) {
    MeasurementWatch watch(Path());
    watch.Start(m_now);
    RunUntil(watch, m_now + 3 * kPoll);
    EXPECT_FALSE(watch.Ready());
    WriteByRename(Measurement(3));
    RunUntil(watch, m_now + 3 * kPoll);
    ASSERT_TRUE(watch.Ready());
    EXPECT_EQ(watch.ReadyLines(), DataLines(251, 3));
}

TEST_P(MeasurementWatchTest, WhatIsNoNewMeasurementIsPassedOver) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"the same lines again", Measurement(0)},
        {"the same lines with a date and comments", Measurement(0) + "2026-12-20  9:00\r\nC\r\n"},
        {"caught half written", Measurement(1, 120)},
        {"250 lines", Measurement(1, 250)},
        {"an empty line among the data",
         CrLfLines(DataLines(100, 1)) + "\r\n" + CrLfLines(DataLines(150, 1))},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteInPlace(Measurement(0));
        MeasurementWatch watch(Path());
        watch.Start(m_now);
        watch.SetTaken(DataLines(251, 0));
        WriteInPlace(c.bytes);
        RunUntil(watch, m_now + 3 * kPoll);
        EXPECT_FALSE(watch.Ready());
        // A half-written file is tried again at the next change, which completes it.
        WriteInPlace(Measurement(5));
        RunUntil(watch, m_now + 3 * kPoll);
        ASSERT_TRUE(watch.Ready());
        EXPECT_EQ(watch.ReadyLines(), DataLines(251, 5));
    }
}

TEST_P(MeasurementWatchTest, AFileStillBeingWrittenIsTakenOnlyOnceQuiet) {
    WriteInPlace(Measurement(0));
    MeasurementWatch watch(Path());
    watch.Start(m_now);
    watch.SetTaken(DataLines(251, 0));
    // Complete lines come in pieces, each write within the settling time of the last.
    WriteInPlace(Measurement(1));
    RunUntil(watch, m_now + (Polling() ? kPoll : 0) + kSettle - 100);
    EXPECT_FALSE(watch.Ready());
    WriteInPlace(Measurement(2));
    const std::int64_t lastWrite = m_now;
    RunUntil(watch, m_now + kSettle - 100);
    EXPECT_FALSE(watch.Ready()) << "the quiet time starts again at each change";
    RunUntil(watch, m_now + 3 * kPoll);
    ASSERT_TRUE(watch.Ready());
    EXPECT_EQ(watch.ReadyLines(), DataLines(251, 2));
    EXPECT_GE(m_now - lastWrite, kSettle);
}

TEST_P(MeasurementWatchTest, AChangeOutdatesAMeasurementThatWaitsToBeTaken) {
    WriteInPlace(Measurement(0));
    MeasurementWatch watch(Path());
    watch.Start(m_now);
    WriteInPlace(Measurement(1));
    RunUntil(watch, m_now + 3 * kPoll);
    ASSERT_TRUE(watch.Ready());
    // The user is busy: the driver leaves it waiting and looks again.
    EXPECT_EQ(watch.TimeoutMs(m_now), Polling() ? std::min<int>(MeasurementWatch::kRetryMs, kPoll)
                                                : MeasurementWatch::kRetryMs);
    WriteInPlace(Measurement(1, 100));
    RunUntil(watch, m_now + 3 * kPoll);
    EXPECT_FALSE(watch.Ready()) << "the file is half written now";
    WriteInPlace(Measurement(2));
    RunUntil(watch, m_now + 3 * kPoll);
    ASSERT_TRUE(watch.Ready());
    EXPECT_EQ(watch.ReadyLines(), DataLines(251, 2));
    // The import found it half written again: nothing is taken, the next change counts.
    watch.NotTaken();
    RunUntil(watch, m_now + 3 * kPoll);
    EXPECT_FALSE(watch.Ready());
}

TEST_P(MeasurementWatchTest, IdleItWaitsForTheFolderOrOnlyForThePoll) {
    WriteInPlace(Measurement(0));
    MeasurementWatch watch(Path());
    watch.Start(m_now);
    EXPECT_EQ(watch.Polling(), Polling());
    EXPECT_EQ(watch.Fd() < 0, Polling());
    RunUntil(watch, m_now + 3 * kPoll);
    EXPECT_EQ(watch.TimeoutMs(m_now), Polling() ? kPoll : -1);
}

TEST_P(MeasurementWatchTest, AFileBehindALinkIsWatchedWhereItIs) {
    // The path is a link into another folder, to a file that is there or still to come.
    for (bool there : {true, false}) {
        SCOPED_TRACE(there ? "target there" : "target still to come");
        TempFolder elsewhere;
        const std::string target = elsewhere.File("unit.csv");
        if (there) {
            ASSERT_EQ(WriteBytes(target, Measurement(0)), 1);
        }
        ::unlink(Path().c_str());
        ASSERT_EQ(::symlink(target.c_str(), Path().c_str()), 0);
        MeasurementWatch watch(Path());
        watch.Start(m_now);
        watch.SetTaken(DataLines(251, 0));
        for (int variant : {1, 2}) {
            const std::string temp = elsewhere.File("unit.tmp");
            ASSERT_EQ(WriteBytes(temp, Measurement(variant)), 1);
            Stamp(temp);
            ASSERT_EQ(::rename(temp.c_str(), target.c_str()), 0);
            RunUntil(watch, m_now + 3 * kPoll);
            ASSERT_TRUE(watch.Ready()) << variant;
            EXPECT_EQ(watch.ReadyLines(), DataLines(251, variant));
            watch.Taken(watch.ReadyLines());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Watch, MeasurementWatchTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Polling" : "Inotify";
                         });

TEST(MeasurementWatchFolder, AFolderThatGoesTurnsTheWatchToPolling) {
    TempFolder dir;
    const std::string folder = dir.File("out");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    MeasurementWatch watch(folder + "/qelt.csv");
    std::int64_t now = 5000;
    watch.Start(now);
    ASSERT_FALSE(watch.Polling());
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    watch.Step(++now);
    EXPECT_TRUE(watch.Polling());
    // The folder and the file come back: the poll sees them.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(WriteBytes(folder + "/qelt.csv", Measurement(4)), 1);
    for (int i = 0; i < 4 && !watch.Ready(); ++i) {
        now += watch.TimeoutMs(now);
        watch.Step(now);
    }
    ASSERT_TRUE(watch.Ready());
    EXPECT_EQ(watch.ReadyLines(), DataLines(251, 4));
}

TEST(MeasurementWatchSettle, TheEnvironmentMayShortenTheSettlingTime) {
    struct Case {
        const char* value;
        int ms;
    };
    const Case cases[] = {{nullptr, 500}, {"", 500},   {"20", 20},    {"0", 0},
                          {"-5", 500},    {"2x", 500}, {"99999", 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            ::setenv("QELT_WATCH_SETTLE_MS", c.value, 1);
        else
            ::unsetenv("QELT_WATCH_SETTLE_MS");
        EXPECT_EQ(WatchSettleMs(), c.ms);
    }
    ::unsetenv("QELT_WATCH_SETTLE_MS");
}

}  // namespace
