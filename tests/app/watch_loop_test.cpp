// SPDX-License-Identifier: MIT
#include "app/watch_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "app/measurement_watch.h"
#include "document/doc_fixture.h"
#include "support/temp_folder.h"

namespace {

// The loop with real events and the real clock, a settling time of 0 and a stop pipe of its
// own. The stop comes from the test's take; a thread ends a loop that waits for ever, so a
// failure ends too.
class WatchLoopTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::pipe(m_stop), 0); }
    void TearDown() override {
        ::close(m_stop[0]);
        ::close(m_stop[1]);
    }
    void Stop() { ASSERT_EQ(::write(m_stop[1], "x", 1), 1); }
    void RunWithBackstop(MeasurementWatch& watch, const TakeMeasurement& take,
                         WatchOutputs& outputs) {
        bool ended = false;
        std::thread backstop([this, &ended] {
            for (int i = 0; i < 300 && !__atomic_load_n(&ended, __ATOMIC_SEQ_CST); ++i)
                ::usleep(100 * 1000);
            if (!__atomic_load_n(&ended, __ATOMIC_SEQ_CST))
                Stop();
        });
        RunWatchLoop(watch, m_stop[0], take, outputs);
        __atomic_store_n(&ended, true, __ATOMIC_SEQ_CST);
        backstop.join();
    }
    std::string Path() const { return m_dir.File("qelt.csv"); }

    TempFolder m_dir;
    int m_stop[2] = {-1, -1};
};

// An output that writes nothing and records that it was given.
class NoteOutput : public WatchOutput {
public:
    NoteOutput(std::vector<int>& given, int n) : m_given(given), m_n(n) {}
    int Put(std::string&) override {
        m_given.push_back(m_n);
        return 1;
    }

private:
    std::vector<int>& m_given;
    int m_n;
};

TEST_F(WatchLoopTest, AnImportThatFailsIsNotCountedAsTaken) {
    ASSERT_EQ(WriteBytes(Path(), CrLfLines(DataLines(251, 0))), 1);
    MeasurementWatch watch(Path(), 0);
    watch.StartFromWhatIsThere(MonotonicMs());
    ASSERT_EQ(WriteBytes(Path(), CrLfLines(DataLines(251, 1))), 1);
    std::vector<int> given;
    int calls = 0;
    WatchOutputs outputs;
    RunWithBackstop(
        watch,
        [&](std::vector<std::string>& taken, std::unique_ptr<WatchOutput>& output) {
            if (++calls == 1) {
                // The import found the file half written after all; the unit then writes the
                // same measurement again, whole.
                EXPECT_EQ(WriteBytes(Path(), CrLfLines(DataLines(251, 1))), 1);
                return false;
            }
            taken = DataLines(251, 1);
            output = std::make_unique<NoteOutput>(given, calls);
            Stop();
            return true;
        },
        outputs);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(given, std::vector<int>({2}));
    EXPECT_EQ(outputs.Done(), 1);
}

// Outputs that fail wait in order: the first is tried again after a wait, and none after it
// is given before it.
TEST(WatchOutputsTest, OutputsThatFailWaitInTheOrderOfTheirMeasurements) {
    struct FailingOutput : WatchOutput {
        FailingOutput(std::vector<int>& given, int n, int failures)
            : m_given(given), m_n(n), m_failures(failures) {}
        int Put(std::string& why) override {
            if (m_failures-- > 0) {
                why = "output " + std::to_string(m_n) + ": cannot be written";
                return 0;
            }
            m_given.push_back(m_n);
            return 1;
        }
        std::vector<int>& m_given;
        int m_n;
        int m_failures;
    };
    std::vector<int> given;
    WatchOutputs outputs;
    std::int64_t now = 1000;
    outputs.Add(std::make_unique<FailingOutput>(given, 1, 2), now);
    EXPECT_EQ(outputs.TimeoutMs(now), static_cast<int>(WatchOutputs::kFirstWaitMs));
    outputs.Add(std::make_unique<FailingOutput>(given, 2, 0), now);
    outputs.Add(std::make_unique<FailingOutput>(given, 3, 1), now);
    EXPECT_TRUE(given.empty()) << "none goes before the first";
    EXPECT_EQ(outputs.Waiting(), 3u);
    now += outputs.TimeoutMs(now);
    outputs.Retry(now);
    EXPECT_TRUE(given.empty());
    EXPECT_EQ(outputs.TimeoutMs(now), 2 * static_cast<int>(WatchOutputs::kFirstWaitMs))
        << "the wait doubles";
    now += outputs.TimeoutMs(now);
    outputs.Retry(now);
    EXPECT_EQ(given, std::vector<int>({1, 2}));
    EXPECT_EQ(outputs.TimeoutMs(now), static_cast<int>(WatchOutputs::kFirstWaitMs))
        << "a new failure waits from the start";
    now += outputs.TimeoutMs(now);
    outputs.Retry(now);
    EXPECT_EQ(given, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(outputs.Waiting(), 0u);
    EXPECT_EQ(outputs.Done(), 3);
    EXPECT_EQ(outputs.TimeoutMs(now), -1);
}

}  // namespace
