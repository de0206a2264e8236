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
    QTimer::singleShot(0, [&about] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            about = box->font();
            box->close();
        }
    });
    run.Command(ID_APP_ABOUT);
    EXPECT_EQ(about.families(), app.families());
    EXPECT_EQ(about.pixelSize(), app.pixelSize());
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
        EXPECT_EQ(drawn.family(), "IPAPGothic");
        const QFontMetrics metrics(font);
        for (const char* text : {"終", "了", "ﾌ", "A"})
            EXPECT_TRUE(metrics.inFont(QString::fromUtf8(text).at(0))) << text;
    }
}

}  // namespace
