/*
 * Checks reading a whole file into memory and replacing a file through a temporary one, on real
 * files in a folder made for each test. Failures that are hard to bring about on disk are injected
 * per FileOp, and counters tell how often an operation was tried. Faults and counters live outside
 * the readers and writers, so the fixture clears them around each test and the loops clear them
 * again between rows. The writer tests go through Create, Write and Commit, or stop short of
 * Commit, and then compare the target's content and the folder's names.
 */
#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        ClearFileFaults();
    }
    // A fault that a test set but did not use up would otherwise strike in whatever runs next in
    // this process.
    void TearDown() override { ClearFileFaults(); }
    TempFolder m_dir;
};

TEST_F(FileTest, ReadWholeFileTakesEveryByte) {
    // The length 7 is given because the text holds a zero byte, at which a plain C string would
    // end after "a". With the 100000 letters the file has 100007 bytes.
    const std::string bytes = std::string("a\0b\r\n\x1a\xff", 7) + std::string(100000, 'z');
    ASSERT_EQ(WriteBytes(m_dir.File("f"), bytes), 1);
    ASSERT_EQ(WriteBytes(m_dir.File("empty"), ""), 1);
    FileImage image;
    ASSERT_EQ(ReadWholeFile(m_dir.File("f"), image), 1);
    EXPECT_EQ(std::string(image.Data(), image.Size()), bytes);
    // The whole content is expected from a single counted read.
    EXPECT_EQ(FileOpCount(FileOp::Read), 1);
    ASSERT_EQ(ReadWholeFile(m_dir.File("empty"), image), 1);
    EXPECT_EQ(image.Size(), 0u);
    FileImage moved(std::move(image));
    EXPECT_EQ(image.Data(), nullptr);
    // Even an empty file has a non-null Data(), so null stands for no content held: after a failed
    // read, or in an image that was moved from.
    EXPECT_NE(moved.Data(), nullptr);
}

TEST_F(FileTest, ReadWholeFileRefusesWhatIsNoReadableFile) {
    // Opening a FIFO for reading normally waits for a writer, and none comes here. ReadWholeFile
    // has to return 0 instead of hanging.
    ASSERT_EQ(::mkfifo(m_dir.File("pipe").c_str(), 0600), 0);
    ASSERT_EQ(WriteBytes(m_dir.File("f"), "data"), 1);
    struct ReadCase {
        const char* name;
        std::string path;
        // FileOp::Count means that no fault is injected and the path alone must cause the failure.
        FileOp fault;
    };
    const ReadCase cases[] = {
        {"empty_path", "", FileOp::Count},
        {"missing", m_dir.File("missing"), FileOp::Count},
        {"folder", m_dir.Path(), FileOp::Count},
        {"pipe_without_writer", m_dir.File("pipe"), FileOp::Count},
        {"open_fails", m_dir.File("f"), FileOp::Open},
        {"read_fails", m_dir.File("f"), FileOp::Read},
        {"no_memory", m_dir.File("f"), FileOp::Alloc},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearFileFaults();
        if (c.fault != FileOp::Count)
            InjectFileFault(c.fault, 1);
        FileImage image;
        EXPECT_EQ(ReadWholeFile(c.path, image), 0);
        EXPECT_EQ(image.Data(), nullptr);
        EXPECT_EQ(image.Size(), 0u);
    }
}

TEST_F(FileTest, WriterReplacesTheTargetOnlyAtCommit) {
    struct Row {
        const char* name;
        bool unnamed;        // where the file system has unnamed temporary files
        int namesWhileOpen;  // the folder's names while the new content is written
    };
    const Row rows[] = {{"unnamed temporary file", true, 1}, {"named temporary file", false, 2}};
    const std::string target = m_dir.File("t.txt");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearFileFaults();
        // A fault for one call would be spent on the first writer. The row opens two, and both
        // have to work with a named temporary file.
        if (!row.unnamed)
            InjectLastingFileFault(FileOp::UnnamedTemp);
        ASSERT_EQ(WriteBytes(target, "old"), 1);
        // The mode is set apart from the usual defaults so that the check after Commit shows it
        // was carried over to the new file.
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        {
            // This writer leaves its scope without Commit, which must drop the new content and its
            // temporary file.
            AtomicFileWriter w;
            ASSERT_EQ(w.Create(target), 1);
            // The refused second Create leaves the open one usable, as the Write after it shows.
            EXPECT_EQ(w.Create(target), 0);  // already open
            ASSERT_EQ(w.Write("new", 3), 1);
            EXPECT_EQ(ReadBytes(target), "old");
            EXPECT_EQ(m_dir.Names().size(), static_cast<std::size_t>(row.namesWhileOpen));
        }
        EXPECT_EQ(ReadBytes(target), "old");
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"t.txt"});

        AtomicFileWriter w;
        ASSERT_EQ(w.Create(target), 1);
        EXPECT_FALSE(w.WritesInPlace());
        ASSERT_EQ(w.Write("new", 3), 1);
        ASSERT_EQ(w.Commit(), 1);
        EXPECT_EQ(w.GetError(), 0);
        EXPECT_FALSE(w.IsOpen());
        // Commit closes the writer, so a second one has nothing to put in place and returns 0.
        EXPECT_EQ(w.Commit(), 0);
        EXPECT_EQ(ReadBytes(target), "new");
        struct stat st;
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"t.txt"});
    }
}

TEST_F(FileTest, WriterFollowsASymbolicLink) {
    ASSERT_EQ(WriteBytes(m_dir.File("real.txt"), "old"), 1);
    ASSERT_EQ(::symlink("real.txt", m_dir.File("link.txt").c_str()), 0);
    AtomicFileWriter w;
    ASSERT_EQ(w.Create(m_dir.File("link.txt")), 1);
    ASSERT_EQ(w.Write("new", 3), 1);
    ASSERT_EQ(w.Commit(), 1);
    struct stat st;
    // lstat shows that the link is still a link. Renaming the new file onto link.txt itself would
    // have replaced it and left real.txt old.
    ASSERT_EQ(::lstat(m_dir.File("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(m_dir.File("real.txt")), "new");
}

TEST_F(FileTest, WriterFailuresLeaveTheTargetAndNoTemporaryFile) {
    const std::string target = m_dir.File("t.txt");
    for (FileOp op : {FileOp::Write, FileOp::Flush, FileOp::Sync, FileOp::Rename}) {
        SCOPED_TRACE(static_cast<int>(op));
        ASSERT_EQ(WriteBytes(target, "old"), 1);
        ClearFileFaults();
        InjectFileFault(op, 1);
        AtomicFileWriter w;
        ASSERT_EQ(w.Create(target), 1);
        // Only the Write fault shows here; the other three come out at Commit. A failed Write also
        // makes the later Commit return 0, so partial content never reaches the target.
        EXPECT_EQ(w.Write("new", 3), op == FileOp::Write ? 0 : 1);
        EXPECT_EQ(w.Commit(), 0);
        EXPECT_EQ(ReadBytes(target), "old");
        // The writer is still in scope, so the failed Commit itself must have removed the
        // temporary file, not the destructor.
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"t.txt"});
    }
    ASSERT_EQ(WriteBytes(m_dir.File("ro.txt"), "kept"), 1);
    // A rename needs write permission on the folder, not on the file it replaces, so it would go
    // through here. Create has to refuse the read-only target by itself.
    ASSERT_EQ(::chmod(m_dir.File("ro.txt").c_str(), 0444), 0);
    AtomicFileWriter w;
    // One writer tries all four paths, so each refusal must leave it closed.
    for (const std::string& bad :
         {std::string(), m_dir.Path(), m_dir.File("no/such"), m_dir.File("ro.txt")}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(w.Create(bad), 0);
        EXPECT_FALSE(w.IsOpen());
    }
    EXPECT_EQ(ReadBytes(m_dir.File("ro.txt")), "kept");
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"ro.txt", "t.txt"}));
}

TEST_F(FileTest, FaultsHitTheNthCallAndCountsCountAttempts) {
    const std::string target = m_dir.File("t.txt");
    // Calls are counted from 1 and the fault strikes once: "a" succeeds, "b" fails, "c" succeeds.
    // The failed attempt counts too, which makes 3.
    InjectFileFault(FileOp::Write, 2);
    AtomicFileWriter w;
    ASSERT_EQ(w.Create(target), 1);
    EXPECT_EQ(w.Write("a", 1), 1);
    EXPECT_EQ(w.Write("b", 1), 0);
    EXPECT_EQ(w.Write("c", 1), 1);
    EXPECT_EQ(FileOpCount(FileOp::Write), 3);
    EXPECT_EQ(FileOpCount(FileOp::Open), 1);
    w.Abort();
    ClearFileFaults();
    EXPECT_EQ(FileOpCount(FileOp::Write), 0);
    // The target never existed and Abort drops the temporary file, so the folder ends up empty.
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{});
}

}  // namespace
