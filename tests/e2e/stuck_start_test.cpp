// SPDX-License-Identifier: MIT
// A run whose main thread is stuck still ends when the system tells it to: a session bus that
// takes the connection and never answers holds the window's start-up for ever, and SIGTERM,
// SIGINT or SIGHUP must end the real program all the same, its settings written first.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "e2e/x_session.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// A session bus that takes every connection and never says a word.
class SilentBus {
public:
    explicit SilentBus(const std::string& path) : m_path(path) {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path)
            return;
        path.copy(address.sun_path, path.size());
        if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0) {
            ::close(m_listener);
            m_listener = -1;
        }
    }
    ~SilentBus() {
        for (int fd : {m_listener, m_client})
            if (fd >= 0)
                ::close(fd);
        ::unlink(m_path.c_str());
    }
    bool Listening() const { return m_listener >= 0; }
    std::string Address() const { return "unix:path=" + m_path; }
    // Waits for the program's connection, which it keeps open and never answers.
    bool Connected(Millis timeout) {
        struct pollfd p = {m_listener, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(timeout.count())) != 1)
            return false;
        m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        return m_client >= 0;
    }

private:
    std::string m_path;
    int m_listener = -1;
    int m_client = -1;
};

class StuckStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.Display().empty()) << x.Error();
        ASSERT_TRUE(CopyProgramInto(folder.Path()));
        ASSERT_EQ(::mkdir(folder.File("run").c_str(), 0700), 0);
    }
    void TearDown() override {
        ::signal(SIGHUP, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
    }

    std::string SettingsPath() const { return folder.File("qeltprint.ini"); }
    std::string Log() const { return ReadBytes(folder.File("qeltprint.log")); }

    TempFolder folder;
    XServer x;
};

TEST_F(StuckStartTest, ATerminatingSignalEndsARunStuckOnASilentSessionBus) {
    struct Row {
        const char* name;
        int ignoredAtStart;  // a signal the program is started with ignored, or 0
        std::vector<int> sent;
        int endedBy;
    };
    const Row rows[] = {
        {"SIGTERM", 0, {SIGTERM}, SIGTERM},
        {"SIGINT", 0, {SIGINT}, SIGINT},
        {"SIGHUP", 0, {SIGHUP}, SIGHUP},
        // Started by nohup: SIGHUP stays ignored, so only the SIGTERM after it ends the run.
        {"SIGHUP started ignored, then SIGTERM", SIGHUP, {SIGHUP, SIGTERM}, SIGTERM},
        {"SIGTERM started ignored", SIGTERM, {SIGTERM}, SIGTERM},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The empty settings file that keeps the settings beside the program.
        ASSERT_EQ(WriteBytes(SettingsPath(), ""), 1);
        SilentBus bus(folder.File("bus" + std::to_string(n++)));
        ASSERT_TRUE(bus.Listening());
        ::signal(SIGHUP, row.ignoredAtStart == SIGHUP ? SIG_IGN : SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, row.ignoredAtStart == SIGTERM ? SIG_IGN : SIG_DFL);
        Process app;
        const bool started =
            app.Start({folder.File("qeltprint")},
                      x.Env({"HOME=" + folder.Path(), "XDG_RUNTIME_DIR=" + folder.File("run"),
                             "DBUS_SESSION_BUS_ADDRESS=" + bus.Address()}),
                      folder.Path(), folder.File("qeltprint.log"));
        ::signal(SIGHUP, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ASSERT_TRUE(started);
        ASSERT_TRUE(bus.Connected(Millis(15000))) << Log();
        for (int signo : row.sent) ASSERT_EQ(::kill(app.Pid(), signo), 0);
        // A generous bound: the run must end by itself, not within a given time.
        const int status = app.WaitForExit(Millis(20000));
        ASSERT_NE(status, -1) << "still running after the signal\n" << Log();
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status << "\n" << Log();
        EXPECT_EQ(WTERMSIG(status), row.endedBy);
        const std::string settings = ReadBytes(SettingsPath());
        EXPECT_EQ(settings.rfind("Qelt Print Data V1.001\r\n", 0), 0u) << settings;
        EXPECT_NE(settings.find("\r\nQELT Data Print\r\n"), std::string::npos) << settings;
        const std::vector<std::string> names = folder.Names();
        for (const std::string& name : names)
            EXPECT_NE(name.rfind(".qeltprint.ini.", 0), 0u) << "a temporary file left: " << name;
    }
}

}  // namespace
