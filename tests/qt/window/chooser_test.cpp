// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <functional>

#include "app/resource_ids.h"
#include "qt/window/app_run.h"

// Readable failures: Qt texts printed as their UTF-8 text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// gtest finds this by argument-dependent lookup, so it has to stay in the global namespace beside
// Qt's types and not move into the unnamed one below. The joiner closes one quote and opens the
// next, so a and b print as "a", "b". An empty list and a list of one empty string both print as a
// bare pair of quotes.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '"' << l.join(QStringLiteral("\", \"")).toStdString() << '"';
}

namespace {

// Pairs of shown text and pattern, parted by bars and ended by a double bar: two pairs here, so
// two entries in the chooser's type list.
const char kFilter[] = "QELT File(*.csv)|*.csv|All File(*.*)|*.*||";

// Null when no modal window is up or the topmost one is something else. While a message box lies
// over the chooser this gives null too, so a result equal to the chooser shows that it is on top
// again.
QFileDialog* OpenChooser() {
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

// The counterpart for message boxes; null while the chooser itself is the topmost modal window.
QMessageBox* OpenBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// Runs step once the next modal window is up.
void WhenShown(std::function<void()> step) {
    // A zero timer fires when an event loop next runs, which is the loop of the modal window
    // opened after this call. So the step has to be queued before the call that blocks. If no
    // window opens, it stays queued until events are next handled, and what it captured by
    // reference must still exist then.
    QTimer::singleShot(0, std::move(step));
}

// Types name into the chooser and presses its accept button.
void TypeAndAccept(QFileDialog* chooser, const QString& name) {
    // The object name is the one Qt's widget chooser gives its name edit, so these tests depend on
    // that chooser being used and not the platform's native one.
    chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    // QFileDialog declares accept() protected while QDialog has it public. The call through the
    // base still reaches the file dialog's own override, with its checks for missing and existing
    // files.
    static_cast<QDialog*>(chooser)->accept();  // as its accept button does
}

// The texts of the type list in their order; an empty list if the chooser has no such combo box.
QStringList FilterTexts(QFileDialog* chooser) {
    QStringList out;
    QComboBox* types = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    for (int i = 0; types && i < types->count(); ++i) out << types->itemText(i);
    return out;
}

// Starts the application in its own folder and keeps a second folder, with a.csv in it, for the
// choosers to open on. Commands go through the scripted host unless a test sets realChooser, while
// Choose() calls the back end's chooser directly.
class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here or on the next line keeps the test body from running, so the tests
        // can count on a.csv and a started application.
        ASSERT_TRUE(WriteBytes(folder.File("a.csv"), QeltFile(5.0)));
        ASSERT_TRUE(run.Start());
    }
    // The real chooser of the back end, not the test's scripted one.
    int Choose(int open, const std::string& name, unsigned flags, std::string& path) {
        // The qualified name switches off virtual dispatch; a plain call would land in
        // ScriptedHost's override. open is 1 for Open and 0 for Save As, and the result is 1 for a
        // file chosen and 0 for a cancelled chooser.
        return run.host.QtUiHost::ChooseFile(open, kFilter, "csv", folder.Path(), name, flags,
                                             path);
    }
    QString In(const char* name) const { return QString::fromStdString(folder.File(name)); }

    AppRun run;
    // Not the same as run.folder, which holds the program's settings and the QELT output file.
    // Tests that compare a chooser's directory rely on the two being different.
    TempFolder folder;
};

// The chooser opens wide enough for its column titles, the sizes, types and dates of the files
// and the names of its places: nothing of them is cut.
TEST_F(ChooserTest, OpensWideEnoughForItsTitlesDatesAndPlaces) {
    // With a.csv from SetUp and the folder made next, this makes the three entries the step below
    // waits for. Its long full-width name puts pressure on the name column.
    ASSERT_TRUE(WriteBytes(folder.File("測定データ_二〇二六年十二月二十日.csv"), QeltFile(1.0)));
    ASSERT_EQ(::mkdir(folder.File("記録").c_str(), 0700), 0);
    for (const int open : {1, 0}) {
        SCOPED_TRACE(open ? "open" : "save as");
        WhenShown([&] {
            QFileDialog* chooser = OpenChooser();
            ASSERT_NE(chooser, nullptr);
            // treeView and sidebar are again the names Qt's widget chooser gives its parts.
            auto* files = chooser->findChild<QTreeView*>(QStringLiteral("treeView"));
            auto* places = chooser->findChild<QListView*>(QStringLiteral("sidebar"));
            ASSERT_NE(files, nullptr);
            ASSERT_NE(places, nullptr);
            // The folder is read in the background: until its three entries are there.
            for (int i = 0; i < 200 && files->model()->rowCount(files->rootIndex()) < 3; ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            // The wait above gives up after 200 rounds, so a listing that never filled fails here
            // instead of being measured half empty.
            ASSERT_EQ(files->model()->rowCount(files->rootIndex()), 3);
            // Lets what the finished listing has queued run before the columns are measured.
            AppRun::Pump();
            QHeaderView* header = files->header();
            int total = 0;
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                SCOPED_TRACE(
                    header->model()->headerData(c, Qt::Horizontal).toString().toStdString());
                // The hint is the width the title needs, so a smaller section would cut it.
                EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << "the title";
                // The name may be cut where the user names files at length; the rest never.
                if (c > 0) {
                    // QTreeView makes sizeHintForColumn() protected, its base has it public; the
                    // call is virtual, so the tree's own measure is used.
                    EXPECT_GE(header->sectionSize(c),
                              static_cast<QAbstractItemView*>(files)->sizeHintForColumn(c))
                        << "the column";
                }
                total += header->sectionSize(c);
            }
            // Columns wide enough for their texts are not sufficient: their sum has to fit the
            // viewport too, or the last ones would need scrolling.
            EXPECT_LE(total, files->viewport()->width()) << "every column in sight";
            EXPECT_GE(places->viewport()->width(), places->sizeHintForColumn(0)) << "the places";
            chooser->reject();
        });
        std::string path;
        EXPECT_EQ(Choose(open, "", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, path), 0);
    }
}

// One chooser is driven through two tries. The missing name brings a warning and leaves the
// chooser open, then the bare name a is completed to a.csv, which exists, and closes it with a
// result.
TEST_F(ChooserTest, OpenShowsTheTwoFiltersAndTakesOnlyAnExistingFile) {
    QStringList filters;
    QString title, directory;
    bool refusedMissing = false;
    WhenShown([&] {
        QFileDialog* chooser = OpenChooser();
        ASSERT_NE(chooser, nullptr);
        title = chooser->windowTitle();
        filters = FilterTexts(chooser);
        // absolutePath() ends without a slash and folder.Path() with one, so the slash is added
        // for the comparison.
        directory = chooser->directory().absolutePath() + "/";
        // A name that is not there keeps the chooser open (after Qt's own warning).
        WhenShown([&] {
            if (QMessageBox* box = OpenBox()) {
                refusedMissing = true;
                box->accept();
            }
        });
        // Blocks in the warning's own event loop until the step queued above has closed it. That
        // step must therefore be queued first.
        TypeAndAccept(chooser, QStringLiteral("missing.csv"));
        // The chooser is the topmost modal window again, so the refused name did not close it.
        ASSERT_EQ(OpenChooser(), chooser);
        TypeAndAccept(chooser, QStringLiteral("a"));
    });
    std::string path;
    ASSERT_EQ(Choose(1, "", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, path), 1);
    EXPECT_EQ(path, folder.File("a.csv")) << "the default suffix completes a bare name";
    EXPECT_TRUE(refusedMissing);
    EXPECT_EQ(title, QString::fromUtf8("開く"));
    EXPECT_EQ(filters, (QStringList{"QELT File(*.csv)", "All File(*.*)"}));
    EXPECT_EQ(directory, QString::fromStdString(folder.Path()));
}

TEST_F(ChooserTest, SaveAsStartsOnTheNameTakesANewOneAndAsksBeforeReplacing) {
    // typed is what goes into the name edit, file the name expected back, or null where the
    // chooser ends without a choice.
    struct Row {
        const char* name;
        const char* typed;
        QMessageBox::StandardButton replace;  // NoButton: no question expected
        int chosen;
        const char* file;
    };
    const Row rows[] = {
        {"new name gets the suffix", "day one", QMessageBox::NoButton, 1, "day one.csv"},
        {"replacing confirmed", "a.csv", QMessageBox::Yes, 1, "a.csv"},
        {"replacing refused", "a.csv", QMessageBox::No, 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString title, initial;
        bool asked = false;
        WhenShown([&] {
            QFileDialog* chooser = OpenChooser();
            ASSERT_NE(chooser, nullptr);
            title = chooser->windowTitle();
            // Read before TypeAndAccept() overwrites it.
            initial = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            WhenShown([&] {
                if (QMessageBox* box = OpenBox()) {
                    asked = true;
                    // A question that no row expects is answered No, so the run goes on and the
                    // asked flag reports it.
                    box->button(row.replace == QMessageBox::NoButton ? QMessageBox::No
                                                                     : row.replace)
                        ->click();
                }
            });
            TypeAndAccept(chooser, QString::fromUtf8(row.typed));
            // After a refused replacement the chooser is still up and would block for good;
            // cancelling it gives the 0 the row expects. After an accepted name it is no longer
            // the active modal window and is left alone.
            if (OpenChooser() == chooser)
                chooser->reject();
        });
        std::string path;
        // The name goes in with its full path, and old.csv need not exist; the edit is expected to
        // show only the last part.
        EXPECT_EQ(Choose(0, folder.File("old.csv"),
                         OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, path),
                  row.chosen);
        if (row.file) {
            EXPECT_EQ(path, folder.File(row.file));
        }
        EXPECT_EQ(asked, row.replace != QMessageBox::NoButton);
        EXPECT_EQ(title, QString::fromUtf8("名前を付けて保存"));
        EXPECT_EQ(initial, QStringLiteral("old.csv"));
        AppRun::Pump();  // a step still waiting runs while what it refers to is there
    }
}

// The boxes of the save as the user meets them: the guard and a failed save.
TEST_F(ChooserTest, SaveAsWarnsOfTheQeltFileAndOfAFailedSave) {
    ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(5.0)));
    // Reads the QELT output file just written, so that both cases have valid data to save.
    run.Command(ID_FILE_NEW);
    ASSERT_EQ(run.Doc()->IsDataValid(), 1);
    struct Row {
        const char* name;
        std::string chosen;
        QString text, caption;
        QMessageBox::StandardButtons buttons;
    };
    // The first row saves onto the QELT output file itself and meets the guard. The second names a
    // folder that does not exist, so the system's own error text is part of the message.
    const Row rows[] = {
        {"QELT output file", run.DataPath(),
         QString::fromUtf8("QELT の出力ファイルと同じ名称が指定されています"),
         QString::fromUtf8("警告！！（ファイル名称）"), QMessageBox::Ok | QMessageBox::Cancel},
        {"missing folder", folder.File("gone/x.csv"),
         QString::fromStdString("保存できませんでした: " + folder.File("gone/x.csv") +
                                " (No such file or directory)"),
         QString::fromUtf8("警告！！（ファイル保存）"), QMessageBox::Ok},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString text, caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Starts with no buttons, as text and caption start empty, so a box that never opened
        // fails the comparisons below.
        QMessageBox::StandardButtons buttons;
        WhenShown([&] {
            if (QMessageBox* box = OpenBox()) {
                text = box->text();
                caption = box->windowTitle();
                icon = box->icon();
                buttons = box->standardButtons();
                box->accept();
            }
        });
        // The scripted chooser answers without opening a window, so the message box is the first
        // modal window the waiting step meets.
        run.host.chosen = row.chosen;
        run.Command(ID_SAVE_DATA_FILE_AS);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(caption, row.caption);
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_EQ(buttons, row.buttons);
        // If no box opened, the step is still queued; it has to run now, before the locals it
        // refers to go out of scope.
        AppRun::Pump();
    }
}

// What the user meets when Save As opens: the name the data have now, in their folder.
TEST_F(ChooserTest, SaveAsOffersTheCurrentFileName) {
    ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(5.0)));
    struct Row {
        const char* name;
        std::function<void()> before;
        QString offered;  // the name in the chooser's edit
        std::string folder;
    };
    // The rows build on one another and cannot be reordered: the last one saves under the name the
    // row before it gave the data. New data have no name yet, so the edit is expected to be empty
    // and the folder to be the application's own.
    const Row rows[] = {
        {"new data", [this] { run.Command(ID_FILE_NEW); }, QString(), run.folder.Path()},
        {"a file opened",
         [this] {
             run.host.chosen = folder.File("a.csv");
             run.Command(ID_OPEN_DATA_FILE);
         },
         QStringLiteral("a.csv"), folder.Path()},
        {"saved under a new name",
         [this] {
             run.host.chosen = folder.File("day two.csv");
             run.Command(ID_SAVE_DATA_FILE_AS);
         },
         QStringLiteral("day two.csv"), folder.Path()},
        {"saved again", [this] { run.Command(ID_SAVE_DATA_FILE); }, QStringLiteral("day two.csv"),
         folder.Path()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The commands in before() choose by script; the real chooser is switched on just for the
        // Save As being looked at.
        run.host.realChooser = false;
        row.before();
        ASSERT_EQ(run.Doc()->IsDataValid(), 1);
        // Marks a chooser that never opened. An empty start value would pass for the first row,
        // which expects an empty name.
        QString offered = QStringLiteral("(no chooser)");
        QString directory;
        WhenShown([&] {
            QFileDialog* chooser = OpenChooser();
            if (!chooser)
                return;
            offered = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            directory = chooser->directory().absolutePath() + "/";
            chooser->reject();
        });
        run.host.realChooser = true;
        run.Command(ID_SAVE_DATA_FILE_AS);
        run.host.realChooser = false;
        EXPECT_EQ(offered, row.offered);
        EXPECT_EQ(directory.toStdString(), row.folder);
    }
}

// A file whose name is no UTF-8 shows a replacement mark for each stray byte; kept as offered,
// the name is the file's own, asked about as any file that is there, and Save As writes that
// file rather than a new one.
TEST_F(ChooserTest, SaveAsOffersAndWritesTheOwnNameOfAFileNamedInNoUtf8) {
    // The octal escape is the byte 0xFF, which occurs in no UTF-8 text.
    const std::string bad = folder.File("bad\377.csv");
    struct Row {
        const char* name;
        QMessageBox::StandardButton replace;
        bool saved;
    };
    const Row rows[] = {
        {"replacing refused", QMessageBox::No, false},
        {"replacing confirmed", QMessageBox::Yes, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Written afresh for each row, since the confirmed one overwrites it and the size check
        // below needs the original content to compare with.
        ASSERT_TRUE(WriteBytes(bad, QeltFile(5.0)));
        run.host.realChooser = false;
        run.host.chosen = bad;
        run.Command(ID_OPEN_DATA_FILE);
        ASSERT_EQ(run.Doc()->IsDataValid(), 1);
        QString offered = QStringLiteral("(no chooser)");
        QString question;
        WhenShown([&] {
            QFileDialog* chooser = OpenChooser();
            if (!chooser)
                return;
            offered = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            // The steps are nested in the order the windows come: the chooser, the question that
            // accepting it raises, then the chooser again if the answer was No.
            WhenShown([&] {
                if (QMessageBox* box = OpenBox()) {
                    question = box->text();
                    box->button(row.replace)->click();
                }
                // Refused, the chooser comes back for another name.
                WhenShown([] {
                    if (QFileDialog* again = OpenChooser())
                        again->reject();
                });
            });
            // Accepted without touching the edit. Typing the shown text would put in the
            // replacement mark and lose the link to the file's real name.
            static_cast<QDialog*>(chooser)->accept();
        });
        run.host.realChooser = true;
        run.Command(ID_SAVE_DATA_FILE_AS);
        run.host.realChooser = false;
        // After Yes no chooser comes back, so the innermost step may still be waiting; here it
        // runs and finds nothing to close.
        AppRun::Pump();
        EXPECT_EQ(offered, QString::fromUtf8("bad\uFFFD.csv"));
        EXPECT_TRUE(question.startsWith(QString::fromUtf8("bad\uFFFD.csv")))
            << question.toStdString();
        // A save under the shown name would have left a third file, with the mark's UTF-8 bytes in
        // its name.
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.csv", "bad\377.csv"}));
        // Saved, the measurement has its date line.
        EXPECT_EQ(ReadBytes(bad).size() > QeltFile(5.0).size(), row.saved);
        if (row.saved) {
            // The document keeps the raw byte in its file name, not the mark the chooser showed.
            EXPECT_EQ(run.Doc()->Current().fileName, bad);
        }
    }
}

TEST_F(ChooserTest, OpenThroughTheViewEnablesTheSaveButtonsOnTheToolbar) {
    // Finds the button by the command id stored as a property on its action. An id that is not on
    // the toolbar reads as disabled, so the check that the button becomes enabled also proves that
    // it is there.
    const auto buttonEnabled = [this](unsigned id) {
        for (QAction* a : run.Window()->ToolBar()->actions())
            if (a->property("qeltCommandId").toUInt() == id)
                return a->isEnabled();
        return false;
    };
    ASSERT_EQ(run.Doc()->IsDataValid(), 0);
    EXPECT_FALSE(buttonEnabled(ID_SAVE_DATA_FILE));
    run.host.chosen = folder.File("a.csv");
    run.Command(ID_OPEN_DATA_FILE);
    EXPECT_EQ(run.Doc()->IsDataValid(), 1);
    EXPECT_TRUE(buttonEnabled(ID_SAVE_DATA_FILE));
    EXPECT_EQ(run.View()->ScaleBottom(), -80.0);
}

}  // namespace

// Typing a name into a chooser asks the icon provider about that file on the chooser's own
// thread. A provider that read the file's first bytes to tell its type held the whole program
// on a file whose reading waits (/proc/kmsg, a pipe); the chooser's provider goes by the name.
TEST_F(ChooserTest, TheChoosersTellAFilesTypeFromItsNameWithoutReadingIt) {
    // No extension, so nothing but the content could tell that this is a PNG.
    const std::string sniffed = folder.File("sniffed");
    // The length is given because the zero bytes would end a plain C string: 8 bytes of signature,
    // 4 of chunk length and the 4 letters IHDR make 16.
    ASSERT_TRUE(WriteBytes(sniffed, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
    const QFileInfo info(QString::fromStdString(sniffed));
    // The control: the default matching does look into the file, so a provider working that way
    // would be caught below.
    ASSERT_EQ(QMimeDatabase().mimeTypeForFile(info).name(), QStringLiteral("image/png"))
        << "the content alone says PNG";
    for (int open : {1, 0}) {
        SCOPED_TRACE(open ? "open" : "save as");
        QString type;
        bool provided = false;
        WhenShown([&] {
            QFileDialog* chooser = OpenChooser();
            ASSERT_NE(chooser, nullptr);
            // Only noted here and asserted once the chooser is closed, so that a missing provider
            // does not leave it open.
            provided = chooser->iconProvider() != nullptr;
            if (provided)
                type = chooser->iconProvider()->type(info);
            chooser->reject();
        });
        std::string path;
        EXPECT_EQ(Choose(open, std::string(), OFN_FILEMUSTEXIST, path), 0);
        ASSERT_TRUE(provided);
        // Matching by extension uses the name alone. Its description is the expected type, or the
        // type's name where there is no description.
        const QMimeType byName =
            QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        EXPECT_EQ(type, byName.comment().isEmpty() ? byName.name() : byName.comment());
        // Guards against a pass in which the name-only match gave the PNG description as well.
        EXPECT_NE(type, QMimeDatabase().mimeTypeForName(QStringLiteral("image/png")).comment());
    }
}

// A folder's type, in the list of files, is the Japanese word as every other column's text.
TEST_F(ChooserTest, AFoldersTypeIsJapanese) {
    ASSERT_EQ(::mkdir(folder.File("sub").c_str(), 0700), 0);
    for (int open : {1, 0}) {
        SCOPED_TRACE(open ? "open" : "save as");
        QString type;
        WhenShown([&] {
            QFileDialog* chooser = OpenChooser();
            ASSERT_NE(chooser, nullptr);
            ASSERT_NE(chooser->iconProvider(), nullptr);
            // Asks the provider directly, so there is no need to wait for the background listing
            // of the folder.
            type = chooser->iconProvider()->type(
                QFileInfo(QString::fromStdString(folder.File("sub"))));
            chooser->reject();
        });
        std::string path;
        EXPECT_EQ(Choose(open, std::string(), OFN_FILEMUSTEXIST, path), 0);
        EXPECT_EQ(type, QString::fromUtf8("フォルダー"));
    }
}

// The question before typed comments go: the program's own three buttons, each its answer.
TEST_F(ChooserTest, TheUnsavedCommentsQuestionHasYesNoAndCancelEachWithItsAnswer) {
    struct Row {
        const char* press;  // a button's text, or empty for Escape
        int answer;
    };
    // Escape is played by reject() on the box and has to give the same answer as the cancel
    // button.
    const Row rows[] = {
        {"はい(&Y)", IDYES}, {"いいえ(&N)", IDNO}, {"キャンセル", IDCANCEL}, {"", IDCANCEL}};
    for (const Row& row : rows) {
        SCOPED_TRACE(*row.press ? row.press : "Escape");
        QStringList texts;
        QString caption;
        bool ownedByMain = false;
        WhenShown([&] {
            QMessageBox* box = OpenBox();
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            // The box must belong to the main window, not stand alone on the screen.
            ownedByMain = box->parentWidget() == run.Window();
            QAbstractButton* pressed = nullptr;
            // Buttons are matched by their text, mnemonic included. The empty text of the Escape
            // row matches none, which leaves pressed null.
            for (QAbstractButton* b : box->buttons()) {
                texts << b->text();
                if (b->text() == QString::fromUtf8(row.press))
                    pressed = b;
            }
            if (*row.press) {
                ASSERT_NE(pressed, nullptr);
            }
            if (pressed)
                pressed->click();
            else
                box->reject();
        });
        EXPECT_EQ(run.host.QtUiHost::MessageBox("注釈が保存されていません。保存しますか？",
                                                "QeltPrint", MB_YESNOCANCEL | MB_ICONQUESTION),
                  row.answer);
        // Both lists are sorted because the order of the buttons is not what is tested.
        texts.sort();
        QStringList wanted = {QString::fromUtf8("はい(&Y)"), QString::fromUtf8("いいえ(&N)"),
                              QString::fromUtf8("キャンセル")};
        wanted.sort();
        EXPECT_EQ(texts, wanted);
        EXPECT_EQ(caption, QStringLiteral("QeltPrint"));
        EXPECT_TRUE(ownedByMain);
    }
}
