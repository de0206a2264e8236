// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/measurement_watch.h"
#include "app/resource_ids.h"
#include "framework/cmd_target.h"
#include "os/clock.h"
#include "qt/window/app_run.h"
#include "qt/window/qt_view_widget.h"
#include "qt/window/status_line.h"
#include "qt/window/window_watch.h"

namespace {

// The window's watch on the real application, offscreen. The settling time is none here, so one
// wake after a write finds the file settled; what is checked is when the window imports.
class WindowWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("QELT_WATCH_SETTLE_MS", "0", 1);
        ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(5.0)));
        SetClock(&clock);
        ASSERT_TRUE(run.Start());
        ASSERT_EQ(run.Doc()->GetLevel(125), 5.0);
        AppRun::Pump();
        graphSize = run.Window()->ViewWidget()->size();
        watch.Start();
        ASSERT_NE(watch.Watch(), nullptr);
    }
    void TearDown() override {
        ::unsetenv("QELT_WATCH_SETTLE_MS");
        SetClock(nullptr);
    }

    double Peak() const { return run.Doc()->GetLevel(125); }
    QString StatusText() const {
        const StatusLine* line = run.Window()->WatchStatusLine();
        return line ? line->FullText() : QString();
    }
    // The unsaved-comments question, once it is up, answered with the button of that text.
    static void AnswerQuestion(const char* button, QString* asked) {
        QTimer::singleShot(0, [button, asked] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr) << "no question";
            *asked = box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromUtf8(button))
                    b->click();
        });
    }

    FixedClock clock{LocalTime{2003, 7, 5, 9, 5, 7}};
    AppRun run;
    WindowWatch watch;
    QSize graphSize;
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
    // The measurement there already is new data for the window.
    watch.Wake();
    EXPECT_EQ(Peak(), 2.0);
    EXPECT_EQ(watch.Imports(), 1);
    // The old file is no longer watched; the new one is.
    ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(8.0)));
    watch.Wake();
    EXPECT_EQ(watch.Imports(), 1);
    ASSERT_TRUE(WriteBytes(other, QeltFile(3.0)));
    watch.Wake();
    EXPECT_EQ(Peak(), 3.0);
    EXPECT_EQ(watch.Imports(), 2);
}

// The line under the graph: the file watched and when the last measurement was taken; a
// measurement held back says so and why. The graph keeps its size, and a screen reader hears
// the line as it reads.
TEST_F(WindowWatchTest, TheStatusLineSaysWhatIsWatchedAndWhyAMeasurementWaits) {
    const std::string watched = "　監視中: " + run.DataPath() + "\n";
    const auto text = [](const std::string& t) { return QString::fromUtf8(t.c_str()); };
    AppRun::Pump();
    const StatusLine* line = run.Window()->WatchStatusLine();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(StatusText(), text("最終測定 9:05:07" + watched + "次の測定を待っています"));
    EXPECT_EQ(run.Window()->ViewWidget()->size(), graphSize) << "the picture keeps its size";
    QAccessibleInterface* spoken =
        QAccessible::queryAccessibleInterface(const_cast<StatusLine*>(line));
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), StatusText());

    struct Row {
        const char* name;
        std::function<std::function<void()>()> begin;  // returns the end of it
        const char* why;
    };
    const Row rows[] = {
        {"unsaved comments",
         [this] {
             run.View()->Record().comment1 = "typed";
             run.Doc()->NoteTypedComments(run.View()->Record());
             return [this] {
                 run.host.chosen = run.folder.File("saved.csv");
                 run.Command(ID_FILE_SAVE);
             };
         },
         "（注釈が未保存）。Ctrl+R で取り込み"},
        {"a dialog",
         [this] {
             auto* dialog = new QDialog(run.Window());
             dialog->setModal(true);
             dialog->show();
             return [dialog] { delete dialog; };
         },
         "（ダイアログを表示中）"},
        {"the preview",
         [this] {
             run.Command(ID_FILE_PRINT_PREVIEW);
             return [this] { run.Window()->ClosePreview(); };
         },
         "（印刷プレビュー中）"},
    };
    double peak = 5.0;
    int second = 7;  // the start's, then 17, 27, 37
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::function<void()> end = row.begin();
        AppRun::Pump();
        peak += 1.0;
        ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(peak)));
        watch.Wake();
        const std::string taken =
            "最終測定 9:05:" + std::string(second < 10 ? "0" : "") + std::to_string(second);
        EXPECT_EQ(StatusText(), text(taken + watched + "新しい測定を保留中" + row.why));
        EXPECT_EQ(spoken->text(QAccessible::Name), StatusText());
        second += 10;
        clock = FixedClock(LocalTime{2003, 7, 5, 9, 5, second});
        end();
        AppRun::Pump();
        watch.Wake();
        EXPECT_EQ(Peak(), peak);
        EXPECT_EQ(StatusText(), text("最終測定 9:05:" + std::to_string(second) + watched +
                                     "次の測定を待っています"));
    }
}

// A measurement held by unsaved comments is taken at once by its command, through the
// question: いいえ takes it, キャンセル keeps both the comments and the measurement waiting. With
// nothing waiting the command is off.
TEST_F(WindowWatchTest, TheCommandTakesAHeldMeasurementThroughTheQuestion) {
    EXPECT_EQ(run.Enabled(ID_TAKE_HELD_MEASUREMENT), 0);
    run.View()->Record().comment1 = "typed";
    run.Doc()->NoteTypedComments(run.View()->Record());
    ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(6.0)));
    watch.Wake();
    ASSERT_EQ(Peak(), 5.0);
    EXPECT_EQ(run.Enabled(ID_TAKE_HELD_MEASUREMENT), 1);

    QString asked;
    AnswerQuestion("キャンセル", &asked);
    run.Command(ID_TAKE_HELD_MEASUREMENT);
    EXPECT_EQ(asked.toStdString(),
              "注釈が保存されていません。保存しますか？\n「はい」で保存先を選びます。");
    EXPECT_EQ(Peak(), 5.0);
    EXPECT_EQ(run.Doc()->CommentsUnsaved(), 1);
    EXPECT_TRUE(watch.Waiting()) << "cancelled: it still waits";
    EXPECT_EQ(run.Enabled(ID_TAKE_HELD_MEASUREMENT), 1);

    AnswerQuestion("いいえ(&N)", &asked);
    run.Command(ID_TAKE_HELD_MEASUREMENT);
    EXPECT_EQ(Peak(), 6.0);
    EXPECT_FALSE(watch.Waiting());
    EXPECT_EQ(watch.Imports(), 1);
    EXPECT_EQ(run.Enabled(ID_TAKE_HELD_MEASUREMENT), 0);
    EXPECT_EQ(StatusText().toStdString(),
              "最終測定 9:05:07　監視中: " + run.DataPath() + "\n次の測定を待っています");
}

}  // namespace
