// A save that fails at any step of the file layer keeps the old file byte for byte, leaves no
// temporary file, reports the failure, and does not stand in the way of the next save.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "reliability/reliability_fixture.h"

namespace {

struct FaultRow {
    const char* name;
    FileOp op;
};

const FaultRow kFaults[] = {
    {"open", FileOp::Open}, {"write", FileOp::Write},   {"flush", FileOp::Flush},
    {"sync", FileOp::Sync}, {"rename", FileOp::Rename},
};

class SaveFaultTest : public ReliabilityTest {
protected:
    // A document holding variant 1 of the measurement, ready to save.
    std::unique_ptr<CQeltPrintDoc> LoadedDoc() {
        const std::string source = File("source.csv");
        EXPECT_EQ(WriteBytes(source, SavedDataText(1)), 1);
        auto doc = std::make_unique<CQeltPrintDoc>();
        EXPECT_EQ(doc->ImportDataFile(source), 1);
        return doc;
    }
};

TEST_F(SaveFaultTest, DataFileSurvivesEveryFailingStep) {
    auto doc = LoadedDoc();
    const std::string target = File("kept.csv");
    const std::string old = SavedDataText(0);
    for (const FaultRow& row : kFaults) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(WriteBytes(target, old), 1);
        const std::vector<std::string> before = Names();

        ClearFileFaults();
        InjectFileFault(row.op, 1);
        EXPECT_EQ(doc->SaveDataFile(target), 0);
        EXPECT_GE(FileOpCount(row.op), 1) << "the save never reached the failing step";
        ClearFileFaults();

        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_EQ(Names(), before) << "a temporary file was left behind";
        // The record names the target all the same, so the next save tries it again.
        EXPECT_EQ(doc->Current().fileName, target);

        EXPECT_EQ(doc->SaveDataFile(target), 1);
        EXPECT_EQ(ReadBytes(target), SavedDataText(1));
        EXPECT_EQ(Names(), before);
    }
}

TEST_F(SaveFaultTest, SettingsFileSurvivesEveryFailingStep) {
    CQeltPrintDoc doc;
    DisplayRecord record;
    doc.CopyCurrentRecord(record);
    record.title = "after the fault";
    record.widths[2] = 4;
    doc.TakeRecord(record);
    const std::string old =
        "Qelt Print Data V1.001\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n"
        "10\r\n/old/data.csv\r\nold title\r\n/old/\r\n";
    for (const FaultRow& row : kFaults) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(WriteBytes(IniPath(), old), 1);
        const std::vector<std::string> before = Names();

        ClearFileFaults();
        InjectFileFault(row.op, 1);
        doc.SaveSettings();
        EXPECT_GE(FileOpCount(row.op), 1) << "the save never reached the failing step";
        ClearFileFaults();
        EXPECT_EQ(ReadBytes(IniPath()), old);
        EXPECT_EQ(Names(), before) << "a temporary file was left behind";

        doc.SaveSettings();
        CQeltPrintDoc reloaded;
        EXPECT_EQ(reloaded.Current().title, "after the fault");
        EXPECT_EQ(reloaded.Current().widths[2], 4);
        EXPECT_EQ(Names(), before);
    }
}

TEST_F(SaveFaultTest, FolderThatDoesNotExistGetsNothing) {
    auto doc = LoadedDoc();
    const std::vector<std::string> before = Names();
    const std::string target = File("missing/x.csv");
    EXPECT_EQ(doc->SaveDataFile(target), 0);
    EXPECT_EQ(doc->Current().fileName, target);
    EXPECT_EQ(doc->Current().hasFileName, 1);
    EXPECT_EQ(Names(), before);
    struct stat st;
    EXPECT_NE(::stat(File("missing").c_str(), &st), 0);
}

// Root ignores permission bits, so the folder is made read-only by a bind mount in a child of
// its own mount namespace. The child reports the save's result and whether the old file is
// unchanged through its exit status.
TEST_F(SaveFaultTest, ReadOnlyFolderRefusesTheSave) {
    auto doc = LoadedDoc();
    const std::string folder = File("locked");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string target = folder + "/kept.csv";
    const std::string old = SavedDataText(0);
    ASSERT_EQ(WriteBytes(target, old), 1);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int flags = ::geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
        if (::unshare(flags) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
            ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) ||
            ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr))
            ::_exit(77);
        const int saved = doc->SaveDataFile(target);
        const bool kept = ReadBytes(target) == old;
        ::_exit(saved == 0 && kept ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace here; the open fault covers a refused file";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save was reported done or changed the old file";
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(Names(), std::vector<std::string>({"locked", "source.csv"}));
}

TEST_F(SaveFaultTest, SymbolicLinkKeepsPointingAtTheReplacedFile) {
    auto doc = LoadedDoc();
    ASSERT_EQ(::mkdir(File("real").c_str(), 0755), 0);
    const std::string real = File("real/data.csv");
    ASSERT_EQ(WriteBytes(real, SavedDataText(0)), 1);
    const std::string link = File("link.csv");
    ASSERT_EQ(::symlink("real/data.csv", link.c_str()), 0);

    EXPECT_EQ(doc->SaveDataFile(link), 1);
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(real), SavedDataText(1));
    EXPECT_EQ(Names(), std::vector<std::string>({"link.csv", "real", "source.csv"}));
}

TEST_F(SaveFaultTest, PermissionsOfAnExistingFileAreKept) {
    auto doc = LoadedDoc();
    struct Row {
        const char* name;
        mode_t mode;
    };
    const Row rows[] = {
        {"owner only", 0600}, {"group read", 0640}, {"everyone", 0666}, {"executable", 0751}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string target = File("perm.csv");
        ASSERT_EQ(WriteBytes(target, "old\r\n"), 1);
        ASSERT_EQ(::chmod(target.c_str(), row.mode), 0);
        EXPECT_EQ(doc->SaveDataFile(target), 1);
        struct stat st;
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, row.mode);

        ASSERT_EQ(WriteBytes(IniPath(), "old\r\n"), 1);
        ASSERT_EQ(::chmod(IniPath().c_str(), row.mode), 0);
        doc->SaveSettings();
        ASSERT_EQ(::stat(IniPath().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, row.mode);
        EXPECT_NE(ReadBytes(IniPath()), "old\r\n");
    }
}

}  // namespace
