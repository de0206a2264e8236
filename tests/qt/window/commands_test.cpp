// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "app/resource_ids.h"
#include "qt/window/app_run.h"

namespace {

// The dialogs of the view's commands as the user meets them: modal over the main window, an
// edit changed, OK pressed.
TEST(ViewCommands, DialogsRunOverTheMainWindowAndTheirOkReachesTheRecord) {
    struct Row {
        const char* name;
        unsigned id;
        const char* shown;  // the text of the edit that is changed
        const char* typed;
        std::function<std::string(const DisplayRecord&)> field;
        bool handedToDocument;
    };
    // The rows share one running program, so their order counts: the menu row types "7", and the
    // toolbar row then looks for an edit showing "7" and makes it "9".
    const Row rows[] = {
        {"annotation", ID_ANNOTATION, "Run", "Line 3",
         [](const DisplayRecord& r) { return r.title; }, false},
        {"settings (menu)", ID_DISPLAY_SETTINGS, "2", "7",
         [](const DisplayRecord& r) { return std::to_string(r.widths[0]); }, true},
        {"settings (toolbar)", ID_DISPLAY_SETTINGS_BUTTON, "7", "9",
         [](const DisplayRecord& r) { return std::to_string(r.widths[0]); }, true},
    };
    AppRun run;
    ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(5.0)));
    ASSERT_TRUE(
        WriteBytes(run.SettingsPath(), SettingsFile(run.DataPath(), "Run", run.folder.Path())));
    ASSERT_TRUE(run.Start());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool overMain = false, edited = false;
        // Queued before the command is sent, because the lambda must run while the dialog is up,
        // where it finds the box as the active modal widget. Without one it returns and both flags
        // stay false, which fails the checks below.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            overMain = box->parentWidget() == run.Window();
            // The edit is picked by its text, not its id, and the search stops at the first match.
            for (QLineEdit* edit : box->findChildren<QLineEdit*>())
                if (edit->text() == QString::fromUtf8(row.shown)) {
                    edit->selectAll();  // replaced as typing replaces it
                    edit->insert(QString::fromUtf8(row.typed));
                    edited = true;
                    break;
                }
            for (QPushButton* b : box->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("OK"))
                    b->click();
        });
        run.Command(row.id);
        AppRun::Pump();
        EXPECT_TRUE(overMain);
        EXPECT_TRUE(edited);
        EXPECT_EQ(row.field(run.View()->Record()), row.typed);
        EXPECT_EQ(row.field(run.Doc()->Current()) == row.typed, row.handedToDocument);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog has ended";
    }
}

}  // namespace
