// SPDX-License-Identifier: MIT
#include "app/measurement_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "os/file_watch.h"
#include "support/scoped_env.h"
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
    // unit come seconds apart, and a poll tells them apart by their stamp. Both times are set,
    // as `touch` and `cp -p` set them: the folder's event is then a change of attributes, where
    // the modification time alone would be told as a write.
    void Stamp(const std::string& path) {
        const std::time_t at = 1700000000 + ++m_writes;
        const struct timespec times[2] = {{at, 0}, {at, 0}};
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
        if (Polling()) {
            // Not before the file has been quiet for the settling time.
            EXPECT_GE(m_now - written, kSettle);
        } else {
            // The writer closed the file or renamed it into place: no wait.
            EXPECT_EQ(m_now, written);
        }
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
    // Complete lines come in pieces, each write within the settling time of the last, from a
    // writer that keeps the file open: nothing says when it is done.
    const int fd = ::open(Path().c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto write = [&](const std::string& bytes) {
        ASSERT_EQ(::ftruncate(fd, 0), 0);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        Stamp(Path());
    };
    write(Measurement(1));
    RunUntil(watch, m_now + (Polling() ? kPoll : 0) + kSettle - 100);
    EXPECT_FALSE(watch.Ready());
    write(Measurement(2));
    const std::int64_t lastWrite = m_now;
    RunUntil(watch, m_now + kSettle - 100);
    EXPECT_FALSE(watch.Ready()) << "the quiet time starts again at each change";
    RunUntil(watch, m_now + 3 * kPoll);
    ASSERT_TRUE(watch.Ready());
    EXPECT_EQ(watch.ReadyLines(), DataLines(251, 2));
    EXPECT_GE(m_now - lastWrite, kSettle);
    ::close(fd);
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

TEST_P(MeasurementWatchTest, AWriterThatKeepsTheFileOpenIsSeenOnceTheFileIsQuiet) {
    WriteInPlace(Measurement(0));
    MeasurementWatch watch(Path());
    watch.Start(m_now);
    watch.SetTaken(DataLines(251, 0));
    // Truncates and writes, and never closes: no event says that the writer is done.
    const int fd = ::open(Path().c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (int variant : {1, 2}) {
        SCOPED_TRACE(variant);
        const std::string bytes = Measurement(variant);
        ASSERT_EQ(::ftruncate(fd, 0), 0);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        // The poll tells the writes apart by their times; the folder's events need no help.
        if (Polling())
            Stamp(Path());
        const std::int64_t written = m_now;
        RunUntil(watch, m_now + 3 * kPoll);
        ASSERT_TRUE(watch.Ready());
        EXPECT_EQ(watch.ReadyLines(), DataLines(251, variant));
        EXPECT_GE(m_now - written, kSettle);
        watch.Taken(watch.ReadyLines());
    }
    ::close(fd);
}

TEST_P(MeasurementWatchTest, ALinkPointedAtAnotherFolderIsFollowedThere) {
    TempFolder first, second;
    ASSERT_EQ(WriteBytes(first.File("unit.csv"), Measurement(0)), 1);
    ASSERT_EQ(WriteBytes(second.File("unit.csv"), Measurement(1)), 1);
    ASSERT_EQ(::symlink(first.File("unit.csv").c_str(), Path().c_str()), 0);
    MeasurementWatch watch(Path());
    watch.StartFromWhatIsThere(m_now);
    // Pointed elsewhere as `ln -sf` does it: a new link renamed over the old one.
    const std::string temp = m_dir.File(".link.tmp");
    ASSERT_EQ(::symlink(second.File("unit.csv").c_str(), temp.c_str()), 0);
    ASSERT_EQ(::rename(temp.c_str(), Path().c_str()), 0);
    RunUntil(watch, m_now + 3 * kPoll);
    ASSERT_TRUE(watch.Ready());
    EXPECT_EQ(watch.ReadyLines(), DataLines(251, 1));
    watch.Taken(watch.ReadyLines());
    // The unit writes in the new folder now; the old one no longer counts.
    const std::string next = second.File("unit.tmp");
    ASSERT_EQ(WriteBytes(next, Measurement(2)), 1);
    Stamp(next);
    ASSERT_EQ(::rename(next.c_str(), second.File("unit.csv").c_str()), 0);
    RunUntil(watch, m_now + 3 * kPoll);
    ASSERT_TRUE(watch.Ready());
    EXPECT_EQ(watch.ReadyLines(), DataLines(251, 2));
    watch.Taken(watch.ReadyLines());
    ASSERT_EQ(WriteBytes(first.File("unit.csv"), Measurement(3)), 1);
    RunUntil(watch, m_now + 3 * kPoll);
    EXPECT_FALSE(watch.Ready());
}

// The program runs in a folder of its own; the link's text is relative to the link's folder,
// and the file it names is still to come.
TEST_P(MeasurementWatchTest, ARelativeLinkToAFileStillToComeIsFollowedFromAnyFolder) {
    TempFolder elsewhere, workingFolder;
    // Deeper than the link's folder, so that the link's text read from here names nothing.
    const std::string deeper = workingFolder.File("a/b");
    ASSERT_EQ(::mkdir(workingFolder.File("a").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(deeper.c_str(), 0700), 0);
    const std::string folderName = elsewhere.Path().substr(0, elsewhere.Path().size() - 1);
    const std::string relative = "../" + folderName.substr(folderName.rfind('/') + 1) + "/unit.csv";
    ASSERT_EQ(::symlink(relative.c_str(), Path().c_str()), 0);
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(deeper.c_str()), 0);
    MeasurementWatch watch(Path());
    watch.Start(m_now);
    RunUntil(watch, m_now + 3 * kPoll);
    EXPECT_FALSE(watch.Ready());
    const std::string temp = elsewhere.File("unit.tmp");
    ASSERT_EQ(WriteBytes(temp, Measurement(4)), 1);
    Stamp(temp);
    ASSERT_EQ(::rename(temp.c_str(), elsewhere.File("unit.csv").c_str()), 0);
    RunUntil(watch, m_now + 3 * kPoll);
    const bool ready = watch.Ready();
    const std::vector<std::string> lines = watch.ReadyLines();
    ASSERT_EQ(::chdir(here), 0);
    ASSERT_TRUE(ready);
    EXPECT_EQ(lines, DataLines(251, 4));
}

// The stamp's times may not move: a file system of whole seconds, `cp -p` writing in place and
// setting the old time again, `rsync -t` renaming a copy of the same size and time into place.
TEST_P(MeasurementWatchTest, RewritesOfTheSameSizeAndTimeAreSeen) {
    const std::string base = Measurement(0);
    // Variant k: the same size, the first line's last digit changed.
    const auto sameSize = [&base](int k) {
        std::string bytes = base;
        char& digit = bytes[bytes.find("\r\n") - 1];
        digit = static_cast<char>('0' + (digit - '0' + k) % 10);
        return bytes;
    };
    const auto linesOf = [](const std::string& bytes) {
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos;
             at = end + 2)
            lines.push_back(bytes.substr(at, end - at));
        return lines;
    };
    // Every write gets the same modification time; the change time, which no writer sets,
    // moves with the next tick of the file system's clock.
    const struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    const auto keepTime = [&times](const std::string& path, const FileStamp& before) {
        for (;;) {
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
            if (StampOf(path).ctimeNs != before.ctimeNs)
                return;
            ::usleep(1000);
        }
    };
    ASSERT_EQ(WriteBytes(Path(), base), 1);
    keepTime(Path(), FileStamp());
    MeasurementWatch watch(Path());
    watch.StartFromWhatIsThere(m_now);
    struct Case {
        const char* name;
        bool byRename;
    };
    const Case cases[] = {{"in place, as cp -p", false}, {"by rename, as rsync -t", true}};
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = sameSize(++k);
        const FileStamp before = StampOf(Path());
        if (c.byRename) {
            const std::string temp = m_dir.File(".unit.tmp");
            ASSERT_EQ(WriteBytes(temp, bytes), 1);
            keepTime(temp, before);
            ASSERT_EQ(::rename(temp.c_str(), Path().c_str()), 0);
        } else {
            // Truly in place, as cp opens its target: the same file, truncated and written.
            const int fd = ::open(Path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            ASSERT_EQ(::close(fd), 0);
            keepTime(Path(), before);
            ASSERT_EQ(StampOf(Path()).inode, before.inode);
        }
        ASSERT_EQ(StampOf(Path()).size, before.size);
        ASSERT_EQ(StampOf(Path()).mtimeNs, before.mtimeNs);
        RunUntil(watch, m_now + 3 * kPoll);
        ASSERT_TRUE(watch.Ready());
        EXPECT_EQ(watch.ReadyLines(), linesOf(bytes));
        watch.Taken(watch.ReadyLines());
    }
}

TEST_P(MeasurementWatchTest, TheMeasurementThereAtTheStartIsNoNewOneRewrittenOrTouched) {
    WriteInPlace(Measurement(0));
    MeasurementWatch watch(Path());
    watch.StartFromWhatIsThere(m_now);
    struct Case {
        const char* name;
        std::function<void(MeasurementWatchTest&)> change;
    };
    const Case cases[] = {
        {"rewritten in place", [](MeasurementWatchTest& t) { t.WriteInPlace(Measurement(0)); }},
        {"rewritten by rename", [](MeasurementWatchTest& t) { t.WriteByRename(Measurement(0)); }},
        {"touched", [](MeasurementWatchTest& t) { t.Stamp(t.Path()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*this);
        RunUntil(watch, m_now + 3 * kPoll);
        EXPECT_FALSE(watch.Ready());
    }
    WriteInPlace(Measurement(1));
    RunUntil(watch, m_now + 3 * kPoll);
    ASSERT_TRUE(watch.Ready());
    EXPECT_EQ(watch.ReadyLines(), DataLines(251, 1));
}

TEST_P(MeasurementWatchTest, ASettledFileThatDoesNotImportIsRefusedOnceWithTheReason) {
    WriteInPlace(Measurement(0));
    MeasurementWatch watch(Path());
    watch.StartFromWhatIsThere(m_now);
    WriteInPlace(Measurement(1, 120));
    RunUntil(watch, m_now + 3 * kPoll);
    EXPECT_FALSE(watch.Ready());
    EXPECT_EQ(watch.TakeRefusal(), "data line 121 is missing or empty");
    EXPECT_EQ(watch.TakeRefusal(), "");
    RunUntil(watch, m_now + 3 * kPoll);
    EXPECT_EQ(watch.TakeRefusal(), "") << "once for each settled state";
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

TEST(MeasurementWatchPoll, TheEnvironmentAsksForThePollWithOne) {
    TempFolder dir;
    struct Case {
        const char* value;
        bool polling;
    };
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        const ScopedEnv poll("QELT_WATCH_POLL", c.value);
        FileChangeSource source;
        source.Open(dir.File("qelt.csv"));
        EXPECT_EQ(source.Polling(), c.polling);
    }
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
