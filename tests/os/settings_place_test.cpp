#include "os/settings_place.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

namespace {

// Sets an environment variable (or unsets it for nullptr) and puts the old value back.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard() {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

class SettingsPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        for (const char* f : {"home/", "config/", "usr/", "usr/bin/", "portable/", "locked/"})
            ASSERT_EQ(::mkdir(m_dir.File(f).c_str(), 0755), 0) << f;
        SetInstalledRoot(m_dir.File("usr/"));
    }
    void TearDown() override {
        SetInstalledRoot(std::string());
        ::chmod(m_dir.File("locked/").c_str(), 0755);
    }
    TempFolder m_dir;
};

TEST_F(SettingsPlaceTest, BesideTheProgramUnlessItIsInstalledOrItsFolderIsClosed) {
    enum Folder { kPortable, kInstalled, kLocked };
    struct Row {
        const char* name;
        Folder folder;
        bool fileThere;
        const char* configHome;  // nullptr: unset; "config": the test's own folder of that name
        bool beside;
        const char* userIni;  // where the user's file is, relative to the test folder
    };
    const Row rows[] = {
        {"portable copy", kPortable, false, nullptr, true, nullptr},
        {"portable copy with its file", kPortable, true, "config", true, nullptr},
        {"installed, file beside it already", kInstalled, true, nullptr, true, nullptr},
        {"read-only folder with its file", kLocked, true, nullptr, true, nullptr},
        {"read-only folder", kLocked, false, nullptr, false,
         "home/.config/qeltprint/qeltprint.ini"},
        {"installed, XDG_CONFIG_HOME unset", kInstalled, false, nullptr, false,
         "home/.config/qeltprint/qeltprint.ini"},
        {"installed, XDG_CONFIG_HOME set", kInstalled, false, "config", false,
         "config/qeltprint/qeltprint.ini"},
        {"installed, XDG_CONFIG_HOME empty", kInstalled, false, "", false,
         "home/.config/qeltprint/qeltprint.ini"},
        {"installed, XDG_CONFIG_HOME relative", kInstalled, false, "rel/config", false,
         "home/.config/qeltprint/qeltprint.ini"},
    };
    const std::string folders[] = {m_dir.File("portable/"), m_dir.File("usr/bin/"),
                                   m_dir.File("locked/")};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = folders[row.folder];
        const std::string beside = folder + "qeltprint.ini";
        ::chmod(folders[kLocked].c_str(), 0755);
        ::unlink(beside.c_str());
        if (row.fileThere) {
            ASSERT_EQ(WriteBytes(beside, "Qelt Print Data V1.001\r\n"), 1);
        }
        ASSERT_EQ(::chmod(folders[kLocked].c_str(), 0555), 0);

        const std::string config = !row.configHome                           ? std::string()
                                   : std::string(row.configHome) == "config" ? m_dir.File("config")
                                                                             : row.configHome;
        EnvGuard home("HOME", m_dir.File("home").c_str());
        EnvGuard xdg("XDG_CONFIG_HOME", row.configHome ? config.c_str() : nullptr);
        SettingsSurroundings s = ProcessSettingsSurroundings();
        // The super-user may write any folder; a read-only one is read-only to everybody else.
        if (row.folder == kLocked && ::geteuid() == 0)
            s.canWrite = [](const std::string&) { return false; };

        const SettingsPlace place = ChooseSettingsPlace(folder, beside, s);
        if (row.beside) {
            EXPECT_EQ(place.iniPath, beside);
            EXPECT_EQ(place.defaultFolder, folder);
            EXPECT_FALSE(place.userConfig);
        } else {
            EXPECT_EQ(place.iniPath, m_dir.File(row.userIni));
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

    s.home.clear();
    s.configHome.clear();
    const SettingsPlace homeless = ChooseSettingsPlace(folder, folder + "qeltprint.ini", s);
    EXPECT_EQ(homeless.iniPath, folder + "qeltprint.ini");
    EXPECT_FALSE(homeless.userConfig);
}

TEST_F(SettingsPlaceTest, TheInstalledRootIsAFolderNotAPrefixOfNames) {
    SetInstalledRoot(m_dir.File("usr"));  // without its slash
    ASSERT_EQ(::mkdir(m_dir.File("usrlocal/").c_str(), 0755), 0);
    EnvGuard home("HOME", m_dir.File("home").c_str());
    const SettingsSurroundings s = ProcessSettingsSurroundings();
    EXPECT_EQ(s.installedRoot, m_dir.File("usr/"));
    EXPECT_EQ(s.home, m_dir.File("home/"));
    const std::string near = m_dir.File("usrlocal/");
    EXPECT_EQ(ChooseSettingsPlace(near, near + "qeltprint.ini", s).iniPath, near + "qeltprint.ini");
}

TEST_F(SettingsPlaceTest, FoldersForTheFileAreMadeForTheUserAlone) {
    const std::string ini = m_dir.File("config/a/b/qeltprint.ini");
    ASSERT_EQ(MakeFoldersFor(ini), 1);
    struct stat st;
    ASSERT_EQ(::stat(m_dir.File("config/a/b").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(MakeFoldersFor(ini), 1) << "folders there already";

    ASSERT_EQ(WriteBytes(m_dir.File("config/file"), "x"), 1);
    errno = 0;
    EXPECT_EQ(MakeFoldersFor(m_dir.File("config/file/qeltprint/qeltprint.ini")), 0);
    EXPECT_EQ(errno, ENOTDIR);
}

}  // namespace
