// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <memory>

#include "app/resource_ids.h"
#include "qt/window/app_run.h"
#include "qt/window/japanese_desktop.h"

namespace {

// Starts the program through AppRun and checks two things about what it shows: Qt's own dialogs
// carry Japanese captions, and menus, tips and dialogs use the application font's families, even
// after other fonts have been set for single widget classes. The caption test gathers the texts of
// a dialog's push buttons and labels with TextsOf and looks for a known one. The font tests open
// the About box by its command and read it from a timer queued beforehand, because the box runs
// modally.
QStringList TextsOf(const QWidget& w) {
    QStringList texts;
    for (const QPushButton* b : w.findChildren<QPushButton*>()) texts << b->text();
    for (const QLabel* l : w.findChildren<QLabel*>()) texts << l->text();
    return texts;
}

// The test runs in the C locale: Qt's own dialogs still speak Japanese once the program's
// desktop services exist.
TEST(Japanese, QtsOwnDialogsSpeakIt) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    QPrinter printer;
    struct Row {
        const char* name;
        // A maker rather than a finished dialog, so that a row's dialog is built inside the loop
        // and destroyed before the next row starts.
        std::function<std::unique_ptr<QDialog>()> make;
        const char* text;
    };
    const Row rows[] = {
        {"message box",
         [] {
             auto box = std::make_unique<QMessageBox>();
             box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
             return box;
         },
         "キャンセル"},
        {"print dialog", [&printer] { return std::make_unique<QPrintDialog>(&printer); },
         "印刷(&P)"},
        {"file chooser",
         [] {
             auto box = std::make_unique<QFileDialog>();
             // A native chooser would have no Qt child labels for TextsOf to find.
             box->setOption(QFileDialog::DontUseNativeDialog);
             return box;
         },
         "ファイル名(&N):"},
        {"colour chooser",
         [] {
             auto box = std::make_unique<QColorDialog>();
             box->setOption(QColorDialog::DontUseNativeDialog);
             return box;
         },
         "キャンセル"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QDialog> box = row.make();
        // The whole caption has to match, mnemonic included: "印刷" alone would not be found where
        // the button says "印刷(&P)".
        EXPECT_TRUE(TextsOf(*box).contains(QString::fromUtf8(row.text)))
            << TextsOf(*box).join('|').toStdString();
    }
    EXPECT_EQ(UseJapaneseDesktop(), 1) << "a second call keeps the translation";
}

TEST(Japanese, MenusTipsAndDialogsShareTheDialogFace) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    const QFont app = QApplication::font();
    // The About box is made from its template, in the template's face and size.
    QFont about;
    // Queued ahead of the command, which does not return while the box is open. The timer fires
    // inside the box's modal loop, copies the font and closes the box, and that lets the command
    // return.
    QTimer::singleShot(0, [&about] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            about = box->font();
            box->close();
        }
    });
    run.Command(ID_APP_ABOUT);
    EXPECT_EQ(about.families(), app.families());
    EXPECT_EQ(about.pixelSize(), app.pixelSize());
    // Checked first because front() needs a list with at least one entry.
    ASSERT_FALSE(app.families().isEmpty());
    EXPECT_EQ(app.families().front(), QString::fromUtf8("ＭＳ Ｐゴシック"));

    QMenuBar* bar = qobject_cast<QMenuBar*>(run.Window()->menuWidget());
    ASSERT_NE(bar, nullptr);
    const QFont fonts[] = {bar->font(), bar->actions().front()->menu()->font(), QToolTip::font()};
    for (const QFont& font : fonts) {
        SCOPED_TRACE(font.toString().toStdString());
        EXPECT_EQ(font.families(), app.families());
        // One Japanese face draws kana and kanji alike, so "終了" is spaced as one word.
        const QFontInfo drawn(font);
        // QFontInfo names the font really used for drawing, which can differ from the family asked
        // for: here "ＭＳ Ｐゴシック" is requested and IPAPGothic has to answer.
        EXPECT_EQ(drawn.family(), "IPAPGothic");
        const QFontMetrics metrics(font);
        // Two kanji, a half-width kana and a Latin letter. Each is a single UTF-16 unit, so at(0)
        // is the whole character.
        for (const char* text : {"終", "了", "ﾌ", "A"})
            EXPECT_TRUE(metrics.inFont(QString::fromUtf8(text).at(0))) << text;
    }
}

// A platform theme (KDE's, qt6ct) gives menus, message boxes, buttons, labels and item views
// fonts of their own, before the program sets its face or later: the face still wins
// everywhere, in Qt's dialogs as in the program's own.
TEST(Japanese, AThemesOwnFontsGiveWayToTheDialogFace) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    const QFont themed(QStringLiteral("DejaVu Serif"), 15);
    // A font set for a class wins over the application font in widgets that inherit that class, so
    // setting the application font alone would not undo these.
    const auto themeClassFonts = [&themed] {
        for (const char* name : {"QMenu", "QMenuBar", "QMessageBox", "QLabel", "QTipLabel",
                                 "QPushButton", "QToolButton", "QAbstractItemView", "QListView",
                                 "QHeaderView", "QCheckBox", "QRadioButton", "QComboLineEdit"})
            QApplication::setFont(themed, name);
    };
    // Taken before a row sets a themed font, so the expected families and size stay the same for
    // the whole table.
    const QFont face = ApplicationFont();
    QMenuBar* bar = qobject_cast<QMenuBar*>(run.Window()->menuWidget());
    ASSERT_NE(bar, nullptr);
    QPrinter printer;
    const auto check = [&face](const QWidget& w, const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(w.font().families(), face.families()) << w.metaObject()->className();
        EXPECT_EQ(w.font().pixelSize(), face.pixelSize()) << w.metaObject()->className();
    };
    struct Dialog {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Dialog dialogs[] = {
        {"message box",
         [] {
             return std::make_unique<QMessageBox>(QMessageBox::Warning, "QeltPrint", "注釈",
                                                  QMessageBox::Ok | QMessageBox::Cancel);
         }},
        {"file chooser",
         [] {
             auto box = std::make_unique<QFileDialog>();
             box->setOption(QFileDialog::DontUseNativeDialog);
             return box;
         }},
        {"print dialog", [&printer] { return std::make_unique<QPrintDialog>(&printer); }},
    };
    struct Row {
        const char* name;
        std::function<void()> theme;  // what the theme did
    };
    const Row rows[] = {
        {"class fonts before the program sets its face",
         [&] {
             // This row calls UseDialogFace itself after the class fonts. The other two rows only
             // set fonts and leave it to the running program to bring the face back.
             themeClassFonts();
             UseDialogFace();
         }},
        {"the application font, once the program runs", [&] { QApplication::setFont(themed); }},
        {"class fonts again, once the program runs", themeClassFonts},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.theme();
        // Pumped before a font is read, so that the program's answer to the font change has had
        // its turn.
        AppRun::Pump();
        check(*bar, "menu bar");
        for (QAction* top : bar->actions()) check(*top->menu(), "menu");
        EXPECT_EQ(QToolTip::font().families(), face.families()) << "tips";
        for (const Dialog& dialog : dialogs) {
            SCOPED_TRACE(dialog.name);
            const std::unique_ptr<QWidget> box = dialog.make();
            check(*box, "the dialog");
            // Counts checks, not widgets: a QHeaderView is also a QAbstractItemView and is counted
            // under both kinds. The count must end above zero, or a dialog without matching
            // children would pass with nothing compared.
            int checked = 0;
            for (const char* kind : {"QLabel", "QPushButton", "QToolButton", "QAbstractItemView",
                                     "QHeaderView", "QCheckBox", "QRadioButton"})
                for (QWidget* w : box->findChildren<QWidget*>())
                    if (w->inherits(kind)) {
                        check(*w, kind);
                        ++checked;
                    }
            EXPECT_GT(checked, 0);
        }
        // The program's own dialogs, made from their templates in the face.
        QFont about;
        QTimer::singleShot(0, [&about] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                // Later labels overwrite earlier ones, so about ends up with the font of the last
                // label that has text.
                for (QLabel* label : box->findChildren<QLabel*>())
                    if (!label->text().isEmpty())
                        about = label->font();
                box->close();
            }
        });
        run.Command(ID_APP_ABOUT);
        EXPECT_EQ(about.families(), face.families()) << "About box";
    }
}

}  // namespace
