// SPDX-License-Identifier: MIT
// The unsaved-comments question of the real program, answered from the keyboard as Qt's own
// questions are: Y or N alone, or with Alt. はい saves the comments into the file the question
// names; いいえ leaves that file as it was. Either way the data import goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/program_folder.h"
#include "e2e/program_windows.h"
#include "e2e/x_session.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

TEST(QuestionKeys, YAndNAloneOrWithAltAnswerTheUnsavedCommentsQuestion) {
    struct Row {
        const char* key;
        bool saves;
    };
    const Row rows[] = {{"y", true}, {"alt+y", true}, {"n", false}, {"alt+n", false}};
    ASSERT_EQ(MissingTool({"xdotool", "xwininfo"}), "");
    const std::string qelt = ExampleMeasurement();
    ASSERT_FALSE(qelt.empty());
    XServer x;
    ASSERT_FALSE(x.Display().empty()) << x.Error();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        TempFolder folder;
        ASSERT_TRUE(ReadyProgramFolder(folder, qelt));
        const std::string saved = folder.File("day.csv");
        const std::string before = qelt + "2001-1-1  1:01\r\nfirst\r\n\r\n\r\n";
        ASSERT_TRUE(WriteBytes(saved, before));
        const std::string log = folder.File("qeltprint.log");
        Process app;
        ASSERT_TRUE(
            app.Start({folder.File("qeltprint"), saved},
                      x.Env({"HOME=" + folder.Path(), "XDG_RUNTIME_DIR=" + folder.File("run"),
                             "XDG_STATE_HOME=" + folder.File("state")}),
                      folder.Path(), log));
        const std::string main = x.WaitForWindow(kMainWindow);
        ASSERT_FALSE(main.empty()) << ReadBytes(log);
        ASSERT_TRUE(x.Focus(main) && x.Keys(kAnnotationItem));
        const std::string dialog = x.WaitForWindow(kAnnotationDialog);
        ASSERT_FALSE(dialog.empty()) << x.WindowList();
        // The first comment's edit has the focus; its text is replaced.
        ASSERT_TRUE(x.Focus(dialog) && x.Keys({"ctrl+a"}) && x.Type("typed") && x.Keys({"Return"}));
        ASSERT_TRUE(x.WaitUntilGone(kAnnotationDialog));

        ASSERT_TRUE(x.Focus(main) && x.Keys({"ctrl+n"}));
        const std::string question = x.WaitForWindow(kQuestion);
        ASSERT_FALSE(question.empty()) << x.WindowList();
        ASSERT_TRUE(x.Focus(question) && x.Keys({row.key}));
        EXPECT_TRUE(x.WaitUntilGone(kQuestion, Millis(5000))) << "the key answered nothing";
        const std::string after = qelt + "2001-1-1  1:01\r\ntyped\r\n\r\n\r\n";
        EXPECT_TRUE(
            PollFor([&] { return ReadBytes(saved) == (row.saves ? after : before); }, Millis(5000)))
            << ReadBytes(saved);
        app.Kill();
    }
}

}  // namespace
