// SPDX-License-Identifier: MIT
// Comments an earlier run kept in a recovery file are offered when the real program's window
// starts, and answered by keys: Alt+O opens the newest and takes it out of the offer; Alt+L and
// Escape keep it for the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/program_folder.h"
#include "e2e/program_windows.h"
#include "e2e/x_session.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

const char kOffer[] = "^注釈の回復$";

TEST(RecoveryOffer, TheRealProgramOffersTheRecoveryFileAtItsStart) {
    struct Row {
        const char* key;
        bool setAside;  // opened, and so no longer offered
    };
    const Row rows[] = {{"alt+o", true}, {"alt+l", false}, {"Escape", false}};
    ASSERT_EQ(MissingTool({"xdotool", "xwininfo", "import"}), "");
    const std::string qelt = ExampleMeasurement();
    ASSERT_FALSE(qelt.empty());
    XServer x;
    ASSERT_FALSE(x.Display().empty()) << x.Error();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        TempFolder folder;
        ASSERT_TRUE(ReadyProgramFolder(folder, qelt));
        ASSERT_EQ(::mkdir(folder.File("state").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(folder.File("state/qeltprint").c_str(), 0700), 0);
        const std::string kept = folder.File("state/qeltprint/recovery-2003-07-05-090500.csv");
        const std::string bytes = qelt + "2003-7-5  9:05\r\nkept by hand\r\n\r\n\r\n";
        ASSERT_TRUE(WriteBytes(kept, bytes));
        const std::vector<std::string> env =
            x.Env({"HOME=" + folder.Path(), "XDG_RUNTIME_DIR=" + folder.File("run"),
                   "XDG_STATE_HOME=" + folder.File("state")});
        const std::string log = folder.File("qeltprint.log");
        Process app;
        ASSERT_TRUE(app.Start({folder.File("qeltprint")}, env, folder.Path(), log));
        ASSERT_FALSE(x.WaitForWindow(kMainWindow).empty()) << ReadBytes(log);
        const std::string offer = x.WaitForWindow(kOffer);
        ASSERT_FALSE(offer.empty()) << "no offer of the recovery file\n" << x.WindowList();
        if (const char* shots = std::getenv("QELT_E2E_SHOTS"))
            x.Screenshot(std::string(shots) + "/recovery-offer.png");
        ASSERT_TRUE(x.Focus(offer) && x.Keys({row.key}));
        ASSERT_TRUE(x.WaitUntilGone(kOffer));
        const std::string aside = folder.File("state/qeltprint/recovered-2003-07-05-090500.csv");
        EXPECT_TRUE(
            PollFor([&] { return ReadBytes(aside) == (row.setAside ? bytes : ""); }, Millis(5000)));
        bool still = false;
        EXPECT_EQ(ReadBytes(kept, &still), row.setAside ? "" : bytes);
        EXPECT_EQ(still, !row.setAside);
        app.Kill();
        ASSERT_TRUE(x.WaitUntilGone(kMainWindow));
        if (row.setAside)
            continue;
        // Kept for later: the next start offers it again.
        Process again;
        ASSERT_TRUE(again.Start({folder.File("qeltprint")}, env, folder.Path(), log));
        EXPECT_FALSE(x.WaitForWindow(kOffer).empty()) << "not offered again";
        again.Kill();
        ASSERT_TRUE(x.WaitUntilGone(kMainWindow));
    }
}

}  // namespace
