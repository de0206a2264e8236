// SPDX-License-Identifier: MIT
// A save that fails at any step of the file layer keeps the old file byte for byte, leaves no
// temporary file, reports the failure, and does not stand in the way of the next save.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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
    // The settings of a program that keeps them beside it.
    ASSERT_EQ(WriteBytes(IniPath(), ""), 1);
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

// A disk that fills up while the new file is written: the old file on it stays as it was, also
// when it is written in place (a hard-linked file), since the space is claimed before any byte.
TEST_F(SaveFaultTest, FullDiskRefusesTheSave) {
    // More pages than the old file holds, so that written in place it needs new space as well.
    auto doc = LoadedDoc(FullLinesText());
    struct Row {
        const char* name;
        bool hardLinked;
    };
    const Row rows[] = {{"replaced file", false}, {"hard-linked file, written in place", true}};
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = File("small" + std::to_string(n++));
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        const std::string target = folder + "/kept.csv";
        const std::string old = "old content\r\n";
        const int result = InOwnMountNamespace([&] {
            if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k"))
                return kNoMount;
            if (!WriteBytes(target, old))
                return kNoMount;
            if (row.hardLinked && ::link(target.c_str(), (folder + "/second").c_str()) != 0)
                return kNoMount;
            // Fill the disk to the last byte.
            const int fd =
                ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            const std::string block(4096, 'x');
            while (::write(fd, block.data(), block.size()) > 0) {
            }
            while (::write(fd, block.data(), 1) > 0) {
            }
            ::close(fd);
            if (doc->SaveDataFile(target) != 0)
                return kSaveReported;
            if (ReadBytes(target) != old ||
                (row.hardLinked && ReadBytes(folder + "/second") != old))
                return kOldChanged;
            return EntriesIn(folder) == (row.hardLinked ? 3 : 2) ? kDone : kTempLeft;
        });
        if (result == kNoMount)
            GTEST_SKIP() << "no mount namespace here; the write fault covers a full disk";
        EXPECT_EQ(result, kDone) << "3: the save was reported done, 4: the old file changed, "
                                    "5: a temporary file was left";
    }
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
    CQeltPrintDoc settings;  // made once the settings file is there, so it is the one used
    settings.SaveSettings();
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
        CQeltPrintDoc settings;  // made once the settings file is there, so it is the one used
        settings.m_saveSettingsOnClose = 0;
        settings.SaveSettings();
        ASSERT_EQ(::stat(IniPath().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, row.mode);
        EXPECT_NE(ReadBytes(IniPath()), "old\r\n");
    }
}

// Links as the kernel's protected_symlinks rule lets them be followed: in a sticky,
// world-writable folder only the user's own links and those of the folder's owner; chains to
// their end, loops never. A refused save changes nothing and says why.
TEST_F(SaveFaultTest, LinksAreFollowedAsTheKernelWould) {
    auto doc = LoadedDoc();
    const uid_t me = ::geteuid();
    struct Link {
        const char* name;  // in the shared folder
        const char* to;
        uid_t owner;
    };
    struct Row {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        std::vector<Link> links;  // the first is the one saved to
        const char* written;      // the file in the victim's folder that gets the data, or none
        int error;                // the refusal's reason
    };
    const Row rows[] = {
        {"own link in a sticky folder",
         01777,
         me,
         {{"a", "../victim/notes.csv", me}},
         "notes.csv",
         0},
        {"another user's link in a sticky folder",
         01777,
         me,
         {{"a", "../victim/notes.csv", kAlice}},
         nullptr,
         EACCES},
        {"another user's dangling link in a sticky folder",
         01777,
         me,
         {{"a", "../victim/new.csv", kAlice}},
         nullptr,
         EACCES},
        {"the folder owner's link in a sticky folder",
         01777,
         kAlice,
         {{"a", "../victim/notes.csv", kAlice}},
         "notes.csv",
         0},
        {"another user's link in a folder that is not sticky",
         0777,
         me,
         {{"a", "../victim/notes.csv", kAlice}},
         "notes.csv",
         0},
        {"another user's link in a sticky folder only its owner writes",
         01755,
         me,
         {{"a", "../victim/notes.csv", kAlice}},
         "notes.csv",
         0},
        {"chain to a file that does not exist yet",
         01777,
         me,
         {{"a", "b", me}, {"b", "../victim/c.csv", me}},
         "c.csv",
         0},
        {"own link to another user's planted link",
         01777,
         me,
         {{"a", "b", me}, {"b", "../victim/notes.csv", kAlice}},
         nullptr,
         EACCES},
        {"loop", 01777, me, {{"a", "b", me}, {"b", "a", me}}, nullptr, ELOOP},
        {"link to itself", 0755, me, {{"a", "a", me}}, nullptr, ELOOP},
    };
    const std::string old = SavedDataText(0);
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool foreign = row.folderOwner != me;
        for (const Link& link : row.links) foreign = foreign || link.owner != me;
        if (foreign && me != 0) {
            std::printf("skipped without root: %s\n", row.name);
            continue;
        }
        const std::string base = File("row" + std::to_string(n++));
        const std::string shared = base + "/shared", victim = base + "/victim";
        ASSERT_EQ(::mkdir(base.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(victim.c_str(), 0755), 0);
        ASSERT_EQ(WriteBytes(victim + "/notes.csv", old), 1);
        for (const Link& link : row.links) {
            const std::string at = shared + "/" + link.name;
            ASSERT_EQ(::symlink(link.to, at.c_str()), 0);
            if (link.owner != me) {
                ASSERT_EQ(::lchown(at.c_str(), link.owner, link.owner), 0);
            }
        }
        ASSERT_EQ(::chmod(shared.c_str(), row.folderMode), 0);
        if (row.folderOwner != me) {
            ASSERT_EQ(::chown(shared.c_str(), row.folderOwner, row.folderOwner), 0);
        }
        const int sharedBefore = EntriesIn(shared), victimBefore = EntriesIn(victim);

        const int saved = doc->SaveDataFile(shared + "/" + row.links[0].name);
        EXPECT_EQ(saved, row.written ? 1 : 0);
        EXPECT_EQ(doc->GetSaveError(), row.error);
        EXPECT_EQ(ReadBytes(victim + "/notes.csv"),
                  row.written && std::string(row.written) == "notes.csv" ? SavedDataText(1) : old);
        if (row.written) {
            EXPECT_EQ(ReadBytes(victim + "/" + row.written), SavedDataText(1));
        }
        EXPECT_EQ(EntriesIn(shared), sharedBefore);
        const bool created = saved && std::string(row.written) != "notes.csv";
        EXPECT_EQ(EntriesIn(victim), victimBefore + (created ? 1 : 0));
        for (const Link& link : row.links) {
            struct stat st;
            ASSERT_EQ(::lstat((shared + "/" + link.name).c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << link.name;
        }
    }
}

// The same rule for a link that stands for a folder of the path, wherever it stands: the
// first folder, one in the middle, the last one, or a folder named inside another link's text.
// The shared folders are sticky, world-writable and Alice's; the user's own links and Alice's
// are followed, a stranger's (Bob's) never, and a refused save leaves the victim's file as it
// was.
TEST_F(SaveFaultTest, FolderLinksOnTheWayAreFollowedAsTheKernelWould) {
    auto doc = LoadedDoc();
    const uid_t me = ::geteuid();
    if (me != 0) {
        std::printf("skipped without root: links of other users\n");
        return;
    }
    struct Place {
        const char* name;
        const char* linkAt;  // the planted link, below the row's folder
        const char* linkTo;
        const char* saveTo;  // the path saved to, below the row's folder
    };
    // Every place leads to victim/dir/notes.csv.
    const Place places[] = {
        {"first folder", "shared/evil", "../victim", "shared/evil/dir/notes.csv"},
        {"middle folder", "shared/box/evil", "../../victim", "shared/box/evil/dir/notes.csv"},
        {"last folder", "shared/evil", "../victim/dir", "shared/evil/notes.csv"},
        {"folder in the text of the user's own link", "shared/evil", "../victim/dir",
         "shared/mine"},
        {"folder after a dot-dot", "shared/evil", "../victim/dir",
         "shared/box/../evil/./notes.csv"},
    };
    struct Owner {
        const char* name;
        uid_t uid;
        bool followed;
    };
    const Owner owners[] = {{"the user's", me, true},
                            {"the folder owner's", kAlice, true},
                            {"a stranger's", kBob, false}};
    const std::string old = SavedDataText(0);
    int n = 0;
    for (const Place& place : places) {
        for (const Owner& owner : owners) {
            SCOPED_TRACE(std::string(owner.name) + " link as the " + place.name);
            const std::string base = File("folders" + std::to_string(n++)) + "/";
            for (const char* folder : {"", "shared", "shared/box", "victim", "victim/dir"})
                ASSERT_EQ(::mkdir((base + folder).c_str(), 0755), 0) << folder;
            const std::string victimFile = base + "victim/dir/notes.csv";
            ASSERT_EQ(WriteBytes(victimFile, old), 1);
            ASSERT_EQ(::symlink(place.linkTo, (base + place.linkAt).c_str()), 0);
            ASSERT_EQ(::lchown((base + place.linkAt).c_str(), owner.uid, owner.uid), 0);
            ASSERT_EQ(::symlink("evil/notes.csv", (base + "shared/mine").c_str()), 0);
            for (const char* folder : {"shared", "shared/box"}) {
                ASSERT_EQ(::chmod((base + folder).c_str(), 01777), 0);
                ASSERT_EQ(::chown((base + folder).c_str(), kAlice, kAlice), 0);
            }

            const int saved = doc->SaveDataFile(base + place.saveTo);
            EXPECT_EQ(saved, owner.followed ? 1 : 0);
            EXPECT_EQ(doc->GetSaveError(), owner.followed ? 0 : EACCES);
            EXPECT_EQ(ReadBytes(victimFile), owner.followed ? SavedDataText(1) : old);
            EXPECT_EQ(EntriesIn(base + "victim/dir"), 1);
            EXPECT_EQ(EntriesIn(base + "shared") + EntriesIn(base + "shared/box"), 3)
                << "box, mine, evil and no temporary file";
        }
    }
}

// The same rule for a user who is not root: in a sticky /tmp-like folder of root's, Bob's own
// folder link and root's are followed when Bob saves, Alice's is not.
TEST_F(SaveFaultTest, FolderLinksAreJudgedForTheUserWhoSaves) {
    auto doc = LoadedDoc();
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users need root to be made";
    ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0755), 0);
    int n = 0;
    for (const LinkOwnerRow& row : kLinkOwnersForBob) {
        SCOPED_TRACE(row.name);
        const std::string base = File("bob" + std::to_string(n++)) + "/";
        for (const char* folder : {"", "shared", "victim"})
            ASSERT_EQ(::mkdir((base + folder).c_str(), 0755), 0);
        ASSERT_EQ(::chown((base + "victim").c_str(), kBob, kBob), 0);
        const std::string victimFile = base + "victim/notes.csv";
        ASSERT_EQ(WriteBytes(victimFile, "old"), 1);
        ASSERT_EQ(::chown(victimFile.c_str(), kBob, kBob), 0);
        ASSERT_EQ(::symlink("../victim", (base + "shared/evil").c_str()), 0);
        ASSERT_EQ(::lchown((base + "shared/evil").c_str(), row.linkOwner, row.linkOwner), 0);
        ASSERT_EQ(::chmod((base + "shared").c_str(), 01777), 0);
        const int result = AsOtherUser(kBob, {kBob}, [&] {
            return doc->SaveDataFile(base + "shared/evil/notes.csv") == 1 ? kDone : kSaveReported;
        });
        EXPECT_EQ(result, row.followed ? kDone : kSaveReported);
        EXPECT_EQ(ReadBytes(victimFile), row.followed ? SavedDataText(1) : "old");
    }
}

// A link in a folder that is not sticky, or that only its owner may write, is followed as a
// folder as well, whoever made it.
TEST_F(SaveFaultTest, FolderLinksOutsideSharedFoldersAreFollowed) {
    auto doc = LoadedDoc();
    if (::geteuid() != 0) {
        std::printf("skipped without root: links of other users\n");
        return;
    }
    const mode_t modes[] = {0777, 01755, 0755};
    int n = 0;
    for (mode_t mode : modes) {
        SCOPED_TRACE(mode);
        const std::string base = File("plain" + std::to_string(n++)) + "/";
        for (const char* folder : {"", "shared", "victim"})
            ASSERT_EQ(::mkdir((base + folder).c_str(), 0755), 0);
        ASSERT_EQ(::symlink("../victim", (base + "shared/link").c_str()), 0);
        ASSERT_EQ(::lchown((base + "shared/link").c_str(), kBob, kBob), 0);
        ASSERT_EQ(::chmod((base + "shared").c_str(), mode), 0);
        ASSERT_EQ(::chown((base + "shared").c_str(), kAlice, kAlice), 0);
        EXPECT_EQ(doc->SaveDataFile(base + "shared/link/notes.csv"), 1);
        EXPECT_EQ(ReadBytes(base + "victim/notes.csv"), SavedDataText(1));
    }
}

// A target name up to the file-name limit of 255 bytes is saved (the temporary name is
// shortened), with an unnamed temporary file and with a named one; 256 bytes is no name.
TEST_F(SaveFaultTest, LongNamesAreSaved) {
    auto doc = LoadedDoc();
    std::string japanese;
    for (int i = 0; i < 83; ++i) japanese += "\xE6\xB8\xAC";  // U+6E2C, 3 bytes in UTF-8
    struct Row {
        const char* name;
        std::string file;
        int saved;
    };
    const Row rows[] = {
        {"247 bytes", std::string(243, 'n') + ".csv", 1},
        {"248 bytes", std::string(244, 'n') + ".csv", 1},
        {"255 bytes", std::string(251, 'n') + ".csv", 1},
        {"83 Japanese characters", japanese + ".csv", 1},
        {"84 Japanese characters, 255 bytes", japanese + "\xE6\xB8\xAC" + "abc", 1},
        {"256 bytes", std::string(252, 'n') + ".csv", 0},
    };
    for (bool unnamed : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (unnamed ? ", unnamed" : ", named"));
            ClearFileFaults();
            if (!unnamed)
                InjectLastingFileFault(FileOp::UnnamedTemp);
            const std::string target = File(row.file);
            EXPECT_EQ(doc->SaveDataFile(target), row.saved) << std::strerror(doc->GetSaveError());
            if (row.saved) {
                EXPECT_EQ(ReadBytes(target), SavedDataText(1));
                std::vector<std::string> expected = {row.file, "source.csv"};
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(Names(), expected);
                // And once more over the file that is now there.
                EXPECT_EQ(doc->SaveDataFile(target), 1);
                EXPECT_EQ(::unlink(target.c_str()), 0);
            } else {
                EXPECT_EQ(doc->GetSaveError(), ENAMETOOLONG);
            }
            EXPECT_EQ(Names(), std::vector<std::string>({"source.csv"}));
        }
    }
}

struct FileState {
    std::string content;
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    nlink_t links = 0;
};

FileState StateOf(const std::string& path) {
    FileState state;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return state;
    state.content = ReadBytes(path);
    state.uid = st.st_uid;
    state.gid = st.st_gid;
    state.mode = st.st_mode & 07777;
    state.links = st.st_nlink;
    return state;
}

// The one who saves a file may not be its owner: a member of its group, another user writing a
// shared file, root. What the file belongs to, its mode, its other names and its extended
// attributes stay; each user saves as a child process that has given up root.
TEST_F(SaveFaultTest, OwnerGroupModeLinksAndAttributesAreKept) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users need root to be made";
    auto doc = LoadedDoc();
    ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0755), 0);
    struct Row {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        uid_t savedBy;  // 0: root
        std::vector<gid_t> groups;
        bool secondName;
        const char* attribute;  // a user.* attribute to keep, or none
    };
    const Row rows[] = {
        {"group-shared file saved by another member",
         kAlice,
         kStaff,
         0664,
         kBob,
         {kOthers, kStaff},
         false,
         nullptr},
        {"own file of a group the user left", kBob, kOthers, 0664, kBob, {kStaff}, false, nullptr},
        {"own file of the user's second group",
         kBob,
         kStaff,
         0640,
         kBob,
         {kOthers, kStaff},
         false,
         nullptr},
        {"hard-linked file", kBob, kOthers, 0644, kBob, {kOthers}, true, nullptr},
        {"another user's file saved by root", kAlice, kStaff, 0600, 0, {}, false, nullptr},
        {"own file with an extended attribute",
         kBob,
         kOthers,
         0644,
         kBob,
         {kOthers},
         false,
         "user.origin"},
        {"root's save of a file with an extended attribute",
         kAlice,
         kStaff,
         0640,
         0,
         {},
         false,
         "user.origin"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A folder the saving user may write, so that a temporary file could be made.
        const std::string folder = File("f" + std::to_string(n++));
        ASSERT_EQ(::mkdir(folder.c_str(), 0775), 0);
        ASSERT_EQ(::chown(folder.c_str(), 0, kStaff), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        const std::string target = folder + "/shared.csv";
        ASSERT_EQ(WriteBytes(target, "old\r\n"), 1);
        ASSERT_EQ(::chown(target.c_str(), row.owner, row.group), 0);
        ASSERT_EQ(::chmod(target.c_str(), row.mode), 0);
        if (row.secondName) {
            ASSERT_EQ(::link(target.c_str(), (folder + "/second.csv").c_str()), 0);
        }
        if (row.attribute && ::setxattr(target.c_str(), row.attribute, "qelt", 4, 0) != 0) {
            std::printf("no user attributes on this file system: %s\n", row.name);
            continue;
        }
        const int result = row.savedBy == 0
                               ? doc->SaveDataFile(target) == 1 ? kDone : kSaveReported
                               : AsOtherUser(row.savedBy, row.groups, [&] {
                                     return doc->SaveDataFile(target) == 1 ? kDone : kSaveReported;
                                 });
        EXPECT_EQ(result, kDone);
        const FileState state = StateOf(target);
        EXPECT_EQ(state.content, SavedDataText(1));
        EXPECT_EQ(state.uid, row.owner);
        EXPECT_EQ(state.gid, row.group);
        EXPECT_EQ(state.mode, row.mode);
        EXPECT_EQ(state.links, row.secondName ? 2u : 1u);
        if (row.secondName) {
            EXPECT_EQ(ReadBytes(folder + "/second.csv"), SavedDataText(1));
        }
        if (row.attribute) {
            char value[16] = {};
            EXPECT_EQ(::getxattr(target.c_str(), row.attribute, value, sizeof value), 4);
            EXPECT_STREQ(value, "qelt");
        }
        EXPECT_EQ(EntriesIn(folder), row.secondName ? 2 : 1);
    }
}

// Saves that a temporary file cannot serve but the file itself can take: the target is written
// in place, the data file and the settings file alike.
TEST_F(SaveFaultTest, WritableFileIsSavedWhereItCannotBeReplaced) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users need root to be made";
    auto doc = LoadedDoc();
    ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0755), 0);
    struct Row {
        const char* name;
        mode_t folderMode;
        uid_t owner;
        mode_t mode;
    };
    const Row rows[] = {
        {"own file in a folder the user cannot write", 0755, kBob, 0644},
        {"another user's shared file in a sticky folder", 01777, kAlice, 0666},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = File("f" + std::to_string(n++));
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(folder.c_str(), row.folderMode), 0);
        const std::string target = folder + "/data.csv";
        const std::string ini = folder + "/qeltprint.ini";
        for (const std::string& file : {target, ini}) {
            ASSERT_EQ(WriteBytes(file, "old\r\n"), 1);
            ASSERT_EQ(::chown(file.c_str(), row.owner, row.owner), 0);
            ASSERT_EQ(::chmod(file.c_str(), row.mode), 0);
        }
        const int result = AsOtherUser(kBob, {kBob}, [&] {
            if (doc->SaveDataFile(target) != 1)
                return kSaveReported;
            // Settings of a program in that folder, changed and saved at its end.
            SetProcessCommandLine("\"" + folder + "/qeltprint\"");
            {
                CQeltPrintDoc settings;
                DisplayRecord record;
                settings.CopyCurrentRecord(record);
                record.title = "kept title";
                settings.TakeRecord(record);
            }
            CQeltPrintDoc reloaded;
            return reloaded.Current().title == "kept title" ? kDone : kOldChanged;
        });
        EXPECT_EQ(result, kDone) << "3: the data save failed, 4: the settings were lost";
        EXPECT_EQ(StateOf(target).content, SavedDataText(1));
        EXPECT_EQ(StateOf(target).uid, row.owner);
        EXPECT_EQ(StateOf(ini).uid, row.owner);
        EXPECT_EQ(EntriesIn(folder), 2);
    }
}

// A file mounted over another (as containers do with configuration files) cannot be renamed
// over; it is written in place.
TEST_F(SaveFaultTest, FileMountedOverAnotherIsSavedInPlace) {
    auto doc = LoadedDoc();
    const std::string target = File("mounted.csv");
    const std::string source = File("outside.csv");
    ASSERT_EQ(WriteBytes(target, "covered\r\n"), 1);
    ASSERT_EQ(WriteBytes(source, "old\r\n"), 1);
    const int result = InOwnMountNamespace([&] {
        if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr))
            return kNoMount;
        if (doc->SaveDataFile(target) != 1)
            return kSaveReported;
        return ReadBytes(target) == SavedDataText(1) ? kDone : kOldChanged;
    });
    if (result == kNoMount)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(result, kDone);
    EXPECT_EQ(ReadBytes(source), SavedDataText(1));
    EXPECT_EQ(ReadBytes(target), "covered\r\n");
    EXPECT_EQ(Names(), std::vector<std::string>({"mounted.csv", "outside.csv", "source.csv"}));
}

// Under a file-size limit (ulimit -f) a save that would pass it fails, is reported with its
// reason, and leaves the old file and no temporary one; the process lives on.
TEST_F(SaveFaultTest, FileSizeLimitIsAFailedSave) {
    auto doc = LoadedDoc(FullLinesText());
    struct Row {
        const char* name;
        bool unnamed;
        bool hardLinked;
    };
    const Row rows[] = {{"unnamed temporary file", true, false},
                        {"named temporary file", false, false},
                        {"hard-linked file, written in place", true, true}};
    const std::string target = File("kept.csv");
    const std::string old = SavedDataText(0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(WriteBytes(target, old), 1);
        if (row.hardLinked) {
            ASSERT_EQ(::link(target.c_str(), File("second.csv").c_str()), 0);
        }
        const std::vector<std::string> before = Names();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As a fresh process has it.
            ::signal(SIGXFSZ, SIG_DFL);
            const struct rlimit limit = {20000, 20000};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(kNoMount);
            if (!row.unnamed)
                InjectLastingFileFault(FileOp::UnnamedTemp);
            if (doc->SaveDataFile(target) != 0)
                ::_exit(kSaveReported);
            ::_exit(doc->GetSaveError() == EFBIG ? kDone : kOldChanged);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), kDone) << "3: reported saved, 4: another reason";
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_EQ(Names(), before);
        ::unlink(File("second.csv").c_str());
    }

    // The settings at the end of a run, under a limit smaller than the settings file.
    const std::string oldIni = "Qelt Print Data V1.001\r\n";
    ASSERT_EQ(WriteBytes(IniPath(), oldIni), 1);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        const struct rlimit limit = {50, 50};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(kNoMount);
        doc->SaveSettings();
        ::_exit(doc->GetSettingsSaveError() == EFBIG ? kDone : kOldChanged);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kDone);
    EXPECT_EQ(ReadBytes(IniPath()), oldIni);
}

// A settings folder that cannot be made is reported with the reason the system gave for it,
// for a user who is not root: root may write where Bob may not.
TEST_F(SaveFaultTest, SettingsFolderThatCannotBeMadeKeepsItsReason) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a user who is not root needs root to be taken on";
    ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0755), 0);
    for (const char* folder : {"locked", "closed"})
        ASSERT_EQ(::mkdir(File(folder).c_str(), 0755), 0);
    ASSERT_EQ(::chmod(File("closed").c_str(), 0700), 0);
    ASSERT_EQ(WriteBytes(File("file"), "not a folder"), 1);
    struct Row {
        const char* name;
        const char* configHome;
        int error;
    };
    const Row rows[] = {
        {"in a folder of root's that Bob may not write", "locked/config", EACCES},
        {"in a folder Bob may not look into", "closed/config", EACCES},
        {"below a file", "file/config", ENOTDIR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedEnv config("XDG_CONFIG_HOME", File(row.configHome).c_str());
        const int error = AsOtherUser(kBob, {kBob}, [] {
            CQeltPrintDoc doc;
            doc.m_saveSettingsOnClose = 0;
            doc.SaveSettings();
            return doc.GetSettingsSaveError();
        });
        EXPECT_EQ(error, row.error) << FileErrorText(error);
    }
}

}  // namespace
