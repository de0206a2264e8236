// SPDX-License-Identifier: MIT
// Ctrl+N, Ctrl+O, Ctrl+S and Ctrl+P pressed on the real program's window under its own X
// server, after each way a user meets the menu bar, a dialog, a chooser and the preview, with no
// window manager and with one. Each key is known by what only it does: Ctrl+S writes the data
// file under its name, Ctrl+N forgets that name (so the next Ctrl+S asks for one), Ctrl+O shows
// the open chooser and Ctrl+P the print dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/program_folder.h"
#include "e2e/program_windows.h"
#include "e2e/x_session.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

class ShortcutKeys : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = MissingTool({"xdotool", "xprop", "openbox"});
        ASSERT_EQ(missing, "") << missing << " is missing; scripts/setup-debian.sh installs it";
        const std::string qelt = ExampleMeasurement();
        ASSERT_FALSE(qelt.empty());
        ASSERT_TRUE(ReadyProgramFolder(folder, qelt));
    }

    // The program on server x, in the folder that the choosers open in; its main window.
    std::string Start(XServer& x, const std::vector<std::string>& args) {
        m_x = &x;
        m_saved.clear();
        std::vector<std::string> argv = {folder.File("qeltprint")};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::vector<std::string> env =
            x.Env({"HOME=" + folder.Path(), "XDG_CONFIG_HOME=" + folder.File(".config"),
                   "XDG_RUNTIME_DIR=" + folder.File("run")});
        if (!app.Start(argv, env, folder.Path(), folder.File("qeltprint.log")))
            return std::string();
        m_main = x.WaitForWindow(kMainWindow);
        return m_main;
    }

    // Presses the four keys on the main window, each once, and checks that each did its
    // command; the dialogs they open are closed again.
    void PressTheFourKeys() {
        XServer& x = *m_x;
        // Ctrl+S: saves under the name of the last save, or asks for one.
        if (m_saved.empty()) {
            ASSERT_TRUE(x.Focus(m_main) && x.Keys({"ctrl+s"}));
            ASSERT_NO_FATAL_FAILURE(SaveThroughChooser()) << "Ctrl+S asked for no name";
        } else {
            ASSERT_EQ(::unlink(m_saved.c_str()), 0);
            ASSERT_TRUE(x.Focus(m_main) && x.Keys({"ctrl+s"}));
            ASSERT_TRUE(
                PollFor([&] { return ::access(m_saved.c_str(), F_OK) == 0; }, Millis(10000)))
                << "Ctrl+S did not save " << m_saved;
        }
        // Ctrl+N: a new import has no file name, so the save asks for one again.
        ASSERT_TRUE(x.Focus(m_main) && x.Keys({"ctrl+n", "ctrl+s"}));
        ASSERT_NO_FATAL_FAILURE(SaveThroughChooser()) << "Ctrl+N did not import";
        ASSERT_NO_FATAL_FAILURE(OpenAndCancel({"ctrl+o"}, kOpenChooser)) << "Ctrl+O";
        ASSERT_NO_FATAL_FAILURE(OpenAndCancel({"ctrl+p"}, kPrintDialog)) << "Ctrl+P";
    }

    // The save chooser that has just been asked for: a new short name typed in, saved there.
    void SaveThroughChooser() {
        XServer& x = *m_x;
        const std::string chooser = x.WaitForWindow(kSaveChooser);
        ASSERT_FALSE(chooser.empty()) << "no save chooser";
        const std::string name = "k" + std::to_string(++m_saves);
        ASSERT_TRUE(x.Focus(chooser) && x.Keys({"ctrl+a"}) && x.Type(name) && x.Keys({"Return"}));
        ASSERT_TRUE(x.WaitUntilGone(kSaveChooser));
        m_saved = folder.File(name + ".csv");
        ASSERT_TRUE(PollFor([&] { return ::access(m_saved.c_str(), F_OK) == 0; }, Millis(10000)))
            << "the chooser saved no " << m_saved;
    }

    // Sends keys to the main window, waits for the window they open and closes it again with
    // Escape.
    void OpenAndCancel(const std::vector<std::string>& keys, const char* titleRegex) {
        XServer& x = *m_x;
        ASSERT_TRUE(x.Focus(m_main) && x.Keys(keys));
        const std::string window = x.WaitForWindow(titleRegex);
        ASSERT_FALSE(window.empty()) << "no window named " << titleRegex;
        ASSERT_TRUE(x.Focus(window) && x.Keys({"Escape"}));
        ASSERT_TRUE(x.WaitUntilGone(titleRegex));
    }

    void Report(const std::string& what) {
        const std::string png =
            ArtifactPath("e2e-shortcuts-" + std::to_string(::getpid()) + ".png");
        std::cout << "[ e2e ] failed after: " << what << "\n";
        if (m_x && m_x->Screenshot(png))
            std::cout << "[ e2e ] screenshot: " << png << "\n";
        std::cout << "[ e2e ] program output:\n"
                  << ReadBytes(folder.File("qeltprint.log")) << std::endl;
    }

    TempFolder folder;
    Process app;
    std::string m_main;

private:
    XServer* m_x = nullptr;
    std::string m_saved;
    int m_saves = 0;
};

// What the user did before pressing the keys.
struct Use {
    const char* name;
    std::function<void(XServer&, const std::string& main)> act;
    // Also under a window manager; the variants of a use that only repeat its keys run
    // without one alone, to keep the run short.
    bool managed = true;
};

void KeysOnMain(XServer& x, const std::string& main, const std::vector<std::string>& keys) {
    ASSERT_TRUE(x.Focus(main) && x.Keys(keys));
}

void OpenAndClose(XServer& x, const std::string& main, const std::vector<std::string>& keys,
                  const char* titleRegex, const std::vector<std::string>& closeKeys) {
    ASSERT_NO_FATAL_FAILURE(KeysOnMain(x, main, keys));
    const std::string window = x.WaitForWindow(titleRegex);
    ASSERT_FALSE(window.empty()) << titleRegex;
    ASSERT_TRUE(x.Focus(window) && x.Keys(closeKeys));
    ASSERT_TRUE(x.WaitUntilGone(titleRegex));
}

// The File menu's title, at the left end of the menu bar.
const int kFileMenuX = 20, kFileMenuY = 10;

const Use kMenuUses[] = {
    {"the window just opened", [](XServer&, const std::string&) {}},
    {"Alt tapped once", [](XServer& x, const std::string& m) { KeysOnMain(x, m, {"alt"}); }},
    {"Alt tapped twice",
     [](XServer& x, const std::string& m) {
         KeysOnMain(x, m, {"alt", "alt"});
     },
     false},
    {"Alt+F, then Escape",
     [](XServer& x, const std::string& m) {
         KeysOnMain(x, m, {"alt+f", "Escape"});
     }},
    {"Alt+F, then Escape twice",
     [](XServer& x, const std::string& m) {
         KeysOnMain(x, m, {"alt+f", "Escape", "Escape"});
     },
     false},
    // The toolbar hidden and shown again from the View menu.
    {"an item chosen by keyboard",
     [](XServer& x, const std::string& m) {
         KeysOnMain(x, m, {"alt+v", "t", "alt+v", "t"});
     }},
    {"a menu opened with the mouse and closed with it",
     [](XServer& x, const std::string& m) {
         ASSERT_TRUE(x.Click(m, kFileMenuX, kFileMenuY) && x.Click(m, kFileMenuX, kFileMenuY));
     }},
    {"a menu opened with the mouse and closed with Escape",
     [](XServer& x, const std::string& m) {
         ASSERT_TRUE(x.Click(m, kFileMenuX, kFileMenuY) && x.Keys({"Escape"}));
     },
     false},
    {"the About box from the menu",
     [](XServer& x, const std::string& m) {
         OpenAndClose(x, m, {"alt+h", "a"}, kAboutBox, {"Return"});
     }},
    {"the display settings dialog cancelled",
     [](XServer& x, const std::string& m) {
         OpenAndClose(x, m, {"alt+f", "Down", "Down", "Down", "Down", "Down", "Return"},
                      kSettingsDialog, {"Escape"});
     },
     false},
    {"the print preview, closed with Escape",
     [](XServer& x, const std::string& m) {
         KeysOnMain(x, m, {"alt+f", "v", "Escape"});
     }},
    {"a click on the graph",
     [](XServer& x, const std::string& m) { ASSERT_TRUE(x.Click(m, 200, 300)); }},
};

const Use kToolWindowUses[] = {
    {"the window just opened", [](XServer&, const std::string&) {}},
    {"a click on the graph",
     [](XServer& x, const std::string& m) { ASSERT_TRUE(x.Click(m, 200, 300)); }},
    {"Alt tapped once", [](XServer& x, const std::string& m) { KeysOnMain(x, m, {"alt"}); }, false},
};

// A desktop: the window manager that runs, or none. Each is a test of its own, so that they run
// side by side.
struct Desktop {
    const char* name;
    const char* windowManager;  // nullptr: none
};

void PrintTo(const Desktop& desktop, std::ostream* out) {
    *out << desktop.name;
}

class ShortcutKeysOn : public ShortcutKeys, public ::testing::WithParamInterface<Desktop> {};

TEST_P(ShortcutKeysOn, EachKeyRunsItsCommandWhateverTheUserDidBefore) {
    struct Mode {
        const char* name;
        std::vector<std::string> args;
        const Use* uses;
        std::size_t count;
    };
    const Mode modes[] = {{"main window", {}, kMenuUses, std::size(kMenuUses)},
                          {"tool window", {"-D"}, kToolWindowUses, std::size(kToolWindowUses)}};
    XServer x;
    ASSERT_FALSE(x.Display().empty()) << x.Error();
    if (GetParam().windowManager) {
        ASSERT_TRUE(x.StartWindowManager(GetParam().windowManager)) << GetParam().windowManager;
    }
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        ASSERT_FALSE(Start(x, mode.args).empty()) << "no main window";
        for (std::size_t i = 0; i < mode.count; ++i) {
            const Use& use = mode.uses[i];
            if (GetParam().windowManager && !use.managed)
                continue;
            SCOPED_TRACE(use.name);
            use.act(x, m_main);
            if (!HasFatalFailure())
                PressTheFourKeys();
            if (HasFatalFailure()) {
                Report(std::string(GetParam().name) + ", " + mode.name + ", " + use.name);
                return;
            }
        }
        app.Kill();
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ShortcutKeysOn,
                         ::testing::Values(Desktop{"NoWindowManager", nullptr},
                                           Desktop{"Openbox", "openbox"}),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
