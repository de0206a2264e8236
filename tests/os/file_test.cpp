// SPDX-License-Identifier: MIT
#include "os/file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "os/file_identity.h"
#include "support/temp_folder.h"

namespace {

// Each test gets its own fixture object and so its own TempFolder, while injected faults and
// operation counts are reached through free functions and outlive a single test. They are
// therefore cleared before and after each test, and tests that loop over rows clear them again per
// row. A typical test puts files into the folder with WriteBytes, injects a fault if it needs one,
// runs the reader or writer, then checks both the content and the list of names left in the
// folder.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without
        // a folder.
        ASSERT_FALSE(m_dir.Path().empty());
        ClearFileFaults();
    }
    // Runs even when an ASSERT has ended the body early, so a fault that was never reached can't
    // hit the next test.
    void TearDown() override { ClearFileFaults(); }
    TempFolder m_dir;
};

TEST_F(FileTest, ReadWholeFileTakesEveryByte) {
    // The length 7 is passed because a plain C string would end at the zero byte after 'a'. With
    // the filler the file has 100007 bytes, among them line ends, 0x1A and 0xFF that a text-mode
    // read might alter.
    const std::string bytes = std::string("a\0b\r\n\x1a\xff", 7) + std::string(100000, 'z');
    ASSERT_EQ(WriteBytes(m_dir.File("f"), bytes), 1);
    ASSERT_EQ(WriteBytes(m_dir.File("empty"), ""), 1);
    FileImage image;
    ASSERT_EQ(ReadWholeFile(m_dir.File("f"), image), 1);
    EXPECT_EQ(std::string(image.Data(), image.Size()), bytes);
    // One read has to do for all 100007 bytes. The count runs since SetUp, so the two WriteBytes
    // calls must not have added a read either.
    EXPECT_EQ(FileOpCount(FileOp::Read), 1);
    // The image still holds the first file here, so reading an empty file has to replace the old
    // size and not just add nothing.
    ASSERT_EQ(ReadWholeFile(m_dir.File("empty"), image), 1);
    EXPECT_EQ(image.Size(), 0u);
    // A loaded empty file still has a non-null Data(), which tells it from an image that holds
    // nothing. The move passes that pointer on and leaves null behind.
    FileImage moved(std::move(image));
    EXPECT_EQ(image.Data(), nullptr);
    EXPECT_NE(moved.Data(), nullptr);
}

TEST_F(FileTest, ReadWholeFileRefusesWhatIsNoReadableFile) {
    // Opening a FIFO for reading normally blocks until a writer comes. A reader that did so would
    // hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(m_dir.File("pipe").c_str(), 0600), 0);
    ASSERT_EQ(WriteBytes(m_dir.File("f"), "data"), 1);
    struct ReadCase {
        const char* name;
        std::string path;
        // FileOp::Count serves as "no fault" in this table.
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
    // Faults are cleared per case, because one that a case never reaches would otherwise stay
    // armed for the next. The 1 passed to InjectFileFault makes the first such call fail.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearFileFaults();
        if (c.fault != FileOp::Count)
            InjectFileFault(c.fault, 1);
        // A new image per case means that the checks show a failed read leaving an empty image
        // empty; they say nothing about one that was already filled.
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
        // An unnamed temporary file has no folder entry, so just t.txt is seen; a named one adds a
        // second name.
        int namesWhileOpen;  // the folder's names while the new content is written
    };
    const Row rows[] = {{"unnamed temporary file", true, 1}, {"named temporary file", false, 2}};
    const std::string target = m_dir.File("t.txt");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearFileFaults();
        // The fault must last, since each row creates two writers and both have to fall back to a
        // named temporary file.
        if (!row.unnamed)
            InjectLastingFileFault(FileOp::UnnamedTemp);
        ASSERT_EQ(WriteBytes(target, "old"), 1);
        // The replacement is a different file from the old one, so the mode survives only if the
        // writer carries it over. The check after Commit expects 0640 again.
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        {
            // This writer goes out of scope without Commit, so its destructor has to discard the
            // new content and the temporary file.
            AtomicFileWriter w;
            ASSERT_EQ(w.Create(target), 1);
            // The refused second Create must not disturb the open file: the Write below still
            // succeeds.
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
        // Commit closes the writer, so a second one has nothing to put in place and reports
        // failure.
        EXPECT_EQ(w.Commit(), 0);
        EXPECT_EQ(ReadBytes(target), "new");
        struct stat st;
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        // The mask drops the file type bits and keeps the permissions with the setuid, setgid and
        // sticky bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"t.txt"});
    }
}

// The name has to be checked at CreateNew and again at Commit, because another program can take it
// in between. With the first check alone, Commit would overwrite "theirs".
TEST_F(FileTest, NewFileWriterNeverReplacesAFile) {
    struct Row {
        const char* name;
        bool unnamed;
        bool comesMeanwhile;  // another file takes the name between Create and Commit
    };
    const Row rows[] = {{"unnamed temporary file, name free", true, false},
                        {"named temporary file, name free", false, false},
                        {"unnamed temporary file, name taken meanwhile", true, true},
                        {"named temporary file, name taken meanwhile", false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearFileFaults();
        if (!row.unnamed)
            InjectLastingFileFault(FileOp::UnnamedTemp);
        // The rows share one name, so the file of the row before is removed first. The result of
        // unlink is ignored because the first row has no file to remove.
        const std::string target = m_dir.File("picture.png");
        ::unlink(target.c_str());
        AtomicFileWriter w;
        ASSERT_EQ(w.CreateNew(target), 1);
        ASSERT_EQ(w.Write("new", 3), 1);
        if (row.comesMeanwhile) {
            ASSERT_EQ(WriteBytes(target, "theirs"), 1);
        }
        EXPECT_EQ(w.Commit(), row.comesMeanwhile ? 0 : 1);
        EXPECT_EQ(w.GetError(), row.comesMeanwhile ? EEXIST : 0);
        EXPECT_EQ(ReadBytes(target), row.comesMeanwhile ? "theirs" : "new");
        // Holds for a refused Commit too: the temporary file is gone while the writer itself still
        // exists.
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"picture.png"});

        // There now: refused at once, and the same writer then replaces as Create always did.
        EXPECT_EQ(w.CreateNew(target), 0);
        EXPECT_EQ(w.GetError(), EEXIST);
        // A failed CreateNew leaves the writer closed and usable, so the stored EEXIST must not
        // stop this Create.
        ASSERT_EQ(w.Create(target), 1);
        ASSERT_EQ(w.Write("again", 5), 1);
        ASSERT_EQ(w.Commit(), 1);
        EXPECT_EQ(ReadBytes(target), "again");
    }
    ClearFileFaults();
}

TEST_F(FileTest, WriterFollowsASymbolicLink) {
    ASSERT_EQ(WriteBytes(m_dir.File("real.txt"), "old"), 1);
    // The link text is relative and so resolves from the link's folder, not from the test's
    // current folder. A writer that joined it to the current folder would miss real.txt.
    ASSERT_EQ(::symlink("real.txt", m_dir.File("link.txt").c_str()), 0);
    AtomicFileWriter w;
    ASSERT_EQ(w.Create(m_dir.File("link.txt")), 1);
    ASSERT_EQ(w.Write("new", 3), 1);
    ASSERT_EQ(w.Commit(), 1);
    struct stat st;
    // lstat looks at the link itself; stat would follow it and could never report a link. Renaming
    // over the link's own path would have turned it into a regular file.
    ASSERT_EQ(::lstat(m_dir.File("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(m_dir.File("real.txt")), "new");
}

TEST_F(FileTest, WriterFailuresLeaveTheTargetAndNoTemporaryFile) {
    const std::string target = m_dir.File("t.txt");
    // A Write fault shows at Write itself, the other three only at Commit.
    for (FileOp op : {FileOp::Write, FileOp::Flush, FileOp::Sync, FileOp::Rename}) {
        SCOPED_TRACE(static_cast<int>(op));
        ASSERT_EQ(WriteBytes(target, "old"), 1);
        ClearFileFaults();
        // Injected after the old content is written, so the first call counted is one made for the
        // writer.
        InjectFileFault(op, 1);
        AtomicFileWriter w;
        ASSERT_EQ(w.Create(target), 1);
        // With the Write fault this returns 0 and Commit still has to fail, though nothing in
        // Commit is faulted: the writer must remember the error or it would install incomplete
        // content.
        EXPECT_EQ(w.Write("new", 3), op == FileOp::Write ? 0 : 1);
        EXPECT_EQ(w.Commit(), 0);
        EXPECT_EQ(ReadBytes(target), "old");
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"t.txt"});
    }
    ASSERT_EQ(WriteBytes(m_dir.File("ro.txt"), "kept"), 1);
    // Renaming needs write permission on the folder, not on the file, so a rename alone would
    // replace a read-only target. Create has to refuse it.
    ASSERT_EQ(::chmod(m_dir.File("ro.txt").c_str(), 0444), 0);
    AtomicFileWriter w;
    // One writer takes all four bad targets in turn, so each refusal must leave it ready for
    // another Create.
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
    // Counting starts at 1: "a" passes, "b" fails, "c" passes again. The failed attempt is counted
    // too, which makes 3.
    InjectFileFault(FileOp::Write, 2);
    AtomicFileWriter w;
    ASSERT_EQ(w.Create(target), 1);
    EXPECT_EQ(w.Write("a", 1), 1);
    EXPECT_EQ(w.Write("b", 1), 0);
    EXPECT_EQ(w.Write("c", 1), 1);
    EXPECT_EQ(FileOpCount(FileOp::Write), 3);
    EXPECT_EQ(FileOpCount(FileOp::Open), 1);
    // Abort drops the content without Commit. The target never existed, so the folder must end up
    // empty.
    w.Abort();
    ClearFileFaults();
    EXPECT_EQ(FileOpCount(FileOp::Write), 0);
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{});
}

TEST_F(FileTest, TemporaryNamesStayWithinTheNameLimit) {
    const std::string kanji = "\xE6\xB8\xAC";  // 3 bytes
    struct Row {
        const char* name;
        std::string file;
        long nameMax;
        std::string stem;
    };
    // The stem is a dot, the name cut to at most nameMax - 8 bytes, and a dot. For 255 that is 247
    // bytes, so the stem has 249 and leaves 6 free. For 12 it is 4, giving ".abcd."; for 4 the
    // difference is negative, yet one character is kept.
    const Row rows[] = {
        {"short name", "data.csv", 255, ".data.csv."},
        {"longest kept whole", std::string(247, 'n'), 255, "." + std::string(247, 'n') + "."},
        {"one byte too long", std::string(248, 'n'), 255, "." + std::string(247, 'n') + "."},
        {"255 bytes", std::string(255, 'n'), 255, "." + std::string(247, 'n') + "."},
        // 247 bytes would end inside the 83rd character.
        {"Japanese name",
         [&] {
             std::string f;
             // 85 characters of 3 bytes make 255 bytes, the longest name the limit allows.
             for (int i = 0; i < 85; ++i) f += kanji;
             return f;
         }(),
         255,
         [&] {
             std::string f = ".";
             // 82 characters are 246 bytes; the 247th would be the first byte of the next one, so
             // the cut moves back to the character's start.
             for (int i = 0; i < 82; ++i) f += kanji;
             return f + ".";
         }()},
        {"smaller name limit", "abcdefghij", 12, ".abcd."},
        {"tiny name limit", "abcdefghij", 4, ".a."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TemporaryNameStem(row.file, row.nameMax), row.stem);
    }
}

// A hard-linked file is written in place: both names see the new content, and until Commit
// neither sees a change; a writer dropped before Commit leaves it untouched.
TEST_F(FileTest, HardLinkedFileIsWrittenInPlace) {
    const std::string target = m_dir.File("t.txt");
    ASSERT_EQ(WriteBytes(target, "old content"), 1);
    // Renaming a new file over t.txt would leave second.txt with the old content and break the
    // link between them.
    ASSERT_EQ(::link(target.c_str(), m_dir.File("second.txt").c_str()), 0);
    {
        AtomicFileWriter w;
        ASSERT_EQ(w.Create(target), 1);
        EXPECT_TRUE(w.WritesInPlace());
        ASSERT_EQ(w.Write("dropped", 7), 1);
    }
    EXPECT_EQ(ReadBytes(target), "old content");
    AtomicFileWriter w;
    ASSERT_EQ(w.Create(target), 1);
    // Shorter than the old content on purpose: if Commit overwrote without shortening the file, it
    // would read "new content".
    ASSERT_EQ(w.Write("new", 3), 1);
    EXPECT_EQ(ReadBytes(target), "old content");
    ASSERT_EQ(w.Commit(), 1);
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(ReadBytes(m_dir.File("second.txt")), "new");
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"second.txt", "t.txt"}));
}

// A new file gets the mode the user's umask gives new files; a replaced one keeps its own, a
// private one staying private all through the save. Both kinds of temporary file.
TEST_F(FileTest, SavedFilesHaveTheModeOfNewFilesOrKeepTheirOwn) {
    // The umask belongs to the whole process, so it is put back at the end. A new file gets 0666
    // without the bits of 027, which is 0640.
    const mode_t umaskBefore = ::umask(027);
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
        ClearFileFaults();
        if (named)
            InjectLastingFileFault(FileOp::UnnamedTemp);
        struct Row {
            const char* name;
            int oldMode;  // -1: no file yet
            mode_t expected;
        };
        // The 0664 row shows that a kept mode isn't filtered by the umask, which would turn it
        // into 0640.
        const Row rows[] = {
            {"new", -1, 0640},
            {"private", 0600, 0600},
            {"shared", 0664, 0664},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            // The suffix separates the two passes. Without it the second pass would find the "new"
            // file of the first and no longer test a file that doesn't exist.
            const std::string target = m_dir.File(std::string(row.name) + (named ? ".n" : ".u"));
            if (row.oldMode >= 0) {
                ASSERT_EQ(WriteBytes(target, "old"), 1);
                ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(row.oldMode)), 0);
            }
            AtomicFileWriter w;
            ASSERT_EQ(w.Create(target), 1);
            ASSERT_EQ(w.Write("new", 3), 1);
            ASSERT_EQ(w.Commit(), 1);
            struct stat st;
            ASSERT_EQ(::stat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, row.expected);
            EXPECT_EQ(ReadBytes(target), "new");
        }
    }
    ::umask(umaskBefore);
}

// A signal handler gets just the signal number, so the count has to be a global.
int g_handled = 0;
void CountSignal(int) {
    ++g_handled;
}

// A program that handles a terminating signal itself goes on after it, so its handler runs and
// the save goes on too; one that ignores it ignores it. Afterwards the handler is its own again.
TEST_F(FileTest, OwnSignalHandlersArePassedOnDuringASave) {
    const std::string target = m_dir.File("t.txt");
    ASSERT_EQ(WriteBytes(target, "old"), 1);
    InjectLastingFileFault(FileOp::UnnamedTemp);  // a name that the signal could remove
    struct sigaction own = {}, ignore = {}, before[2];
    own.sa_handler = CountSignal;
    ignore.sa_handler = SIG_IGN;
    // Both dispositions are set before Create, so they are already in place when the save begins,
    // and the old ones are kept to be restored at the end.
    ASSERT_EQ(::sigaction(SIGTERM, &own, &before[0]), 0);
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before[1]), 0);
    // Reset because the test can run more than once in a process, as with GoogleTest's repeat
    // option.
    g_handled = 0;
    AtomicFileWriter w;
    ASSERT_EQ(w.Create(target), 1);
    ASSERT_EQ(w.Write("new", 3), 1);
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    // raise returns only after the handler has run, so the count is already settled: one for
    // SIGTERM, none for the ignored SIGHUP.
    EXPECT_EQ(g_handled, 1);
    EXPECT_EQ(m_dir.Names().size(), 2u);  // the temporary file is still there
    ASSERT_EQ(w.Commit(), 1);
    EXPECT_EQ(ReadBytes(target), "new");
    struct sigaction now;
    // With a null new action, sigaction only reports the current one.
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, CountSignal);
    ::sigaction(SIGTERM, &before[0], nullptr);
    ::sigaction(SIGHUP, &before[1], nullptr);
}

// A name relative to the current folder, as a user types it on the command line: a link that
// points to a file still to come is that file, and is followed from the link's own folder.
TEST_F(FileTest, SameFileThroughARelativeLinkInTheCurrentFolder) {
    // With a null buffer getcwd allocates the string, which is freed at the end. The folder is
    // restored there because it belongs to the process, and later tests would otherwise start in
    // this one.
    char* before = ::getcwd(nullptr, 0);
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(::chdir(m_dir.Path().c_str()), 0);
    ASSERT_EQ(::symlink("target.csv", "out.csv"), 0);
    ASSERT_EQ(::symlink("elsewhere.csv", "other.csv"), 0);
    // Joining the folder "." and the link text without a slash would give exactly this name, so
    // the file catches such a mistake.
    ASSERT_EQ(WriteBytes(".elsewhere.csv", "a file of another name"), 1);
    ASSERT_EQ(WriteBytes("a.csv", "a"), 1);
    ASSERT_EQ(WriteBytes("b.csv", "b"), 1);
    ASSERT_EQ(::link("a.csv", "hard.csv"), 0);
    struct Row {
        const char* name;
        std::string a, b;
        bool same;
    };
    // A name in a missing folder and an empty name can't be identified, so they don't even equal
    // themselves. A missing file in an existing folder can be: out.csv and target.csv match before
    // either leads to a file.
    const Row rows[] = {
        {"dangling link and its target", "out.csv", "target.csv", true},
        {"the target by its full path", "out.csv", m_dir.File("target.csv"), true},
        {"the link by another spelling", "./out.csv", "target.csv", true},
        {"a link to another name", "other.csv", "target.csv", false},
        {"a dot-file of the target's name", "other.csv", ".elsewhere.csv", false},
        {"a file and a hard link to it", "a.csv", "hard.csv", true},
        {"a file by two spellings", "a.csv", m_dir.File("./a.csv"), true},
        {"two files", "a.csv", "b.csv", false},
        {"a file and a name still to come", "a.csv", "target.csv", false},
        {"a name in a folder that does not exist", "none/x.csv", "none/x.csv", false},
        {"no name", "", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsSameFile(row.a, row.b), row.same);
        EXPECT_EQ(IsSameFile(row.b, row.a), row.same);
        // Worked out once, the identities find each other in a set just as the pair compares.
        std::set<FileIdentity> known;
        const FileIdentity a = FileIdentityOf(row.a);
        // An unknown identity stays out of the set, so the last two rows find nothing, in line
        // with IsSameFile returning false for them.
        if (a.known)
            known.insert(a);
        EXPECT_EQ(known.count(FileIdentityOf(row.b)), row.same ? 1u : 0u);
    }
    ASSERT_EQ(::chdir(before), 0);
    std::free(before);
}

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const struct dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A folder on the way swapped for a link to another folder after the writer judged the links
// of the path: before the writer opened anything the write is refused, later it lands in the
// folder that was judged; the other folder is never written, and no temporary file is left.
TEST_F(FileTest, FolderSwappedForALinkAfterTheCheckIsNotFollowed) {
    struct Row {
        const char* name;
        WriteMoment moment;
        bool replacing;    // notes.csv is there already
        bool unnamedTemp;  // the temporary file has no name until the rename
        bool written;
    };
    const Row rows[] = {
        {"swapped before the folder is opened, new file", WriteMoment::AfterCheck, false, true,
         false},
        {"swapped before the folder is opened, replacement", WriteMoment::AfterCheck, true, true,
         false},
        {"swapped before the rename, unnamed temporary file", WriteMoment::BeforeRename, true, true,
         true},
        {"swapped before the rename, named temporary file", WriteMoment::BeforeRename, true, false,
         true},
        {"swapped before the rename, new file", WriteMoment::BeforeRename, false, false, true},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearFileFaults();
        const std::string base = m_dir.File("swap" + std::to_string(n++)) + "/";
        for (const char* folder : {"", "dir", "victim"})
            ASSERT_EQ(::mkdir((base + folder).c_str(), 0755), 0);
        ASSERT_EQ(WriteBytes(base + "victim/notes.csv", "victim's"), 1);
        if (row.replacing) {
            ASSERT_EQ(WriteBytes(base + "dir/notes.csv", "old"), 1);
        }
        if (!row.unnamedTemp)
            InjectLastingFileFault(FileOp::UnnamedTemp);
        SetWriteHook(row.moment, [&base] {
            ASSERT_EQ(::rename((base + "dir").c_str(), (base + "judged").c_str()), 0);
            ASSERT_EQ(::symlink("victim", (base + "dir").c_str()), 0);
        });

        AtomicFileWriter w;
        const int created = w.Create(base + "dir/notes.csv");
        const int committed = created && w.Write("new", 3) && w.Commit();
        EXPECT_EQ(committed, row.written ? 1 : 0);
        if (!row.written) {
            EXPECT_NE(w.GetError(), 0);
        }
        EXPECT_EQ(ReadBytes(base + "victim/notes.csv"), "victim's");
        EXPECT_EQ(NamesIn(base + "victim"), std::vector<std::string>{"notes.csv"});
        const bool there = row.written || row.replacing;
        EXPECT_EQ(NamesIn(base + "judged"),
                  there ? std::vector<std::string>{"notes.csv"} : std::vector<std::string>{});
        if (there) {
            EXPECT_EQ(ReadBytes(base + "judged/notes.csv"), row.written ? "new" : "old");
        }
    }
    ClearFileFaults();
}

// A name that ends in '/' names a folder: no file is made for it, whether the name is new, a
// file's, or a link's to a file still to come.
TEST_F(FileTest, NameEndingInASlashMakesNoFile) {
    ASSERT_EQ(WriteBytes(m_dir.File("old.csv"), "old"), 1);
    ASSERT_EQ(::symlink("later.csv", m_dir.File("link.csv").c_str()), 0);
    const std::vector<std::string> before = NamesIn(m_dir.Path());
    struct Row {
        const char* name;
        const char* path;
        int error;
    };
    const Row rows[] = {
        {"a new name", "new.csv/", EISDIR},
        {"a file's name", "old.csv/", ENOTDIR},
        {"a link to a file still to come", "link.csv/", EISDIR},
        {"a new name in a folder that is not there", "none/new.csv/", EISDIR},
    };
    for (const Row& row : rows) {
        for (bool createNew : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (createNew ? ", CreateNew" : ", Create"));
            AtomicFileWriter w;
            const std::string path = m_dir.File(row.path);
            EXPECT_EQ(createNew ? w.CreateNew(path) : w.Create(path), 0);
            EXPECT_EQ(w.GetError(), row.error);
            EXPECT_EQ(w.Write("x", 1), 0);
            EXPECT_EQ(w.Commit(), 0);
            EXPECT_EQ(NamesIn(m_dir.Path()), before);
            EXPECT_EQ(ReadBytes(m_dir.File("old.csv")), "old");
        }
    }
}

}  // namespace

namespace {

// A run of many files writes each without waiting for the disk and makes them durable together
// at its end: a deferred writer never syncs, yet the name still holds the old content or the
// whole new one; the one sync of the file system at the end tells its failure.
TEST_F(FileTest, DeferredSyncWritesWithoutASyncAndTheEndsSyncTellsItsFailure) {
    struct Row {
        const char* name;
        bool deferred;
        const char* old;  // nullptr: a new file
        bool linked;      // a second name: written in place
        int syncs;
    };
    const Row rows[] = {
        {"new file", false, nullptr, false, 1},
        {"new file, deferred", true, nullptr, false, 0},
        {"replaced, deferred", true, "old", false, 0},
        {"in place", false, "old", true, 1},
        {"in place, deferred", true, "old", true, 0},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string target = m_dir.File("picture" + std::to_string(n++) + ".png");
        if (row.old) {
            ASSERT_EQ(WriteBytes(target, row.old), 1);
        }
        if (row.linked) {
            ASSERT_EQ(::link(target.c_str(), (target + ".second").c_str()), 0);
        }
        ClearFileFaults();
        AtomicFileWriter w;
        w.DeferSync(row.deferred);
        ASSERT_EQ(w.Create(target), 1);
        ASSERT_EQ(w.Write("new", 3), 1);
        EXPECT_EQ(ReadBytes(target), row.old ? row.old : "");
        ASSERT_EQ(w.Commit(), 1);
        EXPECT_EQ(FileOpCount(FileOp::Sync), row.syncs);
        EXPECT_EQ(ReadBytes(target), "new");
    }
    const std::vector<std::string> written = m_dir.Names();
    EXPECT_EQ(SyncFileSystemOf(m_dir.File("picture1.png")), 0);
    InjectFileFault(FileOp::Sync, 1);
    EXPECT_EQ(SyncFileSystemOf(m_dir.File("picture1.png")), EIO);
    EXPECT_EQ(SyncFileSystemOf(m_dir.File("missing.png")), ENOENT);
    EXPECT_EQ(m_dir.Names(), written) << "no temporary file is left";
}

}  // namespace
