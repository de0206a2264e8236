// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QToolBar>
#include <QUrl>

#include "app/main_frame.h"
#include "app/resource_ids.h"
#include "draw/recording_dc.h"
#include "qt/window/app_run.h"

namespace {

// Starts the application through AppRun in a folder of its own and checks what has been loaded, in
// which order, and what the window then offers. Input files are written first, because Start reads
// the settings and the measurement while it runs. The results are then read from the trace of
// steps, the document, the view and the window. QeltFile(5.0) leads to a scale bottom of -80 and
// QeltFile(55.0) to -30, so the scale tells which measurement was taken. Later tests replace the
// data by command, shortcut, chooser or drop.
TEST(Startup, LoadsSettingsThenImportsThenUpdatesThenShowsAtTheFixedPlace) {
    AppRun run;
    // The data path comes only from the settings file: an import made before the settings
    // were read would look for the default file, which is absent.
    ASSERT_TRUE(WriteBytes(run.folder.File("measure.csv"), QeltFile(5.0)));
    // The settings have to be on disk before Start, and they name measure.csv, so valid data below
    // proves that the import used the path read from them.
    ASSERT_TRUE(WriteBytes(run.SettingsPath(),
                           SettingsFile(run.folder.File("measure.csv"), "Run", run.folder.Path())));
    ASSERT_TRUE(run.Start());
    ASSERT_NE(run.Window(), nullptr);
    EXPECT_EQ(run.Doc()->IsDataValid(), 1);
    EXPECT_EQ(run.View()->ScaleBottom(), -80.0);
    EXPECT_EQ(run.View()->Record().title, "Run");

    const int document = run.Index("document");
    const int frame = run.Index("frame");
    const int imported = run.Index("new document");
    const int updated = run.Index("initial update");
    const int shown = run.Index("show");
    // Index gives -1 for a step that was not traced. With the first step at 0 or later and each
    // next one strictly greater, the chain also proves that all five steps took place.
    EXPECT_GE(document, 0);
    EXPECT_LT(document, frame);
    EXPECT_LT(frame, imported);
    EXPECT_LT(imported, updated);
    EXPECT_LT(updated, shown);
    // Nothing may be traced after the show, so the window appears with its content already in
    // place.
    EXPECT_EQ(run.trace.back(), "show");

    QtFrameWindow* w = run.Window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("QELT 印刷"));
    EXPECT_EQ(w->frameGeometry(), QRect(50, 20, 430, 570));
    EXPECT_EQ(run.Doc()->GetTitle(), "新規");
}

// No measurement is written before Start, so the import finds no file and the document stays
// without valid data.
TEST(Startup, MissingQeltFileShowsTheNoticeAndDisablesTheDataCommands) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.Doc()->IsDataValid(), 0);
    RecordingDC dc;
    // Drawing into a recording device lets the notice be looked for among the text calls instead
    // of in pixels.
    run.View()->OnDraw(&dc);
    bool notice = false;
    for (const RecordingDC::Call& c : dc.Calls())
        notice = notice || (c.kind == RecordingDC::kTextOut &&
                            c.text == "本プログラム(QeltPrint)は QELT が出力した csv ファイル");
    EXPECT_TRUE(notice);
    for (unsigned id :
         {unsigned(ID_SAVE_DATA_FILE), unsigned(ID_SAVE_DATA_FILE_AS), unsigned(ID_ANNOTATION)}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(run.Enabled(id), 0);
        // The toolbar is checked as well as the command state, since a button could stay enabled
        // while its command is not. A command without a button simply matches nothing here.
        for (QAction* a : run.Window()->ToolBar()->actions())
            if (a->property("qeltCommandId").toUInt() == id) {
                EXPECT_FALSE(a->isEnabled());
            }
    }
    for (unsigned id : {unsigned(ID_FILE_NEW), unsigned(ID_FILE_PRINT), unsigned(ID_QUIT),
                        unsigned(ID_APP_ABOUT)}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(run.Enabled(id), 1);
    }
}

TEST(Startup, DataImportRereadsTheFileAndRescales) {
    AppRun run;
    ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(5.0)));
    ASSERT_TRUE(run.Start());
    ASSERT_EQ(run.View()->ScaleBottom(), -80.0);
    CQeltPrintDoc* doc = run.Doc();

    // The same path gets a new measurement, so only a fresh read of the file can turn the level
    // from 5 to 55.
    ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(55.0)));
    run.Command(ID_FILE_NEW);
    EXPECT_EQ(run.Doc(), doc) << "the one document is reused";
    EXPECT_EQ(doc->IsDataValid(), 1);
    EXPECT_DOUBLE_EQ(doc->GetLevel(125), 55.0);
    EXPECT_EQ(run.View()->ScaleBottom(), -30.0);
    EXPECT_EQ(doc->GetTitle(), "新規");

    // Through the shortcut as well, also after the file has gone.
    ASSERT_EQ(std::remove(run.DataPath().c_str()), 0);
    // If no action carried Ctrl+N, nothing would be triggered, the data would stay valid and the
    // check after the loop would fail.
    for (QAction* a : run.Window()->ShortcutActions())
        if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+N"))) {
            a->trigger();
        }
    EXPECT_EQ(doc->IsDataValid(), 0);
}

TEST(Startup, FileOnTheCommandLineOpensAsData) {
    AppRun run;
    const std::string file = run.folder.File("saved run.csv");
    ASSERT_TRUE(WriteBytes(file, QeltFile(55.0)));
    // The file name contains a space, so it is quoted to arrive as one argument.
    ASSERT_TRUE(run.Start(" \"" + file + "\""));
    EXPECT_EQ(run.Index("new document"), -1) << "the file replaces the import";
    EXPECT_LT(run.Index("open document"), run.Index("initial update"));
    EXPECT_EQ(run.Doc()->IsDataValid(), 1);
    EXPECT_EQ(run.View()->ScaleBottom(), -30.0);
    EXPECT_EQ(run.View()->Record().fileName, file);
    EXPECT_TRUE(run.Window()->isVisible());
}

TEST(Startup, GenericOpenReadsTheChosenFileAsData) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    ASSERT_EQ(run.Doc()->IsDataValid(), 0);
    // No path has been put in host.chosen yet, which stands for a cancelled chooser. The run count
    // shows that the chooser was asked, and the data must stay as it was.
    run.Command(ID_FILE_OPEN);  // cancelled
    EXPECT_EQ(run.host.chooserRuns, 1);
    EXPECT_EQ(run.Doc()->IsDataValid(), 0);

    // With a path set, the same command gets a chosen file; the record must then carry this name.
    run.host.chosen = run.folder.File("other.csv");
    ASSERT_TRUE(WriteBytes(run.host.chosen, QeltFile(5.0)));
    run.Command(ID_FILE_OPEN);
    EXPECT_EQ(run.Doc()->IsDataValid(), 1);
    EXPECT_EQ(run.View()->ScaleBottom(), -80.0);
    EXPECT_EQ(run.View()->Record().fileName, run.host.chosen);
}

}  // namespace

namespace {

TEST(Startup, DroppedFileOpensAsData) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Window()->acceptDrops());
    const std::string file = run.folder.File("dropped.csv");
    ASSERT_TRUE(WriteBytes(file, QeltFile(55.0)));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    // The drop follows an accepted drag enter, as in a real drag. The mime data is only pointed to
    // by both events, so it has to outlive them.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(run.Window(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(run.Window(), &drop);
    // The file is taken once the drop itself has ended.
    QCoreApplication::processEvents();
    EXPECT_EQ(run.Doc()->IsDataValid(), 1);
    EXPECT_EQ(run.View()->ScaleBottom(), -30.0);
    EXPECT_EQ(run.View()->Record().fileName, file);
}

}  // namespace
