// SPDX-License-Identifier: MIT
// While the measurement unit rewrites its output file with plain writes, line by line, an
// import reads either all 251 lines of one version or fails as an incomplete file does.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "reliability/reliability_fixture.h"

namespace {

class RaceTest : public ReliabilityTest {};

enum class Writing { kRewrite, kAppend };

void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            ::_exit(4);
        done += static_cast<std::size_t>(n);
    }
}

// Writes the two versions by turns, each as the unit would: the file emptied, then one write per
// line; appending opens the file again for every line.
[[noreturn]] void WriteByTurns(const std::string& target, Writing how) {
    const std::string versions[2] = {MeasurementText(0), MeasurementText(1)};
    for (int turn = 0;; ++turn) {
        const std::string& text = versions[turn % 2];
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            ::_exit(5);
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start) + 1;
            if (how == Writing::kAppend) {
                ::close(fd);
                fd = ::open(target.c_str(), O_WRONLY | O_APPEND);
                if (fd < 0)
                    ::_exit(6);
            }
            WriteAll(fd, text.substr(start, end - start));
            start = end;
        }
        ::close(fd);
        ::usleep(200);
    }
}

bool HoldsVersion(const CQeltPrintDoc& doc, int variant) {
    for (int i = 0; i < CQeltPrintDoc::kPointCount; ++i) {
        if (doc.GetFreq(i) != MeasuredFreq(i, variant) ||
            doc.GetLevel(i) != MeasuredLevel(i, variant))
            return false;
    }
    return true;
}

TEST_F(RaceTest, ImportSeesOneWholeVersionOrFails) {
    struct Row {
        const char* name;
        Writing how;
    };
    const Row rows[] = {{"rewritten", Writing::kRewrite}, {"appended", Writing::kAppend}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string target = File("qelt_data.csv");
        ASSERT_EQ(WriteBytes(target, MeasurementText(0)), 1);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            WriteByTurns(target, row.how);
        ChildGuard guard(child);

        int whole = 0, failed = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        CQeltPrintDoc doc;
        while ((whole < 50 || failed < 50) && std::chrono::steady_clock::now() < deadline) {
            if (doc.ImportDataFile(target) == 1) {
                ++whole;
                ASSERT_EQ(doc.IsDataValid(), 1);
                ASSERT_TRUE(HoldsVersion(doc, 0) || HoldsVersion(doc, 1))
                    << "an import mixed two versions";
            } else {
                ++failed;
                ASSERT_EQ(doc.IsDataValid(), 0);
                ASSERT_LT(doc.GetPointCount(), CQeltPrintDoc::kPointCount);
            }
        }
        const int status = guard.KillAndReap();
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        // Both outcomes turned up, so the reads did overlap the writes.
        EXPECT_GT(whole, 0);
        EXPECT_GT(failed, 0);
    }
}

}  // namespace
