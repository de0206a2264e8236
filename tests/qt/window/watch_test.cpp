// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/measurement_watch.h"
#include "framework/cmd_target.h"
#include "qt/window/app_run.h"
#include "qt/window/window_watch.h"

namespace {

// The window's watch on the real application, offscreen. The settling time is none here, so one
// wake after a write finds the file settled; what is checked is when the window imports.
class WindowWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("QELT_WATCH_SETTLE_MS", "0", 1);
        ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(5.0)));
        ASSERT_TRUE(run.Start());
        ASSERT_EQ(run.Doc()->GetLevel(125), 5.0);
        watch.Start();
        ASSERT_NE(watch.Watch(), nullptr);
    }
    void TearDown() override { ::unsetenv("QELT_WATCH_SETTLE_MS"); }

    double Peak() const { return run.Doc()->GetLevel(125); }

    AppRun run;
    WindowWatch watch;
};

TEST_F(WindowWatchTest, ANewMeasurementWaitsUntilTheUserIsDone) {
    struct Case {
        const char* name;
        std::function<std::function<void()>(AppRun&)> begin;  // returns the end of it
    };
    const Case cases[] = {
        {"nothing open", [](AppRun&) { return [] {}; }},
        {"a dialog",
         [](AppRun& run) {
             auto* dialog = new QDialog(run.Window());
             dialog->setModal(true);
             dialog->show();
             return [dialog] { delete dialog; };
         }},
        {"a menu",
         [](AppRun& run) {
             auto* menu = new QMenu(run.Window());
             menu->addAction("x");
             menu->popup(QPoint(10, 10));
             return [menu] { delete menu; };
         }},
        {"the preview",
         [](AppRun& run) {
             run.Command(ID_FILE_PRINT_PREVIEW);
             return [&run] { run.Window()->ClosePreview(); };
         }},
        {"unsaved comments",
         [](AppRun& run) {
             // Typed as the annotation dialog leaves them, then saved under a new name.
             run.View()->Record().comment1 = "typed";
             run.Doc()->NoteTypedComments(run.View()->Record());
             return [&run] {
                 run.host.chosen = run.folder.File("saved.csv");
                 run.Command(ID_FILE_SAVE);
             };
         }},
    };
    double peak = 5.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double before = Peak();
        const bool busy = std::string(c.name) != "nothing open";
        const std::function<void()> end = c.begin(run);
        AppRun::Pump();
        EXPECT_EQ(UserIsBusy(), busy);
        peak += 1.0;
        ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(peak)));
        watch.Wake();
        EXPECT_EQ(Peak(), busy ? before : peak) << "imported while the user was busy";
        end();
        AppRun::Pump();
        EXPECT_FALSE(UserIsBusy());
        watch.Wake();
        EXPECT_EQ(Peak(), peak);
    }
    EXPECT_EQ(watch.Imports(), 5);
}

TEST_F(WindowWatchTest, ImportsAsTheDataImportDoes) {
    // An opened file with comments of its own, as the user left it.
    const std::string saved = run.folder.File("saved.csv");
    ASSERT_TRUE(WriteBytes(saved, QeltFile(1.0) + "2001-2-3  4:05\r\nC1\r\n"));
    run.app->OpenDocumentFile(saved);
    ASSERT_EQ(run.Doc()->Current().hasFileName, 1);
    ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(9.0)));
    watch.Wake();
    EXPECT_EQ(Peak(), 9.0);
    EXPECT_EQ(run.Doc()->Current().hasFileName, 0);
    EXPECT_EQ(run.Doc()->Current().comment1, "");
    EXPECT_EQ(run.View()->Record().hasFileName, 0);
    EXPECT_EQ(watch.Imports(), 1);
    // The same lines again are no new measurement.
    ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(9.0)));
    watch.Wake();
    EXPECT_EQ(watch.Imports(), 1);
}

TEST_F(WindowWatchTest, AHalfWrittenFileIsNotImported) {
    const std::string whole = QeltFile(7.0);
    ASSERT_TRUE(WriteBytes(run.DataPath(), whole.substr(0, whole.size() / 2)));
    watch.Wake();
    EXPECT_EQ(Peak(), 5.0);
    EXPECT_EQ(run.Doc()->IsDataValid(), 1) << "the measurement on screen stays";
    ASSERT_TRUE(WriteBytes(run.DataPath(), whole));
    watch.Wake();
    EXPECT_EQ(Peak(), 7.0);
}

TEST_F(WindowWatchTest, TheWatchFollowsTheQeltFileTheSettingsName) {
    const std::string other = run.folder.File("other.csv");
    ASSERT_TRUE(WriteBytes(other, QeltFile(2.0)));
    // As the settings dialog's OK hands the new QELT output file to the document.
    DisplayRecord record;
    run.Doc()->CopyCurrentRecord(record);
    record.dataPath = other;
    run.Doc()->TakeRecord(record);
    watch.Wake();
    EXPECT_EQ(watch.Watch()->Path(), other);
    // The old file is no longer watched; the new one is.
    ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(8.0)));
    watch.Wake();
    EXPECT_EQ(watch.Imports(), 0);
    ASSERT_TRUE(WriteBytes(other, QeltFile(3.0)));
    watch.Wake();
    EXPECT_EQ(Peak(), 3.0);
    EXPECT_EQ(watch.Imports(), 1);
}

}  // namespace
