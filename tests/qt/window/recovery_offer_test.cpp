// SPDX-License-Identifier: MIT
#include "qt/window/recovery_offer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <string>
#include <vector>

#include "os/user_state.h"
#include "qt/window/app_run.h"
#include "support/scoped_env.h"

namespace {

// Recovery files an earlier run left, offered at the window's start: the newest opened as
// data, or all of them shown in their folder, is no longer offered; kept for later, they are.
TEST(RecoveryOffer, TheNewestOpensAndWhatWasOpenedOrShownIsNotOfferedAgain) {
    struct Row {
        const char* name;
        RecoveryChoice choice;
        std::vector<std::string> offeredAfter;  // names in the state folder
        std::string opened;                     // the comment of the file opened, if any
        bool shown;
    };
    // Timestamps in the names and the modification times set below agree on which file is newer,
    // so no row tells which of the two decides.
    const std::string older = "recovery-2003-07-05-090500.csv";
    const std::string newer = "recovery-2003-07-06-100000.csv";
    // offeredAfter is compared in order, so the first row also pins newest before oldest. Opening
    // the newest takes one file off the list; showing the folder takes off both.
    const Row rows[] = {
        {"kept for later", RecoveryChoice::kLater, {newer, older}, "", false},
        {"the newest opened", RecoveryChoice::kOpenNewest, {older}, "newer", false},
        {"the folder shown", RecoveryChoice::kShowFolder, {}, "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppRun run;
        const std::string state = run.folder.File("state/");
        const std::string folder = state + "qeltprint/";
        ASSERT_EQ(::mkdir(state.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(run.folder.File("home").c_str(), 0700), 0);
        ScopedEnv stateEnv("XDG_STATE_HOME", state.c_str());
        ScopedEnv homeEnv("HOME", run.folder.File("home").c_str());
        ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", nullptr);
        // Counts down with the loop: the older file is dated 200 seconds before the base time, the
        // newer 100. Set explicitly, because two writes in a row could get times too close to tell
        // apart.
        int age = 2;
        for (const std::string& name : {older, newer}) {
            const std::string comment = name == older ? "older" : "newer";
            // Levels 3.0 and 4.0 here and 5.0 in the run's own data let a single GetLevel tell
            // which file the document holds.
            ASSERT_TRUE(WriteBytes(folder + name, QeltFile(name == older ? 3.0 : 4.0) +
                                                      "2003-7-5  9:05\r\n" + comment +
                                                      "\r\n\r\n\r\n"));
            // The older one was written first.
            const struct timeval times[2] = {{1000000000 - age * 100, 0},
                                             {1000000000 - age * 100, 0}};
            ASSERT_EQ(::utimes((folder + name).c_str(), times), 0);
            --age;
        }
        ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(5.0)));
        ASSERT_TRUE(run.Start());

        QString asked;
        std::string shownFolder;
        OfferRecoveryFiles(
            [&](const QString& text) {
                asked = text;
                return row.choice;
            },
            [&](const std::string& f) { shownFolder = f; });
        // The question comes before the choice, so its text is the same in every row: full path of
        // the newest, then the count of the rest, 2 - 1 = 1.
        EXPECT_EQ(
            asked.toStdString(),
            "前回の終了時に保存されなかった注釈が、測定データと一緒に残されています。\n最新: " +
                folder + newer + "\nほかに 1 件あります。");
        // Lists the folder afresh after the choice was carried out; cutting the folder's length
        // off each path leaves the bare name.
        std::vector<std::string> offered;
        for (const std::string& path : RecoveryFilesToOffer())
            offered.push_back(path.substr(folder.size()));
        EXPECT_EQ(offered, row.offeredAfter);
        EXPECT_EQ(shownFolder, row.shown ? folder : std::string());
        if (!row.opened.empty()) {
            EXPECT_EQ(run.Doc()->Current().comment1, row.opened);
            EXPECT_EQ(run.Doc()->GetLevel(125), 4.0);
            // The prefix changes from "recovery-" to "recovered-" and the timestamp stays. The
            // document must point at the new name, since the old one no longer exists.
            const std::string aside = folder + "recovered-2003-07-06-100000.csv";
            EXPECT_EQ(run.Doc()->Current().fileName, aside) << "the file kept, under its new name";
            bool there = false;
            ReadBytes(aside, &there);
            EXPECT_TRUE(there);
        } else {
            EXPECT_EQ(run.Doc()->GetLevel(125), 5.0) << "nothing opened";
        }
    }
}

}  // namespace
