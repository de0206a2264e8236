// A save that fails at any step of the file layer keeps the old file byte for byte, leaves no
// temporary file, reports the failure, and does not stand in the way of the next save.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

#include "reliability/reliability_fixture.h"

namespace {

struct FaultRow {
    const char* name;
    FileOp op;
    int nth;  // the attempt of op that fails
};

const FaultRow kFaults[] = {
    {"open", FileOp::Open, 1}, {"write", FileOp::Write, 1},   {"flush", FileOp::Flush, 1},
    {"sync", FileOp::Sync, 1}, {"rename", FileOp::Rename, 1},
};

// A saved data file of 255 full lines: 65790 bytes, more than the output buffer holds, so the
// first piece goes out after line 253 and the rest at the end.
std::string FullLinesText() {
    std::string text;
    for (int i = 0; i < 255; ++i) {
        std::string line = std::to_string(100 * (i + 1)) + ",-" + std::to_string(i % 50);
        line.resize(256, ' ');
        text += line + "\r\n";
    }
    return text;
}

class SaveFaultTest : public ReliabilityTest {
protected:
    // A document holding the given saved data file, ready to save.
    std::unique_ptr<CQeltPrintDoc> LoadedDoc(const std::string& content = SavedDataText(1)) {
        const std::string source = File("source.csv");
        EXPECT_EQ(WriteBytes(source, content), 1);
        auto doc = std::make_unique<CQeltPrintDoc>();
        EXPECT_EQ(doc->ImportDataFile(source), 1);
        return doc;
    }
};

TEST_F(SaveFaultTest, DataFileSurvivesEveryFailingStep) {
    struct Content {
        const char* name;
        std::string bytes;
        std::vector<FaultRow> faults;
    };
    std::vector<FaultRow> pieces(std::begin(kFaults), std::end(kFaults));
    pieces.push_back({"write of the last piece", FileOp::Write, 2});
    const Content contents[] = {
        {"small file", SavedDataText(1), {std::begin(kFaults), std::end(kFaults)}},
        {"file of two pieces", FullLinesText(), pieces}};
    const std::string target = File("kept.csv");
    const std::string old = SavedDataText(0);
    for (const Content& content : contents) {
        auto doc = LoadedDoc(content.bytes);
        for (const FaultRow& row : content.faults) {
            SCOPED_TRACE(std::string(content.name) + ", " + row.name);
            ASSERT_EQ(WriteBytes(target, old), 1);
            const std::vector<std::string> before = Names();

            ClearFileFaults();
            InjectFileFault(row.op, row.nth);
            EXPECT_EQ(doc->SaveDataFile(target), 0);
            EXPECT_GE(FileOpCount(row.op), row.nth) << "the save never reached the failing step";
            ClearFileFaults();

            EXPECT_EQ(ReadBytes(target), old);
            EXPECT_EQ(Names(), before) << "a temporary file was left behind";
            // The record names the target all the same, so the next save tries it again.
            EXPECT_EQ(doc->Current().fileName, target);

            EXPECT_EQ(doc->SaveDataFile(target), 1);
            EXPECT_EQ(ReadBytes(target), content.bytes);
            EXPECT_EQ(Names(), before);
        }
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
        InjectFileFault(row.op, row.nth);
        doc.SaveSettings();
        EXPECT_GE(FileOpCount(row.op), row.nth) << "the save never reached the failing step";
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

// Runs body in a child with a mount namespace of its own, where it may mount over a folder.
// The child's exit status is the body's result; 77 when no namespace can be had here.
int InOwnMountNamespace(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const int flags = ::geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
        if (::unshare(flags) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
            ::_exit(77);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The names in a folder, without "." and "..".
int EntriesIn(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return -1;
    int n = 0;
    while (const struct dirent* e = ::readdir(dir))
        n += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
    ::closedir(dir);
    return n;
}

enum Outcome { kDone = 0, kSaveReported = 3, kOldChanged = 4, kTempLeft = 5, kNoMount = 77 };

// Root ignores permission bits, so the folder is made read-only by a bind mount.
TEST_F(SaveFaultTest, ReadOnlyFolderRefusesTheSave) {
    auto doc = LoadedDoc();
    const std::string folder = File("locked");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string target = folder + "/kept.csv";
    const std::string old = SavedDataText(0);
    ASSERT_EQ(WriteBytes(target, old), 1);

    const int result = InOwnMountNamespace([&] {
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) ||
            ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr))
            return kNoMount;
        if (doc->SaveDataFile(target) != 0)
            return kSaveReported;
        return ReadBytes(target) == old ? kDone : kOldChanged;
    });
    if (result == kNoMount)
        GTEST_SKIP() << "no mount namespace here; the open fault covers a refused file";
    EXPECT_EQ(result, kDone);
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(EntriesIn(folder), 1);
}

// A disk that fills up while the new file is written: the old file on it stays as it was.
TEST_F(SaveFaultTest, FullDiskRefusesTheSave) {
    auto doc = LoadedDoc();
    const std::string folder = File("small");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string target = folder + "/kept.csv";
    const std::string old = "old content\r\n";
    const int result = InOwnMountNamespace([&] {
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k"))
            return kNoMount;
        if (!WriteBytes(target, old))
            return kNoMount;
        // Fill the disk to the last byte.
        const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
        if (doc->SaveDataFile(target) != 0)
            return kSaveReported;
        if (ReadBytes(target) != old)
            return kOldChanged;
        return EntriesIn(folder) == 2 ? kDone : kTempLeft;
    });
    if (result == kNoMount)
        GTEST_SKIP() << "no mount namespace here; the write fault covers a full disk";
    EXPECT_EQ(result, kDone) << "3: the save was reported done, 4: the old file changed, "
                                "5: a temporary file was left";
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

    // The settings file behind a link, as a shared configuration often is.
    const std::string realIni = File("real/shared.ini");
    ASSERT_EQ(WriteBytes(realIni, "old\r\n"), 1);
    ASSERT_EQ(::symlink("real/shared.ini", IniPath().c_str()), 0);
    doc->SaveSettings();
    ASSERT_EQ(::lstat(IniPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(realIni).rfind("Qelt Print Data V1.001\r\n", 0), 0u);
}

TEST_F(SaveFaultTest, FolderAsTargetIsRefused) {
    auto doc = LoadedDoc();
    const std::string folder = File("a folder.csv");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(WriteBytes(folder + "/inside", "kept"), 1);
    EXPECT_EQ(doc->SaveDataFile(folder), 0);
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(ReadBytes(folder + "/inside"), "kept");
    EXPECT_EQ(Names(), std::vector<std::string>({"a folder.csv", "source.csv"}));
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
