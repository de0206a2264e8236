// SPDX-License-Identifier: MIT
#include "os/user_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// Sets (or, for nullptr, unsets) the variables for the test's length, then puts them back.
class Environment {
public:
    Environment(const char* state, const char* home) {
        Save("XDG_STATE_HOME", state);
        Save("HOME", home);
    }
    ~Environment() {
        for (const Old& o : m_old) {
            if (o.had)
                ::setenv(o.name, o.value.c_str(), 1);
            else
                ::unsetenv(o.name);
        }
    }

private:
    // An unset variable and one set to nothing both leave value empty. Only had tells them apart,
    // and so decides between setenv and unsetenv at the end.
    struct Old {
        const char* name;
        bool had;
        std::string value;
    };
    void Save(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the variable changes, because setenv may invalidate the
        // pointer that getenv returned. The name is kept as a bare pointer and must outlive the
        // object, as the literals do.
        m_old.push_back({name, old != nullptr, old ? old : ""});
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    std::vector<Old> m_old;
};

TEST(UserStateFolder, IsTheXdgStateFolderOrTheOneInTheHomeFolder) {
    struct Row {
        const char* name;
        const char* state;
        const char* home;
        const char* folder;
    };
    // A usable state folder must be absolute; otherwise .local/state under the home folder takes
    // its place. A slash already at the end is not doubled: "/srv/state" and "/srv/state/" both
    // give "/srv/state/qeltprint/".
    const Row rows[] = {
        {"set", "/srv/state", "/home/u", "/srv/state/qeltprint/"},
        {"set with its slash", "/srv/state/", "/home/u", "/srv/state/qeltprint/"},
        {"unset", nullptr, "/home/u", "/home/u/.local/state/qeltprint/"},
        {"empty", "", "/home/u/", "/home/u/.local/state/qeltprint/"},
        {"relative, which is no valid one", "state", "/home/u", "/home/u/.local/state/qeltprint/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew in each turn, so a row's variables are put back before the next row sets its
        // own.
        Environment env(row.state, row.home);
        EXPECT_EQ(UserStateFolder(), row.folder);
    }
}

// The name is the new file's only: whatever holds it already stays as it is.
TEST(WriteNewFile, TakesOnlyAFreeNameAndLeavesWhatHoldsOneAlone) {
    TempFolder dir;
    const std::string target = dir.File("elsewhere");
    struct Row {
        const char* name;
        std::function<void(const std::string&)> arrange;
        int written;
        // Compared only for rows where nothing is written; the loop goes on to the next row before
        // that check otherwise.
        int error;
    };
    const Row rows[] = {
        {"a free name", [](const std::string&) {}, 1, 0},
        {"a file there", [](const std::string& p) { ASSERT_TRUE(WriteBytes(p, "old")); }, 0,
         EEXIST},
        {"a link to a file there",
         [&](const std::string& p) {
             ASSERT_TRUE(WriteBytes(target, "old"));
             ASSERT_EQ(::symlink(target.c_str(), p.c_str()), 0);
         },
         0, EEXIST},
        {"a dangling link",
         [&](const std::string& p) {
             ::unlink(target.c_str());
             // The row before left target in place, so it is unlinked to make this link dangle. A
             // plain creating open would follow the link and make the file it names, which is why
             // this case has a row of its own.
             ASSERT_EQ(::symlink(target.c_str(), p.c_str()), 0);
         },
         0, EEXIST},
        {"a pipe, which must not hold the write",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, 0, EEXIST},
        {"no folder", [](const std::string&) {}, 0, ENOENT},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The ENOENT row gets a path in a folder that is never made. The others get new1 to new5,
        // so no row meets what another left.
        const std::string path =
            row.error == ENOENT ? dir.File("gone/new.csv") : dir.File("new" + std::to_string(++n));
        // A failed ASSERT inside arrange returns from the lambda only, and the rest of the row
        // still runs.
        row.arrange(path);
        struct stat before = {};
        // lstat looks at the name itself. With stat the dangling link would count as absent
        // although its name is taken.
        const bool existed = ::lstat(path.c_str(), &before) == 0;
        errno = 0;
        EXPECT_EQ(WriteNewFile(path, "line\r\n"), row.written);
        if (row.written) {
            EXPECT_EQ(ReadBytes(path), "line\r\n");
            struct stat st;
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            continue;
        }
        EXPECT_EQ(errno, row.error);
        struct stat after = {};
        EXPECT_EQ(::lstat(path.c_str(), &after) == 0, existed) << "nothing made, nothing removed";
        if (existed) {
            // The same inode and mode mean that the entry was not swapped for a new file of the
            // same name.
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
    }
}

}  // namespace
