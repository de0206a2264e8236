// SPDX-License-Identifier: MIT
// Comments typed and not saved when the run is ended from outside: by SIGTERM, or by the X
// server going away under the program. Nobody can be asked either time; the real program must
// still keep the comments, in a recovery file, and its settings, and say where on stderr.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/program_folder.h"
#include "e2e/program_windows.h"
#include "e2e/x_session.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const struct dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

TEST(UnsavedCommentsAtTheEnd, TheRealProgramKeepsThemAndItsSettingsWhenEndedFromOutside) {
    struct Row {
        const char* name;
        bool killServer;  // else SIGTERM to the program
        bool asking;      // the question is open at that moment (the data import asked it)
        int status;       // its exit status: a clean close, or Qt's for a lost display
    };
    const Row rows[] = {
        {"SIGTERM", false, false, 0},
        {"SIGTERM while the question waits for its answer", false, true, 0},
        {"the X server killed", true, false, 1},
    };
    const std::string qelt = ExampleMeasurement();
    ASSERT_FALSE(qelt.empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        auto x = std::make_unique<XServer>();
        ASSERT_FALSE(x->Display().empty()) << x->Error();
        ASSERT_TRUE(ReadyProgramFolder(folder, qelt));
        const std::string log = folder.File("qeltprint.log");
        Process app;
        ASSERT_TRUE(
            app.Start({folder.File("qeltprint")},
                      x->Env({"HOME=" + folder.Path(), "XDG_RUNTIME_DIR=" + folder.File("run"),
                              "XDG_STATE_HOME=" + folder.File("state")}),
                      folder.Path(), log));
        const std::string main = x->WaitForWindow(kMainWindow);
        ASSERT_FALSE(main.empty()) << ReadBytes(log);
        ASSERT_TRUE(x->Focus(main) && x->Keys(kAnnotationItem));
        const std::string dialog = x->WaitForWindow(kAnnotationDialog);
        ASSERT_FALSE(dialog.empty()) << x->WindowList();
        ASSERT_TRUE(x->Focus(dialog) && x->Type("typed by hand") && x->Keys({"Return"}));
        ASSERT_TRUE(x->WaitUntilGone(kAnnotationDialog));
        // Still the empty settings file the copy of the program came with.
        bool settingsThere = false;
        ASSERT_EQ(ReadBytes(folder.File("qeltprint.ini"), &settingsThere), "");
        ASSERT_TRUE(settingsThere);
        if (row.asking) {
            ASSERT_TRUE(x->Focus(main) && x->Keys({"alt+f", "n"}));
            ASSERT_FALSE(x->WaitForWindow(kQuestion).empty()) << x->WindowList();
        }

        if (row.killServer) {
            const pid_t server = x->ServerPid();
            ASSERT_GT(server, 0);
            ASSERT_EQ(::kill(server, SIGKILL), 0);
        } else {
            ASSERT_EQ(::kill(app.Pid(), SIGTERM), 0);
        }
        const int status = app.WaitForExit(Millis(15000));
        const std::string said = ReadBytes(log);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << said;
        EXPECT_EQ(WEXITSTATUS(status), row.status) << said;

        const std::string recoveryFolder = folder.File("state/qeltprint/");
        const std::vector<std::string> files = FilesIn(recoveryFolder);
        ASSERT_EQ(files.size(), 1u) << said;
        const std::string recovery = recoveryFolder + files[0];
        EXPECT_EQ(files[0].rfind("recovery-", 0), 0u) << files[0];
        const std::string kept = ReadBytes(recovery);
        EXPECT_EQ(kept.compare(0, qelt.size(), qelt), 0) << "the 251 lines come first, unchanged";
        const std::string tail = "\r\ntyped by hand\r\n\r\n\r\n";
        ASSERT_GE(kept.size(), tail.size());
        EXPECT_EQ(kept.substr(kept.size() - tail.size()), tail);
        EXPECT_NE(said.find(recovery), std::string::npos) << said;

        const std::string settings = ReadBytes(folder.File("qeltprint.ini"));
        EXPECT_EQ(settings.rfind("Qelt Print Data V1.001\r\n", 0), 0u) << settings;
        EXPECT_NE(settings.find("\r\n" + folder.File("qelt_data.csv") + "\r\n"), std::string::npos)
            << settings;
        if (row.killServer) {
            EXPECT_NE(said.find("the settings were written to " + folder.File("qeltprint.ini")),
                      std::string::npos)
                << said;
        }
    }
}

}  // namespace
