// SPDX-License-Identifier: MIT
// The reference chosen in the real window with the keyboard, through the View menu, the file
// chooser and the band's dialog; kept to the next run, which can clear it again. With no window
// manager and with one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "e2e/x_session.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// Takes one program folder through two runs on a single X server, once per Desktop. SetUp lays out
// the folder, Start launches the program in it and returns the main window found, and Quit ends
// that run and checks its exit status. The first run's choice reaches the second through
// qeltprint.reference, which the test waits for, compares, and later waits to see removed. Both
// runs use the same Process, so Quit has to come before the next Start.
const char kMainWindow[] = "^QELT 印刷$";
const char kOpenChooser[] = "^(Open|開く)$";
const char kBandDialog[] = "^基準の許容範囲$";

struct Desktop {
    const char* name;
    const char* windowManager;  // nullptr: none
};

// GoogleTest finds this by argument-dependent lookup, so it stays in Desktop's namespace; without
// it a failure would print the struct's raw bytes.
void PrintTo(const Desktop& desktop, std::ostream* out) {
    *out << desktop.name;
}

class ReferenceWindow : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        // openbox is required for both rows, even the one that starts no window manager.
        const std::string missing = MissingTool({"xdotool", "xprop", "openbox"});
        ASSERT_EQ(missing, "") << missing << " is missing; scripts/setup-debian.sh installs it";
        ASSERT_TRUE(CopyProgramInto(folder.Path()));
        bool found = false;
        const std::string qelt = ReadBytes(std::string(QELT_EXAMPLES) + "/qelt_data.csv", &found);
        ASSERT_TRUE(found);
        ASSERT_TRUE(WriteBytes(folder.File("qelt_data.csv"), qelt));
        // The same bytes as the data file, under a name that can be searched for in the settings
        // afterwards.
        ASSERT_TRUE(WriteBytes(folder.File("golden.csv"), qelt));
        ASSERT_EQ(::mkdir(folder.File("run").c_str(), 0700), 0);
    }

    // An empty result means that the launch failed or that no main window was found; callers must
    // assert on it.
    std::string Start(XServer& x) {
        const std::vector<std::string> env =
            x.Env({"HOME=" + folder.Path(), "XDG_CONFIG_HOME=" + folder.File(".config"),
                   "XDG_RUNTIME_DIR=" + folder.File("run")});
        if (!app.Start({folder.File("qeltprint")}, env, folder.Path(),
                       folder.File("qeltprint.log")))
            return std::string();
        return x.WaitForWindow(kMainWindow);
    }
    // Ends the run from its File menu: a clean end.
    void Quit(XServer& x, const std::string& main) {
        // A failed ASSERT returns from Quit alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test too.
        ASSERT_TRUE(x.Focus(main) && x.Keys({"alt+f", "x"}));
        const int status = app.WaitForExit(Millis(15000));
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    bool Exists(const std::string& path) const { return ::access(path.c_str(), F_OK) == 0; }
    void Report(XServer& x) {
        const std::string png =
            ArtifactPath("e2e-reference-" + std::to_string(::getpid()) + ".png");
        if (x.Screenshot(png))
            std::cout << "[ e2e ] screenshot: " << png << "\n";
        std::cout << "[ e2e ] program output:\n"
                  << ReadBytes(folder.File("qeltprint.log")) << std::endl;
    }

    // Members are destroyed in reverse order: app goes before the folder it runs in.
    TempFolder folder;
    Process app;
};

TEST_P(ReferenceWindow, ChosenFromTheMenuKeptAndClearedAtTheNextRun) {
    XServer x;
    ASSERT_FALSE(x.Display().empty()) << x.Error();
    if (GetParam().windowManager) {
        ASSERT_TRUE(x.StartWindowManager(GetParam().windowManager));
    }
    const std::string kept = folder.File("qeltprint.reference");

    std::string main = Start(x);
    ASSERT_FALSE(main.empty()) << "no main window";
    // View menu: the toolbar, then the reference's chooser.
    ASSERT_TRUE(x.Focus(main) && x.Keys({"alt+v", "b"}));
    const std::string chooser = x.WaitForWindow(kOpenChooser);
    // Report has to run before the ASSERT, which leaves the test at once.
    if (chooser.empty())
        Report(x);
    ASSERT_FALSE(chooser.empty()) << "no chooser";
    ASSERT_TRUE(x.Focus(chooser) && x.Keys({"ctrl+a"}) && x.Type(folder.File("golden.csv")) &&
                x.Keys({"Return"}));
    const std::string band = x.WaitForWindow(kBandDialog);
    if (band.empty())
        Report(x);
    ASSERT_FALSE(band.empty()) << "no band dialog";
    ASSERT_TRUE(x.Focus(band) && x.Keys({"ctrl+a"}) && x.Type("2,3") && x.Keys({"Return"}));
    ASSERT_TRUE(x.WaitUntilGone(kBandDialog));
    ASSERT_TRUE(PollFor([&] { return Exists(kept); }, Millis(10000))) << "nothing kept";
    // Two lines, each ended by a bare line feed: the chosen path, then the band as typed.
    EXPECT_EQ(ReadBytes(kept), folder.File("golden.csv") + "\n2,3\n");
    ASSERT_NO_FATAL_FAILURE(Quit(x, main));
    // The settings file is the settings' fourteen lines alone.
    const std::string settings = ReadBytes(folder.File("qeltprint.ini"));
    int lines = 0;
    // Counts line ends, stepping past both bytes of each: "a\r\nb\r\n" matches at 1 and 4 and
    // gives 2. A last line without its end would not count.
    for (std::size_t at = settings.find("\r\n"); at != std::string::npos;
         at = settings.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 14);
    EXPECT_EQ(settings.find("golden"), std::string::npos);

    // The next run has it back: its clear item is enabled and takes the kept file away.
    main = Start(x);
    ASSERT_FALSE(main.empty()) << "no main window at the second start";
    ASSERT_TRUE(x.Focus(main) && x.Keys({"alt+v", "u"}));
    const bool cleared = PollFor([&] { return !Exists(kept); }, Millis(10000));
    if (!cleared)
        Report(x);
    // EXPECT rather than ASSERT, so that the second run is still ended by Quit.
    EXPECT_TRUE(cleared) << "the kept reference was not there to clear";
    ASSERT_NO_FATAL_FAILURE(Quit(x, main));
}

INSTANTIATE_TEST_SUITE_P(Desktops, ReferenceWindow,
                         ::testing::Values(Desktop{"NoWindowManager", nullptr},
                                           Desktop{"Openbox", "openbox"}),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             // Becomes the end of the test's name, so each Desktop name must be
                             // unique and hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
