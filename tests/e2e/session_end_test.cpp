// SPDX-License-Identifier: MIT
// The end of a desktop session, a closed terminal, Ctrl+C: the real program under its own X
// server gets the real signal while the user has a dialog open, and ends as its close box would
// end it, with its settings written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "e2e/program_windows.h"
#include "e2e/x_session.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

class SessionEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.Display().empty()) << x.Error();
        ASSERT_TRUE(CopyProgramInto(folder.Path()));
        ASSERT_EQ(::mkdir(folder.File("run").c_str(), 0700), 0);
        // As from a desktop: the program starts with none of the signals ignored.
        ::signal(SIGHUP, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
    }

    std::string SettingsPath() const { return folder.File("qeltprint.ini"); }
    std::string Log() const { return ReadBytes(folder.File("qeltprint.log")); }

    bool Start() {
        const std::vector<std::string> env =
            x.Env({"HOME=" + folder.Path(), "XDG_RUNTIME_DIR=" + folder.File("run")});
        return app.Start({folder.File("qeltprint")}, env, folder.Path(),
                         folder.File("qeltprint.log")) &&
               !x.WaitForWindow(kMainWindow).empty();
    }

    TempFolder folder;
    XServer x;
    Process app;
};

TEST_F(SessionEndTest, ASignalWithADialogOpenEndsTheProgramAsItsCloseBoxDoes) {
    struct Row {
        const char* name;
        int signo;
        std::vector<std::string> keys;  // what the user opened; none: nothing
        const char* window;             // and its title
    };
    const Row rows[] = {
        {"SIGTERM over the About box", SIGTERM, {"alt+h", "a"}, "^QeltPrintのﾊﾞｰｼﾞｮﾝ情報$"},
        {"SIGHUP over the print dialog", SIGHUP, {"ctrl+p"}, "^(Print|印刷)$"},
        {"SIGINT with nothing open", SIGINT, {}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The empty settings file that keeps the settings beside the program.
        ASSERT_EQ(WriteBytes(SettingsPath(), ""), 1);
        ASSERT_TRUE(Start()) << Log();
        if (row.window) {
            const std::string main = x.WaitForWindow(kMainWindow);
            ASSERT_TRUE(x.Focus(main) && x.Keys(row.keys));
            ASSERT_FALSE(x.WaitForWindow(row.window).empty()) << x.WindowList();
        }
        ASSERT_EQ(::kill(app.Pid(), row.signo), 0);
        const int status = app.WaitForExit(Millis(15000));
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << Log();
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(x.FindWindows(kMainWindow).empty());
        if (row.window) {
            EXPECT_TRUE(x.FindWindows(row.window).empty());
        }
        const std::string settings = ReadBytes(SettingsPath());
        EXPECT_EQ(settings.rfind("Qelt Print Data V1.001\r\n", 0), 0u) << settings;
        EXPECT_NE(settings.find("\r\nQELT Data Print\r\n"), std::string::npos) << settings;
    }
}

// The signal mask of the process that a line of /proc/PID/status ("SigIgn:", "SigCgt:") gives.
unsigned long long SignalMask(pid_t pid, const std::string& field) {
    // Read as a stream: the kernel gives the file no size.
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    const std::string status((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
    const std::string::size_type at = status.find("\n" + field + ":");
    if (at == std::string::npos)
        return 0;
    return std::stoull(status.substr(at + field.size() + 2), nullptr, 16);
}

bool InMask(unsigned long long mask, int signo) {
    return (mask >> (signo - 1)) & 1;
}

// Started under nohup the window keeps ignoring the hang-up; started with SIGTERM ignored it
// still ends on it, as a log-out sends it.
TEST_F(SessionEndTest, IgnoredAtTheStartSighupStaysIgnoredAndSigtermIsStillHeard) {
    struct Row {
        const char* name;
        int ignored;
    };
    const Row rows[] = {{"nohup", SIGHUP}, {"SIGTERM ignored", SIGTERM}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The empty settings file that keeps the settings beside the program.
        ASSERT_EQ(WriteBytes(SettingsPath(), ""), 1);
        ::signal(row.ignored, SIG_IGN);  // inherited by the program
        const bool started = Start();
        ::signal(row.ignored, SIG_DFL);
        ASSERT_TRUE(started) << Log();
        const unsigned long long ignoredMask = SignalMask(app.Pid(), "SigIgn");
        const unsigned long long caught = SignalMask(app.Pid(), "SigCgt");
        EXPECT_EQ(InMask(ignoredMask, SIGHUP), row.ignored == SIGHUP);
        EXPECT_EQ(InMask(caught, SIGHUP), row.ignored != SIGHUP);
        EXPECT_FALSE(InMask(ignoredMask, SIGTERM));
        EXPECT_TRUE(InMask(caught, SIGTERM));
        ASSERT_EQ(::kill(app.Pid(), SIGTERM), 0);
        const int status = app.WaitForExit(Millis(15000));
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << Log();
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string settings = ReadBytes(SettingsPath());
        EXPECT_EQ(settings.rfind("Qelt Print Data V1.001\r\n", 0), 0u) << settings;
    }
}

TEST_F(SessionEndTest, SettingsThatCannotBeWrittenAtASignalAreReportedInTheLog) {
    const std::string old = "Qelt Print Data V1.001\r\n";
    ASSERT_TRUE(WriteBytes(SettingsPath(), old));
    ASSERT_EQ(::chmod(SettingsPath().c_str(), 0444), 0);
    ASSERT_TRUE(Start()) << Log();
    ASSERT_EQ(::kill(app.Pid(), SIGTERM), 0);
    // No box waits for an answer that nobody gives.
    const int status = app.WaitForExit(Millis(15000));
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << Log();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(Log().find("設定を保存できませんでした: " + SettingsPath()), std::string::npos)
        << Log();
    EXPECT_EQ(ReadBytes(SettingsPath()), old);
}

}  // namespace
