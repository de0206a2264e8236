// A working day with the real program: its own X server, no window manager, and nothing but
// real key presses, as a user at the keyboard makes them. What it did is checked in the files
// it wrote and in the windows it showed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "e2e/x_session.h"
#include "support/temp_folder.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

const char kMainWindow[] = "^QELT 印刷$";
const char kAboutBox[] = "^QeltPrintのﾊﾞｰｼﾞｮﾝ情報$";
// Qt's own print dialog, with or without its Japanese translation.
const char kPrintDialog[] = "^(Print|印刷)$";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

class WorkingDay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.Display().empty()) << x.Error();
        for (const char* tool : {"xdotool", "xwininfo", "import", "pdftotext"})
            ASSERT_EQ(RunProgram({"sh", "-c", std::string("command -v ") + tool},
                                 EnvironmentWith({}), Millis(5000))
                          .exitCode,
                      0)
                << tool << " is missing; scripts/setup-debian.sh installs it";

        // A private copy of the program, so that its settings file beside it is this test's.
        bool found = false;
        const std::string program = ReadBytes(QELT_PROGRAM, &found);
        ASSERT_TRUE(found) << QELT_PROGRAM;
        ASSERT_TRUE(WriteBytes(ProgramPath(), program));
        ASSERT_EQ(::chmod(ProgramPath().c_str(), 0755), 0);
        const std::string qelt = ReadBytes(std::string(QELT_EXAMPLES) + "/qelt_data.csv", &found);
        ASSERT_TRUE(found);
        ASSERT_TRUE(WriteBytes(QeltPath(), qelt));
        ASSERT_EQ(::mkdir(folder.File("home").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(folder.File("run").c_str(), 0700), 0);
        m_start = SteadyClock::now();
    }

    void TearDown() override {
        if (HasFailure())
            Report();
        app.Kill();
        std::cout << "[ e2e ] whole day " << Seconds(m_start) << " s" << std::endl;
    }

    std::string ProgramPath() const { return folder.File("qeltprint"); }
    std::string QeltPath() const { return folder.File("qelt_data.csv"); }
    std::string SettingsPath() const { return folder.File("qeltprint.ini"); }
    std::string LogPath() const { return folder.File("qeltprint.log"); }

    // Names the step that follows, for the failure report and the timings.
    void Step(const std::string& name) {
        if (!m_step.empty())
            std::cout << "[ e2e ] " << m_step << ": " << Seconds(m_stepStart) << " s" << std::endl;
        m_step = name;
        m_stepStart = SteadyClock::now();
    }

    // Starts the program as a user does, with its window on this server; the main window.
    std::string Start(const std::vector<std::string>& args = {}) {
        std::vector<std::string> argv = {ProgramPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::vector<std::string> env =
            x.Env({"HOME=" + folder.File("home"), "XDG_CONFIG_HOME=" + folder.File("home/.config"),
                   "XDG_RUNTIME_DIR=" + folder.File("run")});
        if (!app.Start(argv, env, folder.Path(), LogPath())) {
            ADD_FAILURE() << "the program did not start";
            return std::string();
        }
        const std::string window = x.WaitForWindow(kMainWindow);
        EXPECT_FALSE(window.empty()) << "no main window";
        if (!window.empty()) {
            EXPECT_EQ(x.WindowName(window), "QELT 印刷");
        }
        return window;
    }

    // Sends the keys to the main window and waits for the window they open: its id, focused.
    std::string Open(const std::vector<std::string>& keys, const std::string& titleRegex) {
        const std::string main = x.WaitForWindow(kMainWindow);
        if (main.empty() || !x.Focus(main) || !x.Keys(keys)) {
            ADD_FAILURE() << "no keys reached the main window";
            return std::string();
        }
        return FocusWhenShown(titleRegex);
    }

    std::string FocusWhenShown(const std::string& titleRegex) {
        const std::string window = x.WaitForWindow(titleRegex);
        if (window.empty()) {
            ADD_FAILURE() << "no window named " << titleRegex;
            return window;
        }
        EXPECT_TRUE(x.Focus(window)) << titleRegex;
        return window;
    }

    // Ends the program from its menu; the wait status of its end.
    int Quit() {
        const std::string main = x.WaitForWindow(kMainWindow);
        EXPECT_FALSE(main.empty());
        EXPECT_TRUE(x.Focus(main) && x.Keys({"alt+f", "x"}));
        return app.WaitForExit(Millis(15000));
    }

    // A file that the program writes in the background of a dialog's end: its bytes once they
    // are there and no longer growing.
    std::string WaitForFile(const std::string& path, const std::string& ending) {
        std::string bytes;
        PollFor(
            [&] {
                bytes = ReadBytes(path);
                return bytes.size() >= ending.size() &&
                       bytes.compare(bytes.size() - ending.size(), ending.size(), ending) == 0;
            },
            Millis(15000));
        return bytes;
    }

    // What went wrong, as the user would have seen it: a screenshot, the windows and what the
    // program printed.
    void Report() {
        const char* dir = ::getenv("QELT_E2E_ARTIFACTS");
        char cwd[4096];
        std::string base = dir && *dir ? dir : (::getcwd(cwd, sizeof cwd) ? cwd : "/tmp");
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string png = base + "/e2e-" + name + ".png";
        std::cout << "[ e2e ] failed at step: " << m_step << "\n";
        if (x.Screenshot(png))
            std::cout << "[ e2e ] screenshot: " << png << "\n";
        else
            std::cout << "[ e2e ] no screenshot could be taken\n";
        std::cout << "[ e2e ] windows:\n"
                  << x.WindowList() << "[ e2e ] program output:\n"
                  << ReadBytes(LogPath()) << std::endl;
    }

    static double Seconds(SteadyClock::time_point since) {
        return std::chrono::duration<double>(SteadyClock::now() - since).count();
    }

    TempFolder folder;
    XServer x;
    Process app;

private:
    std::string m_step;
    SteadyClock::time_point m_start, m_stepStart;
};

TEST_F(WorkingDay, FromTheMeasurementToThePrintAndBack) {
    Step("start on the QELT output file");
    ASSERT_FALSE(Start().empty());

    Step("About box from the Help menu");
    ASSERT_FALSE(Open({"alt+h", "a"}, kAboutBox).empty());
    ASSERT_TRUE(x.Keys({"Return"}));
    ASSERT_TRUE(x.WaitUntilGone(kAboutBox));

    Step("print to a PDF file through the print dialog");
    const std::string pdf = folder.File("印刷結果.pdf");
    ASSERT_FALSE(Open({"alt+f", "p"}, kPrintDialog).empty());
    // The output file's edit, by its mnemonic in either language.
    ASSERT_TRUE(x.Keys({"alt+f", "ctrl+a"}));
    ASSERT_TRUE(x.Type(pdf));
    ASSERT_TRUE(x.Keys({"Return"}));
    ASSERT_TRUE(x.WaitUntilGone(kPrintDialog));
    const std::string page = WaitForFile(pdf, "%%EOF\n");
    ASSERT_EQ(page.rfind("%PDF-", 0), 0u) << "no PDF at " << pdf;
    const RunResult text = RunProgram({"pdftotext", pdf, "-"}, EnvironmentWith({}), Millis(10000));
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("QELT Data Print"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("10db/div"), std::string::npos) << text.out;

    Step("close from the menu");
    bool written = false;
    ReadBytes(SettingsPath(), &written);
    EXPECT_FALSE(written) << "the settings are written when the program ends";
    const int status = Quit();
    ASSERT_TRUE(WIFEXITED(status)) << "the program did not end: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(x.FindWindows(kMainWindow).empty());
    const std::vector<std::string> settings = Lines(ReadBytes(SettingsPath()));
    ASSERT_EQ(settings.size(), 14u);
    EXPECT_EQ(settings[0], "Qelt Print Data V1.001");
    EXPECT_EQ(settings[11], QeltPath());
    EXPECT_EQ(settings[12], "QELT Data Print");
    EXPECT_EQ(settings[13], folder.Path());
    Step("");
}

}  // namespace
