// SPDX-License-Identifier: MIT
// Comments that nobody could be asked about, and a state folder that will not take them: they
// go to the next place, private and never over a file, and only when no place takes them is
// that said. A write that fails part way leaves nothing behind.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reliability/reliability_fixture.h"

namespace {

// Arranges trouble for the folders that may take a recovery file and checks where the unsaved
// comments end up. The parent makes fresh state, home and run folders for a row and loads a
// document with a typed comment. A child in its own mount namespace then spoils some of the
// folders, calls KeepUnsavedComments and leaves its stderr text, followed by a listing of the
// three places, in a report file. The parent cuts that report in two and compares both parts. The
// stamp is the fixture's fixed clock, 9:05:00 on 5 July 2003.
const char kStamp[] = "2003-07-05-090500";

// Fills the file system of folder to its last byte.
bool Fill(const std::string& folder) {
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string block(4096, 'x');
    // Whole blocks go first for speed, at most four on a 16k disk; single bytes then take any rest
    // too small for a block. Both loops end when write fails.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
    return true;
}

// Call it only inside the child's mount namespace. Fill must come after a mount that succeeded,
// otherwise it would fill the real disk under the folder.
bool SmallFullDisk(const std::string& folder) {
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k,mode=0700") == 0 && Fill(folder);
}

// The names and sizes of the files in folder that are no filler, with their modes: "name
// 0600 size; ".
std::string Listing(const std::string& folder) {
    std::vector<std::string> names;
    // A folder that is missing or cannot be opened gives an empty listing, which is what a place
    // that took nothing should show. The caller passes folder with its closing slash, since names
    // are appended directly.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const struct dirent* e = ::readdir(dir))
            if (e->d_name[0] != '.' && std::string(e->d_name) != "filler")
                names.push_back(e->d_name);
        ::closedir(dir);
    }
    // readdir promises no order, so sorting keeps the text comparable.
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) {
        struct stat st;
        if (::lstat((folder + n).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
        out += n + " " + mode + " " + std::to_string(st.st_size) + "; ";
    }
    return out;
}

class RecoveryPlaceTest : public ReliabilityTest {
protected:
    // Lies beside the three folders, not in them, so no mount hides it from the parent.
    std::string Report() const { return File("report"); }
};

TEST_F(RecoveryPlaceTest, ACommentsFileTheStateFolderRefusesGoesToTheNextPlace) {
    const std::string state = File("state");
    const std::string home = File("home/");
    const std::string run = File("run/");
    const std::string measurement = SavedDataText(1);
    // The file as written: the 251 lines, the date line, the comments as typed.
    const std::string kept =
        MeasurementText(1) + "2003-7-2  10:00\r\nfirst note 1\r\ntyped\r\nthird note\r\n";
    struct Row {
        const char* name;
        std::function<bool()> arrange;  // false: this machine cannot arrange it
        const char* where;              // "state", "home", "run", or "" when none takes it
    };
    const Row rows[] = {
        {"the state folder takes it", [] { return true; }, "state"},
        {"the state folder full", [&] { return SmallFullDisk(state); }, "home"},
        {"the state folder read-only",
         [&] {
             // Two calls are needed: a first bind ignores the read-only flag, and only the remount
             // applies it.
             return ::mount(state.c_str(), state.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                    ::mount(nullptr, state.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                            nullptr) == 0;
         },
         "home"},
        {"XDG_STATE_HOME a file",
         [&] { return ::rmdir(state.c_str()) == 0 && WriteBytes(state, "a file") == 1; }, "home"},
        {"a link planted at the program's state folder, leading nowhere",
         [&] {
             return ::symlink(File("gone/deeper").c_str(), (state + "/qeltprint").c_str()) == 0;
         },
         "home"},
        {"the state folder and the home folder full",
         [&] { return SmallFullDisk(state) && SmallFullDisk(home); }, "run"},
        {"every place full",
         [&] {
             return SmallFullDisk(state) && SmallFullDisk(home) &&
                    ::mount("tmpfs", run.c_str(), "tmpfs", 0, "size=16k,mode=0700") == 0 &&
                    Fill(run);
         },
         ""},
        {"a size limit that cuts every write part way",
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing
             // the child. The 251 lines need more than 1000 bytes, so no place can take the whole
             // file.
             const struct rlimit limit = {1000, 1000};
             return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
         },
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Mounts vanish with the child, but a planted link, a file in place of the state folder or
        // a recovery file in home would stay for the next row.
        for (const std::string& folder : {state, home, run}) {
            ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
            ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        }
        ::unlink(Report().c_str());
        ScopedEnv stateEnv("XDG_STATE_HOME", state.c_str());
        ScopedEnv homeEnv("HOME", home.c_str());
        ScopedEnv runEnv("XDG_RUNTIME_DIR", run.c_str());
        auto doc = std::make_unique<CQeltPrintDoc>();
        doc->m_saveSettingsOnClose = 0;
        ASSERT_EQ(WriteBytes(File("source.csv"), measurement), 1);
        ASSERT_EQ(doc->ImportDataFile(File("source.csv")), 1);
        DisplayRecord typed;
        doc->CopyCurrentRecord(typed);
        typed.comment2 = "typed";
        doc->NoteTypedComments(typed);
        const int result = InOwnMountNamespace([&] {
            if (!row.arrange())
                return 77;
            // Descriptor 2 becomes a duplicate of err and shares its file offset, so the listing
            // written later lands after the message instead of over it.
            const int err =
                ::open(Report().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ::dup2(err, 2);
            const int kept = doc->KeepUnsavedComments();
            // Lifted only after the attempt, so that the limit does not cut the listing.
            const struct rlimit none = {RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &none);
            // What each place holds, as this namespace sees it.
            const std::string listing = "state: " + Listing(state + "/qeltprint/") +
                                        "\nhome: " + Listing(home) +
                                        "\nrun: " + Listing(run + "qeltprint/") + "\n";
            // Neither 0 nor 1, so a lost listing fails the row.
            if (::write(err, listing.data(), listing.size()) < 0)
                return 2;
            return kept;
        });
        // Ends the whole test, not just this row.
        if (result == 77)
            GTEST_SKIP() << "no mount namespace here";
        const std::string where = row.where;
        EXPECT_EQ(result, where.empty() ? 0 : 1);
        const std::string report = ReadBytes(Report());
        const std::string size = std::to_string(kept.size());
        // Home gets the file directly, with the program's name in front:
        // qeltprint-recovery-2003-07-05-090500.csv. The other two places use a qeltprint folder
        // and the plain name.
        const std::string written = std::string(where == "home" ? "qeltprint-" : "") + "recovery-" +
                                    kStamp + ".csv 0600 " + size + "; ";
        // The places not named must be empty, which rules out a partial file or a second copy.
        const std::string listing = std::string("state: ") + (where == "state" ? written : "") +
                                    "\nhome: " + (where == "home" ? written : "") +
                                    "\nrun: " + (where == "run" ? written : "") + "\n";
        // Without this check the unsigned subtraction below would wrap on a short report.
        ASSERT_GE(report.size(), listing.size()) << report;
        EXPECT_EQ(report.substr(report.size() - listing.size()), listing) << report;
        const std::string said = report.substr(0, report.size() - listing.size());
        if (where.empty()) {
            EXPECT_EQ(said.rfind("qeltprint: the unsaved comments are lost: no recovery file could "
                                 "be written in ",
                                 0),
                      0u)
                << said;
        } else {
            const std::string folder = where == "state"  ? state + "/qeltprint/"
                                       : where == "home" ? home
                                                         : run + "qeltprint/";
            const std::string path =
                folder + (where == "home" ? "qeltprint-" : "") + "recovery-" + kStamp + ".csv";
            // An exact match: places that refused on the way are not mentioned.
            EXPECT_EQ(said,
                      "qeltprint: the unsaved comments were written with their measurement to " +
                          path + "\n");
            // The one place the parent sees without the child's mounts.
            if (where == "home") {
                // Compares the full text; for the other places the size in the listing has to do.
                EXPECT_EQ(ReadBytes(path), kept);
            }
        }
    }
}

}  // namespace
