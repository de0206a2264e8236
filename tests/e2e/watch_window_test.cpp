// SPDX-License-Identifier: MIT
// The watching window of the real program under an X server of its own: the unit rewrites its
// file and the graph on the screen changes, at once or once the user has closed the chooser
// that was open.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/program_windows.h"
#include "e2e/x_session.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

std::string Measurement(int variant) {
    std::string out;
    char line[64];
    for (int k = 0; k < 251; ++k) {
        const double level = -40.0 + 25.0 * std::sin((k + 40 * variant) / 20.0);
        std::snprintf(line, sizeof line, "%d,%.2f\r\n", 100 + 100 * k, level);
        out += line;
    }
    return out;
}

class WatchWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.Display().empty()) << x.Error();
        const std::string missing = MissingTool({"xdotool", "xwininfo", "import"});
        ASSERT_EQ(missing, "") << missing << " is missing; scripts/setup-debian.sh installs it";
        ASSERT_TRUE(CopyProgramInto(folder.Path()));
        ASSERT_EQ(::mkdir(folder.File("home").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(folder.File("run").c_str(), 0700), 0);
        ASSERT_TRUE(WriteBytes(Data(), Measurement(0)));
    }
    void TearDown() override {
        if (HasFailure()) {
            const std::string shot =
                ArtifactPath("watch-failure-" + std::to_string(::getpid()) + ".png");
            x.Screenshot(shot);
            std::cout << x.WindowList() << "\nscreenshot: " << shot << "\n"
                      << ReadBytes(folder.File("qeltprint.log")) << std::endl;
        }
        app.Kill();
    }

    std::string Data() const { return folder.File("qelt_data.csv"); }

    std::string Start(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {folder.File("qeltprint")};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::vector<std::string> env =
            x.Env({"HOME=" + folder.File("home"), "XDG_CONFIG_HOME=" + folder.File("home/.config"),
                   "XDG_RUNTIME_DIR=" + folder.File("run")});
        if (!app.Start(argv, env, folder.Path(), folder.File("qeltprint.log")))
            return std::string();
        return x.WaitForWindow(kMainWindow);
    }

    // The window's pixels, once two pictures in a row agree (the paint is done).
    std::string Shot(const std::string& window) {
        std::string last;
        for (int i = 0; i < 100; ++i) {
            const std::string path = folder.File("shot.ppm");
            ::unlink(path.c_str());
            x.Run({"import", "-window", window, path});
            const std::string now = ReadBytes(path);
            if (!now.empty() && now == last)
                return now;
            last = now;
            ::usleep(100 * 1000);
        }
        return last;
    }
    // Keeps a picture of the window for whoever looks at the run (QELT_E2E_SHOTS=folder).
    void Keep(const std::string& window, const std::string& name) {
        if (const char* shots = std::getenv("QELT_E2E_SHOTS"))
            x.Run({"import", "-window", window, std::string(shots) + "/" + name + ".png"});
    }
    // Polls until the window shows something other than before.
    bool ChangesFrom(const std::string& window, const std::string& before) {
        return PollFor([&] { return Shot(window) != before; }, Millis(15000));
    }
    // The graph of a picture of the window: its rows above the status line, which says other
    // things as well.
    static std::string Graph(const std::string& ppm) {
        int width = 0;
        int height = 0;
        int max = 0;
        int header = 0;
        if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &max, &header) != 3)
            return ppm;
        const std::size_t rows = height > kStatusRows ? height - kStatusRows : 0;
        return ppm.substr(static_cast<std::size_t>(header) + 1, rows * width * 3);
    }
    bool GraphChangesFrom(const std::string& window, const std::string& before) {
        return PollFor([&] { return Graph(Shot(window)) != before; }, Millis(15000));
    }
    static const int kStatusRows = 40;
    // Sets the display settings' data path as a user does: the dialog from the File menu by
    // keyboard, the path typed over the old one, Return; false when a step fails.
    bool TypeDataPath(const std::string& window, const std::string& path) {
        if (!x.Focus(window) || !x.Keys(kSettingsItem))
            return false;
        const std::string dialog = x.WaitForWindow(kSettingsDialog);
        if (dialog.empty() || !x.Focus(dialog))
            return false;
        // From the title's edit, past three widths and three colour buttons, to the data path.
        for (int i = 0; i < 7; ++i)
            if (!x.Keys({"Tab"}))
                return false;
        return x.Keys({"ctrl+a"}) && x.Type(path) && x.Keys({"Return"}) &&
               x.WaitUntilGone(kSettingsDialog);
    }
    // Types a comment as a user does: the annotation dialog from the File menu by keyboard, the
    // text in its first field, Return; false when a step fails.
    bool TypeComment(const std::string& window, const std::string& text) {
        if (!x.Focus(window) || !x.Keys(kAnnotationItem))
            return false;
        const std::string dialog = x.WaitForWindow(kAnnotationDialog);
        return !dialog.empty() && x.Focus(dialog) && x.Type(text) && x.Keys({"Return"}) &&
               x.WaitUntilGone(kAnnotationDialog);
    }
    // Asks for the held measurement with Ctrl+R and answers the unsaved-comments question with
    // key; false when a step fails.
    bool TakeHeldAnswering(const std::string& window, const std::string& key) {
        if (!x.Focus(window) || !x.Keys({"ctrl+r"}))
            return false;
        const std::string question = x.WaitForWindow(kQuestion);
        return !question.empty() && x.Focus(question) && x.Keys({key}) &&
               x.WaitUntilGone(kQuestion);
    }
    void Rewrite(int variant) {
        const std::string temp = folder.File("qelt_data.tmp");
        ASSERT_TRUE(WriteBytes(temp, Measurement(variant)));
        ASSERT_EQ(::rename(temp.c_str(), Data().c_str()), 0);
    }

    XServer x;
    TempFolder folder;
    Process app;
};

TEST_F(WatchWindow, ARewriteChangesTheGraph) {
    const std::string window = Start({"--watch"});
    ASSERT_FALSE(window.empty()) << "no main window";
    const std::string first = Shot(window);
    ASSERT_FALSE(first.empty());
    Keep(window, "watch-first");
    Rewrite(1);
    ASSERT_TRUE(ChangesFrom(window, first)) << "the graph did not change after the rewrite";
    Keep(window, "watch-second");
    EXPECT_EQ(x.WindowName(window), "QELT 印刷");

    // The window's close request from the system: it ends cleanly, the watch with it.
    ::kill(app.Pid(), SIGTERM);
    const int status = app.WaitForExit(Millis(15000));
    EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(WatchWindow, AMeasurementWaitsForTheOpenChooserAndComesWhenItCloses) {
    // A FILE of its own, in a tool window: the watch takes FILE, the launch switch still counts.
    const std::string file = folder.File("unit.csv");
    ASSERT_TRUE(WriteBytes(file, Measurement(2)));
    const std::string window = Start({"-D", "--watch", file});
    ASSERT_FALSE(window.empty()) << "no main window";
    ASSERT_TRUE(x.Focus(window));
    // The tool window has no menu bar; its shortcut opens the chooser.
    ASSERT_TRUE(x.Keys({"ctrl+o"}));
    const std::string box = x.WaitForWindow(kOpenChooser);
    ASSERT_FALSE(box.empty()) << "no chooser";
    const std::string before = Shot(window);
    const std::string temp = folder.File("unit.tmp");
    ASSERT_TRUE(WriteBytes(temp, Measurement(3)));
    ASSERT_EQ(::rename(temp.c_str(), file.c_str()), 0);
    ASSERT_TRUE(x.Focus(box));
    ASSERT_TRUE(x.Keys({"Escape"}));
    ASSERT_TRUE(x.WaitUntilGone(kOpenChooser));
    ASSERT_TRUE(ChangesFrom(window, before)) << "the graph did not change once the chooser closed";
    Keep(window, "watch-tool-window");
}

// A data file chosen in the display settings in another folder: the watch moves there the
// moment the dialog ends with OK, and the measurement already there is new data for the window.
// Nothing happens in the old folder to wake the watch meanwhile.
TEST_F(WatchWindow, ADataFileChosenInTheSettingsIsFollowedAtOnce) {
    // The old file in a folder of its own, where the program's log and the pictures taken here
    // make no events.
    ASSERT_EQ(::mkdir(folder.File("old").c_str(), 0700), 0);
    ASSERT_TRUE(WriteBytes(folder.File("old/qelt_data.csv"), Measurement(0)));
    std::string settings = "Qelt Print Data V1.001\r\n";
    for (const char* n : {"255", "2", "0", "0", "16711680", "1", "0", "0", "0", "0"})
        settings += std::string(n) + "\r\n";
    settings += folder.File("old/qelt_data.csv") + "\r\nRun\r\n" + folder.Path() + "\r\n";
    ASSERT_TRUE(WriteBytes(folder.File("qeltprint.ini"), settings));
    ASSERT_EQ(::mkdir(folder.File("unit").c_str(), 0700), 0);
    const std::string moved = folder.File("unit/out.csv");
    ASSERT_TRUE(WriteBytes(moved, Measurement(5)));
    const std::string window = Start({"--watch"});
    ASSERT_FALSE(window.empty()) << "no main window";
    const std::string first = Graph(Shot(window));
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(TypeDataPath(window, moved)) << x.WindowList();
    ASSERT_TRUE(GraphChangesFrom(window, first)) << "the measurement in the new file is not shown";
    const std::string second = Graph(Shot(window));
    Keep(window, "watch-moved");

    // From now on the new file is the one watched.
    const std::string temp = folder.File("unit/out.tmp");
    ASSERT_TRUE(WriteBytes(temp, Measurement(6)));
    ASSERT_EQ(::rename(temp.c_str(), moved.c_str()), 0);
    ASSERT_TRUE(GraphChangesFrom(window, second)) << "a rewrite of the new file is not shown";

    // Under a window manager, which gives the focus back to the main window as the dialog
    // closes, the next folder is followed as well.
    ASSERT_TRUE(x.StartWindowManager("openbox"));
    ASSERT_EQ(::mkdir(folder.File("next").c_str(), 0700), 0);
    const std::string next = folder.File("next/out.csv");
    ASSERT_TRUE(WriteBytes(next, Measurement(7)));
    const std::string third = Graph(Shot(window));
    ASSERT_TRUE(TypeDataPath(window, next)) << x.WindowList();
    ASSERT_TRUE(GraphChangesFrom(window, third)) << "under openbox, the new file is not followed";
}

// Typed comments hold a new measurement: the graph stays, the status line says that one waits,
// and Ctrl+R takes it at once through the unsaved-comments question.
TEST_F(WatchWindow, AMeasurementHeldByTypedCommentsIsShownAsWaitingAndCtrlRTakesIt) {
    const std::string window = Start({"--watch"});
    ASSERT_FALSE(window.empty()) << "no main window";
    Keep(window, "watch-idle");
    ASSERT_TRUE(TypeComment(window, "typed")) << x.WindowList();
    const std::string typed = Shot(window);
    Rewrite(1);
    // The line under the graph changes; the graph does not.
    ASSERT_TRUE(ChangesFrom(window, typed)) << "nothing shows that a measurement waits";
    const std::string held = Shot(window);
    EXPECT_EQ(Graph(held), Graph(typed)) << "the held measurement replaced the graph";
    Keep(window, "watch-held");

    ASSERT_TRUE(TakeHeldAnswering(window, "n")) << x.WindowList();
    ASSERT_TRUE(GraphChangesFrom(window, Graph(held))) << "Ctrl+R did not take the measurement";
    Keep(window, "watch-taken");

    // Again under a window manager, which hands the focus back as the dialog and the question
    // close, and with Alt+N at the question.
    ASSERT_TRUE(x.StartWindowManager("openbox"));
    ASSERT_TRUE(TypeComment(window, "again")) << x.WindowList();
    const std::string typedAgain = Shot(window);
    Rewrite(2);
    ASSERT_TRUE(ChangesFrom(window, typedAgain)) << "under openbox, nothing shows the wait";
    EXPECT_EQ(Graph(Shot(window)), Graph(typedAgain));
    ASSERT_TRUE(TakeHeldAnswering(window, "alt+n")) << x.WindowList();
    ASSERT_TRUE(GraphChangesFrom(window, Graph(typedAgain)))
        << "under openbox, Ctrl+R took nothing";
}

}  // namespace
