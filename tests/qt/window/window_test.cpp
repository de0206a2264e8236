// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QDropEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "app/about_dlg.h"
#include "app/main_frame.h"
#include "app/resource_ids.h"
#include "qt/window/app_run.h"
#include "qt/window/printer.h"
#include "qt/window/qt_view_widget.h"

namespace {

// Runs the real application through AppRun and checks its window from outside, through the Qt
// widgets, actions, accessible interfaces and events a user or a screen reader would meet. A test
// first writes the measurement or settings file it needs, then calls Start, sends a command or an
// event, lets Pump deliver what is queued, and reads the widgets, the document or the trace.
// Dialogs run their own event loop inside the command that opens them, so the code that reads and
// closes one is queued with a zero timer beforehand.
unsigned IdOf(const QAction* a) {
    return a->property("qeltCommandId").toUInt();
}

// One expected entry of a menu or of the toolbar. In the menu table a tab divides the label from
// its key, as in "印刷(&P)...\tCtrl+P"; the toolbar table holds the tool tip there instead. A
// separator carries id 0, which is not compared.
struct Item {
    const char* text;  // nullptr: a separator
    unsigned id;
};

TEST(Window, MenuBarHoldsTheThreeMenusInOrder) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    QMenuBar* bar = qobject_cast<QMenuBar*>(run.Window()->menuWidget());
    ASSERT_NE(bar, nullptr);
    struct Menu {
        const char* title;
        std::vector<Item> items;
    };
    // Order counts here: the loops below compare by position, so a new menu item needs its row at
    // the same place, separators included.
    const Menu menus[] = {
        {"ﾌｧｲﾙ(&F)",
         {{"データ取り込み(&N)\tCtrl+N", 57600},
          {nullptr, 0},
          {"既存のファイルを開く(&O)...\tCtrl+O", 32778},
          {"上書き保存(&S)\tCtrl+S", 32779},
          {"名前を付けて保存(&A)...", 32780},
          {nullptr, 0},
          {"注釈設定", 32781},
          {nullptr, 0},
          {"環境設定", 32774},
          {nullptr, 0},
          {"印刷(&P)...\tCtrl+P", 57607},
          {"印刷ﾌﾟﾚﾋﾞｭｰ(&V)", 57609},
          {"ﾌﾟﾘﾝﾀの設定(&R)...", 57606},
          {"エクスポート...", 32782},
          {nullptr, 0},
          {"待っている測定を取り込む(&W)\tCtrl+R", 32790},
          {nullptr, 0},
          {"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", 57665}}},
        {"表示(&V)",
         {{"ﾂｰﾙ ﾊﾞｰ(&T)", 59392},
          {nullptr, 0},
          {"基準ファイルの選択(&B)...", 32800},
          {"基準の解除(&U)", 32801}}},
        {"ﾍﾙﾌﾟ(&H)", {{"QeltPrint のﾊﾞｰｼﾞｮﾝ情報(&A)...", 57664}}},
    };
    const QList<QAction*> tops = bar->actions();
    ASSERT_EQ(tops.size(), 3);
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(menus[m].title);
        EXPECT_EQ(tops[m]->text(), QString::fromUtf8(menus[m].title));
        QMenu* menu = tops[m]->menu();
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> items = menu->actions();
        // Must stop the test on a mismatch, since the loop below uses the same index for the real
        // items and for the table.
        ASSERT_EQ(static_cast<std::size_t>(items.size()), menus[m].items.size());
        for (int i = 0; i < items.size(); ++i) {
            const Item& want = menus[m].items[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i]->isSeparator(), want.text == nullptr);
            if (want.text) {
                // The label is the item's text; the key after the tab is shown beside it, and
                // the item that shows a key is the window's own shortcut for it, so that one
                // action holds the key, menu or not.
                const QStringList parts = QString::fromUtf8(want.text).split('\t');
                EXPECT_EQ(items[i]->text(), parts[0]);
                // value(1) gives an empty string when the text has no tab, so an item without a
                // key in the table must have no shortcut at all.
                EXPECT_EQ(items[i]->shortcut().toString(), parts.value(1));
                const std::vector<QAction*>& keys = run.Window()->ShortcutActions();
                // An item with a key must be in the window's list exactly once, as the same
                // QAction object and not a copy with equal text. An item without a key must not be
                // in it.
                EXPECT_EQ(std::count(keys.begin(), keys.end(), items[i]), parts.size() > 1 ? 1 : 0);
                EXPECT_EQ(IdOf(items[i]), want.id);
                // What a screen reader says: the label, without the key's text.
                QAccessibleInterface* item = QAccessible::queryAccessibleInterface(menu)->child(i);
                ASSERT_NE(item, nullptr);
                const QString name = item->text(QAccessible::Name);
                EXPECT_FALSE(name.contains('\t')) << name.toStdString();
                EXPECT_FALSE(name.contains("Ctrl")) << name.toStdString();
                // Two characters are enough to tell that the label is spoken, and in these labels
                // they come before any "(&X)", so the check does not depend on how the mnemonic is
                // read out.
                EXPECT_TRUE(name.startsWith(parts[0].left(2))) << name.toStdString();
            }
        }
    }
}

TEST(Window, ToolbarHasSevenButtonsTwoSeparatorsAndTheShortTips) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    QToolBar* bar = run.Window()->ToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isMovable());
    EXPECT_FALSE(bar->isFloatable());
    EXPECT_EQ(run.Window()->toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_EQ(bar->iconSize(), QSize(16, 15));
    const Item want[] = {{"新規取込", 57600}, {"開く", 32778}, {"保存", 32779},
                         {"注釈", 32781},     {"印刷", 57607}, {nullptr, 0},
                         {"設定", 32772},     {nullptr, 0},    {"終了", 32771}};
    // Keeps the separators and the actions that carry a command id. IdOf gives 0 for an action
    // without the property, so anything else the toolbar holds is left out of the count and of the
    // positions.
    std::vector<QAction*> got;
    for (QAction* a : bar->actions())
        if (a->isSeparator() || IdOf(a))
            got.push_back(a);
    ASSERT_EQ(got.size(), std::size(want));
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i]->isSeparator(), want[i].text == nullptr);
        if (want[i].text) {
            EXPECT_EQ(IdOf(got[i]), want[i].id);
            EXPECT_EQ(got[i]->toolTip(), QString::fromUtf8(want[i].text));
            EXPECT_FALSE(got[i]->icon().isNull());
        }
    }
}

TEST(Window, LaunchSwitchMakesAToolWindowWithoutMenuBarWhoseKeysStillWork) {
    struct Row {
        const char* name;
        const char* args;
        // Whether the arguments must give the tool window. The rows show that case, quotes and
        // blanks around the D make no difference, while a tab before the switch keeps the ordinary
        // window.
        bool tool;
        bool newData;  // the QELT output file imported, no file opened
    };
    const Row rows[] = {
        {"no switch", "", false, true},
        {"-D", " -D", true, true},
        {"-d", " -d", true, true},
        {"quoted", " \"-D\"", true, true},
        {"- and D as two arguments", " - D", true, true},
        {"- D as one argument", " \"- D\"", true, true},
        {"-D and a blank as one argument", " \"-D \"", true, true},
        {"with a file", " -D x.csv", false, false},
        {"a file, then the switch", " x.csv \"-d \"", true, false},
        {"tab", "\t-D", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppRun run;
        // The file is there before the start in every row, so whether the document is valid
        // afterwards depends on the arguments alone: valid if the output file was imported, not
        // valid if x.csv was asked for.
        ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(5.0)));
        // After the switch joined to a file name, that file opens (and fails) as data.
        ASSERT_TRUE(run.Start(row.args));
        QtFrameWindow* w = run.Window();
        ASSERT_NE(w, nullptr);
        const Qt::WindowFlags f = w->windowFlags();
        EXPECT_EQ(static_cast<CMainFrame*>(run.app->m_pMainWnd)->IsToolWindowMode(), row.tool);
        ASSERT_NE(run.Doc(), nullptr);
        EXPECT_EQ(run.Doc()->IsDataValid(), row.newData ? 1 : 0);
        // The window type is a value of several bits that shares bits with other types, so it is
        // masked out and compared whole. A plain f & Qt::Tool would be non-zero for an ordinary
        // window too.
        EXPECT_EQ((f & Qt::WindowType_Mask) == Qt::Tool, row.tool);
        EXPECT_TRUE(f & Qt::WindowTitleHint);
        EXPECT_EQ(bool(f & Qt::WindowCloseButtonHint), !row.tool);
        EXPECT_EQ(bool(f & Qt::WindowMinimizeButtonHint), !row.tool);
        EXPECT_EQ(bool(f & Qt::WindowMaximizeButtonHint), !row.tool);
        EXPECT_EQ(w->menuWidget() != nullptr, !row.tool);
        EXPECT_EQ(w->frameGeometry(), QRect(50, 20, 430, 570));
        // The five are the keys of the menu table: Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+P and Ctrl+R. They
        // must be there in the tool window too, although it has no menu that could hold them.
        ASSERT_EQ(w->ShortcutActions().size(), 5u);
        for (QAction* a : w->ShortcutActions()) {
            // Qt listens for a shortcut through the widgets its action was added to. Being added
            // to the window itself is what keeps the key working when there is no menu bar.
            EXPECT_TRUE(w->actions().contains(a));
            EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut);
        }
        // Ctrl+N imports again, menu bar or not.
        const auto imports = [&run] {
            return std::count(run.trace.begin(), run.trace.end(), std::string("new document"));
        };
        // Counted before the trigger because the trace runs from the start of the application; the
        // check is on the one entry the key adds, whatever the start has already written.
        const auto before = imports();
        for (QAction* a : w->ShortcutActions())
            if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+N")))
                a->trigger();
        EXPECT_EQ(imports(), before + 1);
    }
}

// Two actions with one key cancel each other out as ambiguous: each key must have exactly one
// owner in the running window, menu bar or not, whatever the menu bar shows beside its items.
TEST(Window, EachKeyHasOneOwnerAndTheViewHasTheFocus) {
    for (const char* args : {"", " -D"}) {
        SCOPED_TRACE(args);
        AppRun run;
        ASSERT_TRUE(run.Start(args));
        QtFrameWindow* w = run.Window();
        for (const char* key : {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+P"}) {
            SCOPED_TRACE(key);
            int owners = 0;
            // findChildren searches the whole tree below the window, so a second action with the
            // same key would be counted wherever it hangs, in a menu, in the toolbar or on a child
            // widget. Each match adds 1.
            for (QAction* a : w->findChildren<QAction*>())
                owners += a->shortcuts().contains(QKeySequence(QString::fromLatin1(key)));
            EXPECT_EQ(owners, 1);
        }
        // A key works only while its item would: the keys follow the route when the loop
        // waits, whether or not a menu was opened since.
        AppRun::Pump();
        for (QAction* a : w->ShortcutActions()) {
            SCOPED_TRACE(a->shortcut().toString().toStdString());
            // Enabled asks the command route, and the action must agree with it. The Pump above
            // gives the window its idle moment to bring the two together, with no menu opened in
            // this test.
            EXPECT_EQ(a->isEnabled(), run.Enabled(IdOf(a)) == 1);
        }
        // The view has the keyboard from the start, after a dialog and after the preview.
        EXPECT_EQ(w->focusWidget(), w->ViewWidget());
        // Has to be queued before the command: ID_APP_ABOUT does not return until the box is
        // closed, and the timer fires inside the box's own loop. Without it the test would hang
        // there.
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        run.Command(ID_APP_ABOUT);
        AppRun::Pump();
        EXPECT_EQ(w->focusWidget(), w->ViewWidget()) << "after a dialog";
        // Unlike the about box, the preview does not hold up the command, so it can be checked and
        // closed from here in plain sequence.
        run.Command(ID_FILE_PRINT_PREVIEW);
        ASSERT_NE(w->Preview(), nullptr);
        w->ClosePreview();
        AppRun::Pump();
        EXPECT_EQ(w->focusWidget(), w->ViewWidget()) << "after the preview";
    }
}

TEST(Window, ViewMenuItemHidesAndShowsTheToolbarWithItsCheckMark) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    QMenu* viewMenu = qobject_cast<QMenuBar*>(run.Window()->menuWidget())->actions()[1]->menu();
    QAction* item = viewMenu->actions()[0];
    // The toolbar is shown after the start and each command flips it, so the first pass must find
    // it hidden, the second shown and the third hidden again.
    for (bool shown : {false, true, false}) {
        run.Command(ID_VIEW_TOOLBAR);
        // The menu is not opened here, so its update is called by hand; the check mark read below
        // is the one this call sets.
        run.Window()->UpdateMenu(viewMenu);
        // isVisibleTo asks whether the bar would show if the window did, so the answer does not
        // hang on the state of the window itself.
        EXPECT_EQ(run.Window()->ToolBar()->isVisibleTo(run.Window()), shown);
        EXPECT_TRUE(item->isCheckable());
        EXPECT_EQ(item->isChecked(), shown);
    }
}

TEST(Window, AboutBoxShowsItsTemplateAndClosesWithOk) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    QStringList texts;
    QString caption;
    bool hasIcon = false;
    // Capturing the locals by reference is sound because the command below returns after the box
    // has ended, while they still exist. If no box comes up, the lambda leaves them empty and the
    // checks on them fail.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        caption = box->windowTitle();
        // A label with a picture counts as the icon and the rest give their text, so the size of 2
        // checked below is the number of text labels without the icon.
        for (QLabel* l : box->findChildren<QLabel*>()) {
            if (!l->pixmap().isNull())
                hasIcon = true;
            else
                texts << l->text();
        }
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text() == "OK")
                b->click();
    });
    run.Command(ID_APP_ABOUT);  // returns once OK has ended the box
    EXPECT_EQ(caption, QString::fromUtf8("QeltPrintのﾊﾞｰｼﾞｮﾝ情報"));
    EXPECT_TRUE(hasIcon);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], "QeltPrint Version 1.0");
    EXPECT_FALSE(texts[1].isEmpty());
}

TEST(Window, AboutBoxOpensOverTheMainWindowWithTheProgramsIcon) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    QWidget* owner = nullptr;
    QImage icon;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        // Read while the box is up, since it may be gone once the command returns. The pointer
        // kept here is later compared, not followed.
        owner = box->parentWidget();
        icon = box->windowIcon().pixmap(32, 32).toImage();
        box->close();
    });
    run.Command(ID_APP_ABOUT);
    EXPECT_EQ(owner, run.Window());
    const QImage program = run.Window()->windowIcon().pixmap(32, 32).toImage();
    // Two null images compare equal, so without this line a program with no icon at all would pass
    // the comparison below.
    ASSERT_FALSE(program.isNull());
    // QImage takes images of different pixel formats as unequal even when they look the same, so
    // both are brought to one format first.
    EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32),
              program.convertToFormat(QImage::Format_ARGB32));
}

TEST(Window, GraphIsNamedAndDescribedForAssistiveTechnology) {
    AppRun run;
    ASSERT_TRUE(WriteBytes(run.folder.File("measure.csv"), QeltFile(5.0)));
    ASSERT_TRUE(WriteBytes(run.SettingsPath(), SettingsFile(run.folder.File("measure.csv"),
                                                            "測定 A", run.folder.Path())));
    ASSERT_TRUE(run.Start());
    QWidget* graph = run.Window()->ViewWidget();
    ASSERT_NE(graph, nullptr);
    std::string date;
    run.Doc()->GetDateText(date);
    ASSERT_FALSE(date.empty());
    struct Row {
        const char* name;
        std::function<void()> change;
        const char* title;
        std::string description;
    };
    const std::string saved = run.folder.File("kept.csv");
    ASSERT_TRUE(WriteBytes(saved, QeltFile(-3.0)));
    // The rows build on each other within one run: the file opened in the second row is still the
    // open one in the third, and its path is written again and reopened in the fourth. Moving or
    // removing a row changes what the later ones start from.
    const Row rows[] = {
        {"new data", [] {}, "測定 A", "測定日時 " + date + "、ファイル New Data"},
        {"a data file opened",
         [&] {
             run.host.chosen = saved;
             run.Command(ID_OPEN_DATA_FILE);
         },
         "測定 A", "、ファイル " + saved},
        {"no title", [&] { run.View()->Record().title.clear(), run.View()->Invalidate(); },
         "グラフ", "、ファイル " + saved},
        {"no valid data",
         [&] {
             // Overwrites the file chosen two rows earlier; host.chosen still names it, so the
             // command opens the same path and now finds nothing it can read.
             ASSERT_TRUE(WriteBytes(saved, "garbage\r\n"));
             run.Command(ID_OPEN_DATA_FILE);
         },
         "測定 A", "有効な表示データがありません。測定日時 "},  // the title is the document's again
        {"comments typed, the second one empty",
         [&] {
             // Set straight in the view's record, which is where the description takes them from.
             // The empty second comment must leave no gap: the first and third are joined by a
             // single "、".
             run.View()->Record().comment1 = "第１回 測定";
             run.View()->Record().comment2.clear();
             run.View()->Record().comment3 = "ｽﾋﾟｰｶｰ A-2";
             run.View()->Invalidate();
         },
         "測定 A", "。注釈 第１回 測定、ｽﾋﾟｰｶｰ A-2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        AppRun::Pump();
        EXPECT_EQ(graph->accessibleName(), QString::fromUtf8(row.title));
        // A picture, to a screen reader, with those texts.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(graph);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::Graphic);
        EXPECT_EQ(face->text(QAccessible::Name), graph->accessibleName());
        EXPECT_EQ(face->text(QAccessible::Description), graph->accessibleDescription());
        // The rows give a piece of the description and not the whole, so each one tests the part
        // it has just changed.
        EXPECT_TRUE(
            graph->accessibleDescription().contains(QString::fromStdString(row.description)))
            << graph->accessibleDescription().toStdString();
    }
}

// The pointer over the plot marks the nearest point and the picture tells it, in the plot
// where no label is covered; no tip covers the labels either.
TEST(Window, PointerOverThePlotMarksTheNearestPoint) {
    AppRun run;
    // The file has its peak at index 125, shown as No. 126, and falls by 0.2 dB a point to both
    // sides. So No. 127 reads -3.40, and No. 1, which is 125 points away, reads -3.2 - 25.0 =
    // -28.20.
    ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(-3.2)));
    ASSERT_TRUE(run.Start());
    QtViewWidget* graph = run.Window()->ViewWidget();
    ASSERT_NE(graph, nullptr);
    AppRun::Pump();
    // The picture without a marker. Later grabs are compared with it pixel for pixel, so it is
    // taken after Pump, when the first painting is done, and before any pointer event.
    const QImage before = graph->grab().toImage();
    auto move = [graph](QPoint at) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(graph->mapToGlobal(at)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(graph, &event);
        AppRun::Pump();
    };
    // Clears a tip that an earlier test may have left, as the check for a visible tip in the loop
    // is about this window's own.
    QToolTip::hideText();
    struct Row {
        const char* name;
        QPoint at;
        const char* readout;  // empty: no marker
    };
    // The order matters: the pointer goes back to the same spot below the frame twice. The first
    // time there is no marker to show, the second time the one set by the row before must stay.
    // The points at x 200 and 201 are neighbours even though their heights, 150 and 300, are far
    // apart.
    const Row rows[] = {
        {"on a label below the frame", QPoint(200, 380), ""},
        {"left of the frame", QPoint(20, 200), ""},
        {"the middle point", QPoint(200, 150), "No. 126  12,600 Hz  -3.20 dB"},
        {"the next one", QPoint(201, 300), "No. 127  12,700 Hz  -3.40 dB"},
        {"off the plot again: the marker stays", QPoint(200, 380), "No. 127  12,700 Hz  -3.40 dB"},
        {"the first one", QPoint(50, 70), "No. 1  100 Hz  -28.20 dB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        move(row.at);
        EXPECT_EQ(run.View()->MarkerReadout(), row.readout);
        // The picture must differ from the first one exactly when a readout is expected, which
        // covers both a marker that is not drawn and one drawn too early.
        EXPECT_EQ(graph->grab().toImage() != before, *row.readout != 0);
        EXPECT_EQ(graph->accessibleName(), *row.readout ? QString::fromUtf8("QELT Data Print、") +
                                                              QString::fromUtf8(row.readout)
                                                        : QStringLiteral("QELT Data Print"));
        EXPECT_FALSE(QToolTip::isVisible());
    }
    // Escape on the graph hides the marker, and the picture is as it was.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(graph, &escape);
    AppRun::Pump();
    // -1 stands for no marker, as the points count from 0.
    EXPECT_EQ(run.View()->MarkerPoint(), -1);
    EXPECT_EQ(graph->grab().toImage(), before);
}

TEST(Window, ToolbarsTheirOverflowButtonsAndThePreviewPageHaveNames) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    run.Command(ID_FILE_PRINT_PREVIEW);
    QPrintPreviewWidget* preview = run.Window()->Preview();
    ASSERT_NE(preview, nullptr);
    // The preview's toolbar is not inside the preview widget but beside it, so the search goes
    // through their common parent.
    QToolBar* previewBar = preview->parentWidget()->findChild<QToolBar*>();
    ASSERT_NE(previewBar, nullptr);
    const auto more = [](QToolBar* bar) -> QWidget* {
        // This is the object name Qt itself gives to the button that opens a toolbar's hidden
        // part. The button exists as a child even while everything fits.
        return bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    };
    struct Row {
        const char* name;
        QWidget* widget;
        const char* said;  // what a screen reader says
    };
    // These pointers reach into the open preview, so the preview is closed after the loop and not
    // before it.
    const Row rows[] = {
        {"toolbar", run.Window()->ToolBar(), "ﾂｰﾙ ﾊﾞｰ"},
        {"its overflow button", more(run.Window()->ToolBar()), "その他のボタン"},
        {"the preview's toolbar", previewBar, "印刷ﾌﾟﾚﾋﾞｭｰのﾂｰﾙ ﾊﾞｰ"},
        {"its overflow button", more(previewBar), "その他のボタン"},
        {"the preview's page", preview->findChild<QGraphicsView*>(), "印刷ｲﾒｰｼﾞ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.widget, nullptr);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row.widget);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(row.said));
    }
    run.Window()->ClosePreview();
}

TEST(Window, AboutBoxEndsWithOkOrItsCloseBox) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    struct Row {
        const char* name;
        bool clickOk;
        int result;
    };
    // Both ways end the box but with different results: OK must give IDOK, and the close box must
    // count as a cancel.
    const Row rows[] = {{"OK button", true, IDOK}, {"close box", false, IDCANCEL}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTimer::singleShot(0, [&row] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            if (!row.clickOk)
                box->close();
            for (QPushButton* b : box->findChildren<QPushButton*>())
                if (row.clickOk && b->text() == "OK")
                    b->click();
        });
        // Made and run directly instead of through the command, because DoModal's return value is
        // what is checked.
        CAboutDlg about;
        EXPECT_EQ(about.DoModal(), row.result);
    }
}

TEST(Window, PrinterSetupKeepsThePrinterAt300Dpi) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    QString title;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            title = box->windowTitle();
            // Closes the setup without accepting it; the resolution is then read from the shared
            // printer that the application prints with.
            box->close();
        }
    });
    run.Command(ID_FILE_PRINT_SETUP);
    EXPECT_EQ(title, QString::fromUtf8("ﾌﾟﾘﾝﾀの設定"));
    EXPECT_EQ(SharedPrinter().resolution(), 300);
}

TEST(Window, EveryCloseRequestEndsTheRunAndWritesTheSettings) {
    struct Row {
        const char* name;
        std::function<void(AppRun&)> close;
    };
    const Row rows[] = {
        {"close box", [](AppRun& r) { r.Window()->close(); }},
        {"exit command", [](AppRun& r) { r.Command(ID_APP_EXIT); }},
        {"quit button",
         [](AppRun& r) {
             r.Command(ID_QUIT);
             // Queued: the command has returned and the window is still there.
             EXPECT_NE(r.app->m_pMainWnd, nullptr);
             AppRun::Pump();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppRun run;
        const std::string data = run.folder.File("measure.csv");
        ASSERT_TRUE(WriteBytes(run.SettingsPath(), SettingsFile(data, "Run", run.folder.Path())));
        ASSERT_TRUE(run.Start());
        // Takes the settings away after they were read at the start. A file found after the close
        // can then have been written by the close alone.
        ASSERT_EQ(std::remove(run.SettingsPath().c_str()), 0);
        row.close(run);
        EXPECT_EQ(run.app->m_pMainWnd, nullptr);
        // The trace gives the order of the ends: the frame has to go first and its document after
        // it.
        EXPECT_LT(run.Index("frame destroyed"), run.Index("document destroyed"));
        bool found = false;
        const std::string saved = ReadBytes(run.SettingsPath(), &found);
        ASSERT_TRUE(found);
        // Nothing was changed in the run, so the settings must come back byte for byte as they
        // were read.
        EXPECT_EQ(saved, SettingsFile(data, "Run", run.folder.Path()));
    }
}

}  // namespace

namespace {

// Drops file on the window as a file manager would.
void DropFile(QtFrameWindow* w, const std::string& file) {
    // Both events keep a pointer to this object, so it has to outlive them; on the stack of this
    // function it does.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The enter event goes first because in Qt a drop is for the widget that has accepted the
    // drag, and accepting happens on entering.
    QApplication::sendEvent(w, &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
}

TEST(Window, ImportsOpensAndDropsLeaveThePlaceSizeAndStateTheUserGaveIt) {
    struct Placement {
        const char* name;
        std::function<void(QtFrameWindow*)> apply;
    };
    const Placement placements[] = {
        {"moved", [](QtFrameWindow* w) { w->move(210, 130); }},
        {"resized", [](QtFrameWindow* w) { w->resize(520, 610); }},
        {"maximised", [](QtFrameWindow* w) { w->showMaximized(); }},
    };
    struct Opening {
        const char* name;
        std::function<void(AppRun&, const std::string& file)> open;
    };
    const Opening openings[] = {
        {"import command", [](AppRun& r, const std::string&) { r.Command(ID_FILE_NEW); }},
        {"import shortcut",
         [](AppRun& r, const std::string&) {
             for (QAction* a : r.Window()->ShortcutActions())
                 if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+N")))
                     a->trigger();
         }},
        {"generic open",
         [](AppRun& r, const std::string& file) {
             r.host.chosen = file;
             r.Command(ID_FILE_OPEN);
         }},
        {"drop", [](AppRun& r, const std::string& file) { DropFile(r.Window(), file); }},
        {"the view's open",
         [](AppRun& r, const std::string& file) {
             r.host.chosen = file;
             r.Command(ID_OPEN_DATA_FILE);
         }},
    };
    // Each of the 15 pairs gets an application of its own, so no placement or file from one pair
    // can carry over to the next.
    for (const Placement& placement : placements) {
        for (const Opening& opening : openings) {
            SCOPED_TRACE(std::string(placement.name) + ", then " + opening.name);
            AppRun run;
            ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(5.0)));
            const std::string file = run.folder.File("other.csv");
            // The view's open, the generic open and the drop read this file, the two imports read
            // the data path. Both hold 55 by the time of the opening, so one check on the level
            // serves all five.
            ASSERT_TRUE(WriteBytes(file, QeltFile(55.0)));
            ASSERT_TRUE(run.Start());
            QtFrameWindow* w = run.Window();
            AppRun::Pump();
            ASSERT_EQ(w->frameGeometry(), QRect(50, 20, 430, 570));
            placement.apply(w);
            AppRun::Pump();
            // Taken after Pump rather than from the numbers asked for, so it is the place the
            // window really got that must be kept.
            const QRect placed = w->geometry();
            const bool maximised = w->isMaximized();
            // If the placement had done nothing, the window would sit at its starting rectangle
            // and the checks after the opening would prove nothing.
            ASSERT_NE(w->frameGeometry(), QRect(50, 20, 430, 570)) << "the user's change took";

            // Whichever file the opening reads, its data show a peak of 55 dB.
            ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(55.0)));
            opening.open(run, file);
            AppRun::Pump();
            EXPECT_DOUBLE_EQ(run.Doc()->GetLevel(125), 55.0) << "the data were taken in";
            EXPECT_EQ(w->geometry(), placed);
            EXPECT_EQ(w->isMaximized(), maximised);
            EXPECT_TRUE(w->isVisible());

            // The user's next move stays too.
            if (!maximised) {
                // pos and move both speak of the frame's corner, so the value set can be read back
                // unchanged. A maximised window is left out, as its place is not the user's to
                // set.
                const QPoint next = w->pos() + QPoint(15, 25);
                w->move(next);
                AppRun::Pump();
                EXPECT_EQ(w->pos(), next);
            }
        }
    }
}

}  // namespace

namespace {

// Notes the scale each paint of the watched widget draws with.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* w, std::function<double()> scale) : m_scale(std::move(scale)) {
        // Qt drops a filter when the filter object dies. In the test the watch is declared after
        // the run, so it goes first and its scale function does not outlast the view it reads.
        w->installEventFilter(this);
    }
    std::vector<double> painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The filter sees the event before the widget does, so the scale is the one in force as
        // that paint begins. Returning false lets the event go on, and the widget still paints.
        if (event->type() == QEvent::Paint)
            painted.push_back(m_scale());
        return false;
    }

private:
    std::function<double()> m_scale;
};

// Gives the first action with that command id, or nullptr if there is none, which the caller has
// to check before it triggers it.
QAction* ActionOf(const QList<QAction*>& actions, unsigned id) {
    for (QAction* a : actions)
        if (IdOf(a) == id)
            return a;
    return nullptr;
}

// Every way to import shows the new data at once: the window paints them, unasked.
TEST(Window, EveryImportRepaintsTheGraph) {
    struct Row {
        const char* name;
        std::function<QAction*(QtFrameWindow*)> action;
    };
    const Row rows[] = {
        {"Ctrl+N",
         [](QtFrameWindow* w) -> QAction* {
             for (QAction* a : w->ShortcutActions())
                 if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+N")))
                     return a;
             return nullptr;
         }},
        {"menu item",
         [](QtFrameWindow* w) {
             QMenuBar* bar = qobject_cast<QMenuBar*>(w->menuWidget());
             return bar ? ActionOf(bar->actions()[0]->menu()->actions(), ID_FILE_NEW) : nullptr;
         }},
        {"toolbar button",
         [](QtFrameWindow* w) { return ActionOf(w->ToolBar()->actions(), ID_FILE_NEW); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppRun run;
        ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(5.0)));
        ASSERT_TRUE(run.Start());
        AppRun::Pump();
        // Kept for the check that the scale has moved. If it stayed the same, a paint of the old
        // data could not be told from a paint of the new.
        const double before = run.View()->ScaleBottom();
        QAction* action = row.action(run.Window());
        ASSERT_NE(action, nullptr);
        // The next measurement lies 50 dB higher, and so does the scale that shows it.
        ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(55.0)));
        // Installed after Pump and right before the trigger, so the paints from the start of the
        // window are not among those recorded.
        PaintWatch watch(run.Window()->ViewWidget(), [&run] { return run.View()->ScaleBottom(); });
        action->trigger();
        AppRun::Pump();
        ASSERT_DOUBLE_EQ(run.Doc()->GetLevel(125), 55.0) << "imported";
        ASSERT_NE(run.View()->ScaleBottom(), before);
        EXPECT_FALSE(watch.painted.empty()) << "no repaint after the import";
        // The check above lets the test go on after a failure, and back() on an empty vector is
        // undefined. The last paint is the one that counts, since an earlier one may still have
        // had the old scale.
        if (!watch.painted.empty()) {
            EXPECT_EQ(watch.painted.back(), run.View()->ScaleBottom());
        }
    }
}

TEST(Window, SettingsThatCannotBeWrittenAtCloseAreReportedWithFileAndReason) {
    AppRun run;
    ASSERT_TRUE(WriteBytes(run.SettingsPath(), SettingsFile(run.DataPath(), "Run", "/")));
    // Read-only for everyone: the start can still read the settings, and the write at the close is
    // refused with EACCES, the reason looked for below.
    ASSERT_EQ(::chmod(run.SettingsPath().c_str(), 0444), 0);
    ASSERT_TRUE(run.Start());
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool ownerless = false;
    // Queued before the close because the warning holds up close() until it is answered. The text,
    // icon and parent are copied out while the box still exists.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        icon = box->icon();
        ownerless = box->parentWidget() == nullptr;
        box->accept();
    });
    run.Window()->close();
    EXPECT_EQ(run.app->m_pMainWnd, nullptr);
    EXPECT_TRUE(text.contains(QString::fromStdString(run.SettingsPath()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(std::strerror(EACCES)))) << text.toStdString();
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_TRUE(ownerless) << "the main window is gone by then";
}

}  // namespace
