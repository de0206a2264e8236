// SPDX-License-Identifier: MIT
#include "os/settings_place.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

// Checks how the place of the settings file is chosen from the program's folder, the path beside
// it and the surroundings read from the environment. The fixture builds a small tree of program,
// home and config folders for each test, and the tests compare the chosen ini path, the default
// folder and the userConfig flag with paths inside it. Environment variables have to be set before
// ProcessSettingsSurroundings() is called, since its result is what ChooseSettingsPlace() works
// from. One test covers the making of the folders that lead to the file.
class SettingsPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        // Parents come before their children, because mkdir makes one level at a time.
        for (const char* f : {"home/", "home/.local/", "home/.local/bin/", "config/", "usr/",
                              "usr/bin/", "opt/", "portable/", "locked/"})
            ASSERT_EQ(::mkdir(m_dir.File(f).c_str(), 0755), 0) << f;
    }
    // The table test leaves this folder at 0555, where an ordinary user cannot delete entries.
    // TearDown runs before m_dir is destroyed, so the folder is writable again by then.
    void TearDown() override { ::chmod(m_dir.File("locked/").c_str(), 0755); }
    TempFolder m_dir;
};

// Where the program lies, writable by the user or not, says nothing: a settings file beside it
// does.
TEST_F(SettingsPlaceTest, BesideTheProgramOnlyWhenTheFileIsThereAlready) {
    enum Beside { kNothing, kFile, kFolder };
    struct Row {
        const char* name;
        const char* folder;  // the program's, relative to the test folder
        Beside beside;
        const char* configHome;  // nullptr: unset; "config": the test's own folder of that name
        const char* userIni;     // where the user's file is, nullptr: beside the program
    };
    const Row rows[] = {
        {"portable copy with its file", "portable/", kFile, "config", nullptr},
        {"installed, file beside it already", "usr/bin/", kFile, nullptr, nullptr},
        {"read-only folder with its file", "locked/", kFile, nullptr, nullptr},
        {"writable folder without a file", "portable/", kNothing, nullptr,
         "home/.config/qeltprint/qeltprint.ini"},
        {"~/.local/bin", "home/.local/bin/", kNothing, "config", "config/qeltprint/qeltprint.ini"},
        {"/opt", "opt/", kNothing, nullptr, "home/.config/qeltprint/qeltprint.ini"},
        {"a folder of the file's name", "portable/", kFolder, nullptr,
         "home/.config/qeltprint/qeltprint.ini"},
        {"read-only folder", "locked/", kNothing, nullptr, "home/.config/qeltprint/qeltprint.ini"},
        {"installed, XDG_CONFIG_HOME unset", "usr/bin/", kNothing, nullptr,
         "home/.config/qeltprint/qeltprint.ini"},
        {"installed, XDG_CONFIG_HOME set", "usr/bin/", kNothing, "config",
         "config/qeltprint/qeltprint.ini"},
        {"installed, XDG_CONFIG_HOME empty", "usr/bin/", kNothing, "",
         "home/.config/qeltprint/qeltprint.ini"},
        {"installed, XDG_CONFIG_HOME relative", "usr/bin/", kNothing, "rel/config",
         "home/.config/qeltprint/qeltprint.ini"},
    };
    const std::string locked = m_dir.File("locked/");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = m_dir.File(row.folder);
        // Rows share folders, so what an earlier row left at this path goes first, after the
        // locked folder is made writable. Of unlink and rmdir, the one that does not fit what is
        // there fails, and that is ignored.
        const std::string beside = folder + "qeltprint.ini";
        ::chmod(locked.c_str(), 0755);
        ::unlink(beside.c_str());
        ::rmdir(beside.c_str());
        if (row.beside == kFile) {
            ASSERT_EQ(WriteBytes(beside, "Qelt Print Data V1.001\r\n"), 1);
        } else if (row.beside == kFolder) {
            ASSERT_EQ(::mkdir(beside.c_str(), 0755), 0);
        }
        // Locked only after the file is in place, since creating it in a 0555 folder would fail.
        ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);

        // Only "config" becomes an absolute path; "" and "rel/config" are passed on as they stand.
        const std::string config = !row.configHome                           ? std::string()
                                   : std::string(row.configHome) == "config" ? m_dir.File("config")
                                                                             : row.configHome;
        ScopedEnv home("HOME", m_dir.File("home").c_str());
        // The test is on row.configHome, because config is empty both for the unset row and for
        // the row set to an empty value.
        ScopedEnv xdg("XDG_CONFIG_HOME", row.configHome ? config.c_str() : nullptr);
        const SettingsPlace place =
            ChooseSettingsPlace(folder, beside, ProcessSettingsSurroundings());
        if (!row.userIni) {
            EXPECT_EQ(place.iniPath, beside);
            EXPECT_EQ(place.defaultFolder, folder);
            EXPECT_FALSE(place.userConfig);
        } else {
            EXPECT_EQ(place.iniPath, m_dir.File(row.userIni));
            // HOME was set without a final slash, yet the default folder is expected with one.
            EXPECT_EQ(place.defaultFolder, m_dir.File("home/"));
            EXPECT_TRUE(place.userConfig);
        }
    }
}

TEST_F(SettingsPlaceTest, NoSettingsPathAndNoHomeLeaveThePlaceBesideTheProgram) {
    SettingsSurroundings s = ProcessSettingsSurroundings();
    const std::string folder = m_dir.File("usr/bin/");
    const SettingsPlace none = ChooseSettingsPlace(folder, "", s);
    EXPECT_EQ(none.iniPath, "");
    EXPECT_EQ(none.defaultFolder, folder);

    // Both are cleared, as either could give a user path. No file lies in usr/bin/, so the result
    // comes from having nowhere else to go.
    s.home.clear();
    s.configHome.clear();
    const SettingsPlace homeless = ChooseSettingsPlace(folder, folder + "qeltprint.ini", s);
    EXPECT_EQ(homeless.iniPath, folder + "qeltprint.ini");
    EXPECT_FALSE(homeless.userConfig);
}

TEST_F(SettingsPlaceTest, FoldersForTheFileAreMadeForTheUserAlone) {
    // SetUp made config/ only, so two levels, a and b, are missing.
    const std::string ini = m_dir.File("config/a/b/qeltprint.ini");
    ASSERT_EQ(MakeFoldersFor(ini), 1);
    struct stat st;
    ASSERT_EQ(::stat(m_dir.File("config/a/b").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(MakeFoldersFor(ini), 1) << "folders there already";

    // A plain file in the middle of the path: nothing can be made below it, and the errno of that
    // failure must reach the caller.
    ASSERT_EQ(WriteBytes(m_dir.File("config/file"), "x"), 1);
    errno = 0;
    EXPECT_EQ(MakeFoldersFor(m_dir.File("config/file/qeltprint/qeltprint.ini")), 0);
    EXPECT_EQ(errno, ENOTDIR);
}

// A relative $HOME names a folder by where the program happens to start: the settings go to the
// user's home folder from the password database instead, wherever the program starts.
TEST_F(SettingsPlaceTest, RelativeHomeIsNotTheHomeFolder) {
    const struct passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->pw_dir[0], '/');
    std::string own = entry->pw_dir;
    // "/home/u" becomes "/home/u/", while "/" stays as it is. The check above for a leading slash
    // also ensures that back() has a character to read.
    if (own.back() != '/')
        own += '/';
    const std::string folder = m_dir.File("usr/bin/");
    for (const char* home : {"home", "./home", "home/", ""}) {
        SCOPED_TRACE(home);
        ScopedEnv homeVar("HOME", home);
        // Unset, so that the expected path depends on the home folder alone.
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        const SettingsSurroundings s = ProcessSettingsSurroundings();
        EXPECT_EQ(s.home, own);
        const SettingsPlace place = ChooseSettingsPlace(folder, folder + "qeltprint.ini", s);
        EXPECT_EQ(place.iniPath, own + ".config/qeltprint/qeltprint.ini");
        EXPECT_EQ(place.defaultFolder, own);
    }
}

}  // namespace
