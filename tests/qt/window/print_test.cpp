// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>

#include "app/resource_ids.h"
#include "os/clock.h"
#include "qt/window/app_run.h"
#include "qt/window/preview_panel.h"
#include "qt/window/printer.h"
#include "qt/window/qt_view_widget.h"

namespace {

// Runs the print, direct print, printer setup and preview commands against one shared printer that
// writes a PDF, and judges them by that PDF and by the view's printing flag. PrintTest points the
// printer at page.pdf before a test and resets it afterwards, because the printer outlives the
// test. Small runner functions take the place of the print dialog and note what it was given.
// CountPages counts "/Type /Page" but passes over the page tree's "/Type /Pages", so a file with
// one of each has 1 page; word positions are read back through pdftotext.
int CountPages(const std::string& pdf) {
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

// Records the printing flag at every page the framework draws.
struct PageWatch {
    explicit PageWatch(AppRun& run) : m_run(run) {
        // Takes the place of the trace already set, so it keeps filling run.trace as well; without
        // that the trace would have a gap while a PageWatch lives.
        SetFrameworkTrace([this](const char* step) {
            m_run.trace.push_back(step);
            if (std::string(step) == "print page")
                flags.push_back(m_run.View()->IsPrinting());
        });
    }
    ~PageWatch() {
        AppRun& run = m_run;
        // The constructor's callback holds this and must be replaced before the object is gone.
        // The new one refers to the AppRun itself, not to the member m_run.
        SetFrameworkTrace([&run](const char* step) { run.trace.push_back(step); });
    }
    AppRun& m_run;
    std::vector<int> flags;
};

int g_dialogRuns = 0;
std::string g_chosenFile;  // where the user of the dialog sends the page
// Plays a user who picks g_chosenFile and confirms. The comma expression counts the run and then
// returns 1, the answer for accepted; RefuseDialog returns 0 and leaves the printer alone.
int AcceptDialog(QPrinter& printer, QWidget*) {
    printer.setOutputFileName(QString::fromStdString(g_chosenFile));
    return ++g_dialogRuns, 1;
}
int RefuseDialog(QPrinter&, QWidget*) {
    return ++g_dialogRuns, 0;
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(5.0)));
        ASSERT_TRUE(run.Start());
        pdf = run.folder.File("page.pdf");
        QPrinter& printer = SharedPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        g_chosenFile = pdf;
        g_dialogRuns = 0;
    }
    void TearDown() override {
        // The dialog runner and the printer are shared by the tests. The layout test ends on A5
        // paper, for instance, and without this reset the next test would print on it.
        SetPrintDialogRunner(nullptr);
        SharedPrinter().setOutputFileName(QString());
        SharedPrinter().setPageSize(QPageSize(QPageSize::A4));
        SharedPrinter().setPageOrientation(QPageLayout::Portrait);
    }

    AppRun run;
    std::string pdf;
};

TEST_F(PrintTest, PrintsOnePageInThePrintingLayoutThenClearsTheFlag) {
    struct Row {
        const char* name;
        unsigned id;
        PrintDialogRunner dialog;
        int dialogRuns;
        int pages;  // 0: nothing printed
    };
    // Direct print is given the refusing dialog on purpose: a page still comes out and the dialog
    // count stays 0, which shows that the dialog was not asked.
    const Row rows[] = {
        {"print, dialog accepted", ID_FILE_PRINT, AcceptDialog, 1, 1},
        {"print, dialog refused", ID_FILE_PRINT, RefuseDialog, 1, 0},
        {"direct print", ID_FILE_PRINT_DIRECT, RefuseDialog, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row's file must go, or a refused print would seem to have written one.
        std::remove(pdf.c_str());
        g_dialogRuns = 0;
        SetPrintDialogRunner(row.dialog);
        PageWatch watch(run);
        run.Command(row.id);
        EXPECT_EQ(g_dialogRuns, row.dialogRuns);
        bool written = false;
        const std::string bytes = ReadBytes(pdf, &written);
        EXPECT_EQ(written, row.pages > 0);
        if (row.pages) {
            EXPECT_EQ(CountPages(bytes), 1);
            // One entry is recorded for a drawn page, so {1} says both that a single page was
            // drawn and that the flag was 1 at that moment.
            EXPECT_EQ(watch.flags, std::vector<int>{1});
        }
        // Holds for the refused row as well: the flag must be down again whether or not a page was
        // printed.
        EXPECT_EQ(run.View()->IsPrinting(), 0);
    }
    EXPECT_EQ(SharedPrinter().docName(), QString::fromUtf8("新規"));
    EXPECT_EQ(SharedPrinter().resolution(), 300);
    EXPECT_FALSE(SharedPrinter().fullPage());
}

// What the printer's output file was while the print dialog ran.
QString g_nameAtDialog;
int NoteNameAndRefuse(QPrinter& printer, QWidget*) {
    g_nameAtDialog = printer.outputFileName();
    return 0;
}
// Leaves the file name untouched, so an accepted print goes to the name that was proposed.
int NoteNameAndAccept(QPrinter& printer, QWidget*) {
    g_nameAtDialog = printer.outputFileName();
    return 1;
}

// Measurements taken at 15:03 on 20 December 2026.
class PrintFileTest : public PrintTest {
protected:
    void SetUp() override {
        // The clock is fixed before the base class starts the program, since new data are named
        // after the time: 2026-12-20 15:03 gives qelt-2026-12-20-1503.pdf. TearDown goes the other
        // way round.
        SetClock(&clock);
        PrintTest::SetUp();
    }
    void TearDown() override {
        PrintTest::TearDown();
        SetClock(nullptr);
    }
    // Opens path as the open command does.
    void Open(const std::string& path) {
        // A failed ASSERT here leaves only Open; the calling test goes on.
        ASSERT_TRUE(WriteBytes(path, QeltFile(1.0)));
        // The open command takes its path from run.host.chosen instead of asking a user. It is
        // cleared afterwards, so a later command does not pick up the same file.
        run.host.chosen = path;
        run.Command(ID_OPEN_DATA_FILE);
        run.host.chosen.clear();
    }
    FixedClock clock{LocalTime{2026, 12, 20, 15, 3, 0}};
};

TEST_F(PrintFileTest, PrintDialogProposesAFileNamedAfterTheMeasurement) {
    struct Row {
        const char* name;
        const char* opened;  // the data file opened first; empty for the new data of the start
        const char* proposed;
    };
    // The rows share one run, and the new data exist only until the first Open, so that row has to
    // come first. A suffix is replaced (monday.csv gives monday.pdf), and a name without one gets
    // .pdf added.
    const Row rows[] = {
        {"new data", "", "qelt-2026-12-20-1503.pdf"},
        {"opened file", "monday.csv", "monday.pdf"},
        {"opened file without suffix", "tuesday", "tuesday.pdf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (*row.opened)
            Open(run.folder.File(row.opened));
        // Cleared so that a name left by the previous row cannot pass for this one's.
        g_nameAtDialog.clear();
        SetPrintDialogRunner(NoteNameAndRefuse);
        run.Command(ID_FILE_PRINT);
        EXPECT_EQ(g_nameAtDialog.toStdString(), run.folder.File(row.proposed));
        // Nothing printed: the printer is as it was before.
        EXPECT_EQ(SharedPrinter().outputFileName().toStdString(), pdf);
        EXPECT_EQ(SharedPrinter().outputFormat(), QPrinter::PdfFormat);
    }
    // Accepted as proposed, the page goes to that file.
    SetPrintDialogRunner(NoteNameAndAccept);
    run.Command(ID_FILE_PRINT);
    // The last row's file is still the open one, so the proposal is still tuesday.pdf.
    const std::string proposed = run.folder.File("tuesday.pdf");
    EXPECT_EQ(g_nameAtDialog.toStdString(), proposed);
    bool written = false;
    EXPECT_EQ(CountPages(ReadBytes(proposed, &written)), 1);
    EXPECT_TRUE(written);
    // Direct print asks nothing and proposes nothing: it goes where the printer is set.
    std::remove(proposed.c_str());
    g_nameAtDialog.clear();
    // Set by name, so the checks below do not depend on where the accepted print left the printer.
    // The prints before this were refused or went to tuesday.pdf, so page.pdf can exist only if
    // direct print writes it.
    SharedPrinter().setOutputFileName(QString::fromStdString(pdf));
    run.Command(ID_FILE_PRINT_DIRECT);
    EXPECT_TRUE(g_nameAtDialog.isEmpty());
    ReadBytes(proposed, &written);
    EXPECT_FALSE(written);
    ReadBytes(pdf, &written);
    EXPECT_TRUE(written);
}

// Qt's own print dialog, for a print and for the printer setup that chooses where later prints
// go, shows the proposal as the name of a print to a file; cancelled, it changes nothing.
TEST_F(PrintFileTest, QtsPrintDialogShowsTheProposal) {
    // With no runner set the commands show Qt's own QPrintDialog, which the timer below finds and
    // closes.
    SetPrintDialogRunner(nullptr);
    struct Row {
        const char* name;
        unsigned command;
        const char* opened;
        const char* proposed;
    };
    const Row rows[] = {
        {"print", ID_FILE_PRINT, "", "qelt-2026-12-20-1503.pdf"},
        {"printer setup", ID_FILE_PRINT_SETUP, "", "qelt-2026-12-20-1503.pdf"},
        {"printer setup after an open", ID_FILE_PRINT_SETUP, "wednesday.csv", "wednesday.pdf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (*row.opened)
            Open(run.folder.File(row.opened));
        QString shown;
        bool seen = false;
        // Repeats until the print dialog is the active modal widget, which may take several ticks.
        // It must be running before the command, which blocks until the dialog is rejected, and it
        // ends with the row, so it cannot touch the next row's dialog.
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            // Found by the object name Qt gives the field inside its dialog. If there is no such
            // field, shown stays empty and the comparison below fails.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
                shown = name->text();
            dialog->reject();
        });
        closer.start();
        run.Command(row.command);
        EXPECT_TRUE(seen);
        EXPECT_EQ(shown.toStdString(), run.folder.File(row.proposed));
        EXPECT_EQ(SharedPrinter().outputFileName().toStdString(), pdf);
        EXPECT_EQ(SharedPrinter().outputFormat(), QPrinter::PdfFormat);
    }
}

// A word of a printed page and its box in points, from the top-left corner of the sheet.
struct Word {
    QString text;
    QRectF box;
};

// The words of a PDF's first page as pdftotext places them; sheet gets the page's size.
std::vector<Word> WordsOf(const std::string& pdf, QSizeF& sheet) {
    const std::string html = pdf + ".html";
    const std::string command = "pdftotext -bbox -f 1 -l 1 '" + pdf + "' '" + html + "'";
    // A nonzero status, as when pdftotext is not installed, gives an empty list, which the layout
    // test reports as a failure.
    if (std::system(command.c_str()) != 0)
        return {};
    const QString text = QString::fromStdString(ReadBytes(html));
    const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
    const QRegularExpressionMatch size = page.match(text);
    // Without a page element sheet keeps the value the caller gave it.
    if (size.hasMatch())
        sheet = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    // Captures 1 to 4 are the left, top, right and bottom edges in points, with y growing
    // downwards; capture 5 is the text as it stands in the HTML.
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back(
            {m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// The first word that matches exactly, or nullptr. The result points into words, so it holds only
// while that vector is alive and unchanged.
const Word* Find(const std::vector<Word>& words, const char* text) {
    for (const Word& w : words)
        if (w.text == QString::fromUtf8(text))
            return &w;
    return nullptr;
}

TEST_F(PrintTest, WholeLayoutLandsOnThePaperUnscaledWhereItFits) {
    struct Row {
        const char* name;
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
        bool fits;
    };
    const Row rows[] = {
        {"A4 upright", QPageSize::A4, QPageLayout::Portrait, true},
        {"Letter upright", QPageSize::Letter, QPageLayout::Portrait, true},
        {"A4 on its side", QPageSize::A4, QPageLayout::Landscape, false},
        {"Letter on its side", QPageSize::Letter, QPageLayout::Landscape, false},
        {"A5 upright", QPageSize::A5, QPageLayout::Portrait, false},
    };
    const double dot = 72.0 / 300.0;  // points per printer dot
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QPrinter& printer = SharedPrinter();
        printer.setPageSize(QPageSize(row.size));
        printer.setPageOrientation(row.orientation);
        // Removed so that a print that fails cannot leave the previous row's sheet to be measured.
        std::remove(pdf.c_str());
        run.Command(ID_FILE_PRINT_DIRECT);
        QSizeF sheet;
        const std::vector<Word> words = WordsOf(pdf, sheet);
        ASSERT_FALSE(words.empty()) << "pdftotext read the printed page";
        const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
        EXPECT_NEAR(sheet.width(), printer.pageLayout().fullRect(QPageLayout::Point).width(), 1);

        // Everything on the printable area, the last lines and the labels included.
        for (const Word& w : words) {
            SCOPED_TRACE(w.text.toStdString());
            // Half a point of slack on each side allows for rounding in the reported boxes.
            EXPECT_TRUE(printable.adjusted(-0.5, -0.5, 0.5, 0.5).contains(w.box))
                << w.box.left() << "," << w.box.top() << " " << w.box.right() << ","
                << w.box.bottom();
        }
        const Word* fileLine = Find(words, "New");
        const Word* perDiv = Find(words, "10db/div");
        ASSERT_TRUE(fileLine && perDiv && Find(words, "0db"));
        // The number and its unit may come back as one word or as two, so both "Hz/div" alone and
        // a word such as "10Hz/div" are accepted.
        EXPECT_TRUE(Find(words, "Hz/div") ||
                    std::any_of(words.begin(), words.end(),
                                [](const Word& w) { return w.text.endsWith("Hz/div"); }));

        // The layout's own distances tell its scale: "10db/div" stands 1530 dots right of the
        // file-name line at 300 dpi.
        const double scale = (perDiv->box.left() - fileLine->box.left()) / (1530 * dot);
        // The printer is not in full-page mode, so width() and height() are those of the printable
        // area, in dots.
        const LayoutPlacement place = PlacePrintingLayout(printer.width(), printer.height());
        if (row.fits) {
            EXPECT_NEAR(scale, 1.0, 0.005);
            EXPECT_NEAR(fileLine->box.left(), printable.left() + 370 * dot, 1.0);
        } else {
            EXPECT_LT(place.scale, 1.0);
            EXPECT_NEAR(scale, place.scale, 0.01);
            // Centred: the layout's box has as much room on the left as on the right.
            const double left = fileLine->box.left() - 370 * dot * scale - printable.left();
            const double right =
                printable.right() - (left + printable.left() + kPrintingLayoutWidth * dot * scale);
            EXPECT_NEAR(left, right, 1.5);
            // Equal margins alone would also pass for a layout that hangs over both sides by the
            // same amount, so the left one must not be negative either.
            EXPECT_GE(left, -0.5);
        }
    }
}

TEST_F(PrintTest, PreviewTakesTheViewsPlaceAndHoldsTheFlagUntilClosed) {
    PageWatch watch(run);
    run.Command(ID_FILE_PRINT_PREVIEW);
    QPrintPreviewWidget* preview = run.Window()->Preview();
    ASSERT_NE(preview, nullptr);
    // Unlike a print, which has lowered the flag by the time its command returns, the preview
    // keeps it at 1 after the command is done.
    EXPECT_EQ(run.View()->IsPrinting(), 1);
    preview->updatePreview();
    AppRun::Pump();
    EXPECT_EQ(preview->pageCount(), 1);
    // back() needs an entry, and the last one shows that the redraw asked for above still ran with
    // the flag up.
    ASSERT_FALSE(watch.flags.empty());
    EXPECT_EQ(watch.flags.back(), 1);
    // The menu's print, the buttons and the keys wait until the preview is closed.
    EXPECT_FALSE(run.Window()->ShortcutActions().front()->isEnabled());

    run.Window()->ClosePreview();
    EXPECT_EQ(run.Window()->Preview(), nullptr);
    EXPECT_EQ(run.View()->IsPrinting(), 0);
    EXPECT_TRUE(run.Window()->ShortcutActions().front()->isEnabled());
}

// A key pressed and let go, as the keyboard sends it to the widget with the focus.
void PressKey(int key) {
    if (QWidget* w = QApplication::focusWidget()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
    // The focus is looked up again because the press may have moved it, as Tab does, or closed the
    // preview. The release goes to the widget that has the focus by then, or nowhere if there is
    // none.
    if (QWidget* w = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
}

TEST_F(PrintTest, PreviewKeysReachEveryButtonAndEndIt) {
    // Keys go to the focus widget, and there is one only while a window is active, so the main
    // window is made active first.
    run.Window()->activateWindow();
    QApplication::setActiveWindow(run.Window());
    struct Row {
        const char* name;
        const char* tabTo;  // nullptr: the key goes to the page, which has the focus at first
        int key;
    };
    const Row rows[] = {
        {"Escape on the page", nullptr, Qt::Key_Escape},
        {"Escape on a button", "拡大", Qt::Key_Escape},
        {"Tab to the close button, then Space", "閉じる", Qt::Key_Space},
    };
    const QStringList buttons = {QString::fromUtf8("印刷..."), QString::fromUtf8("拡大"),
                                 QString::fromUtf8("縮小"), QString::fromUtf8("閉じる")};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        run.Command(ID_FILE_PRINT_PREVIEW);
        QPrintPreviewWidget* preview = run.Window()->Preview();
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(preview->isAncestorOf(QApplication::focusWidget())) << "the page has the focus";
        if (row.tabTo) {
            // Tab walks the buttons left to right; the first is next after the page.
            QStringList visited;
            // Eight presses are twice the number of buttons, so a button that cannot be reached
            // ends the loop and fails the comparison instead of tabbing forever.
            for (int i = 0; i < 8 && !visited.contains(QString::fromUtf8(row.tabTo)); ++i) {
                PressKey(Qt::Key_Tab);
                if (auto* b = qobject_cast<QToolButton*>(QApplication::focusWidget()))
                    visited << b->text();
            }
            // Expects the buttons up to and including the target, in order: "拡大" has index 1, so
            // mid(0, 2) gives "印刷..." and "拡大".
            EXPECT_EQ(visited, buttons.mid(0, buttons.indexOf(QString::fromUtf8(row.tabTo)) + 1));
        }
        PressKey(row.key);
        EXPECT_EQ(run.Window()->Preview(), nullptr);
        EXPECT_EQ(run.View()->IsPrinting(), 0);
        AppRun::Pump();
    }
}

TEST_F(PrintTest, PreviewTextIsSmoothedAtFitZoom) {
    // Black lines of the thinnest pen: whole pixels of black, so any other grey is smoothed text.
    for (int i = 0; i < 3; ++i) {
        run.View()->Record().colors[i] = 0;
        run.View()->Record().widths[i] = 0;
    }
    run.Command(ID_FILE_PRINT_PREVIEW);
    QPrintPreviewWidget* preview = run.Window()->Preview();
    ASSERT_NE(preview, nullptr);
    preview->updatePreview();
    AppRun::Pump();
    const QImage shot = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A histogram of the grey pixels, indexed by level from 0 to 255; pixels with unequal red,
    // green and blue are left out.
    std::vector<int> greys(256, 0);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            if (qRed(c) == qGreen(c) && qGreen(c) == qBlue(c))
                ++greys[static_cast<std::size_t>(qRed(c))];
        }
    EXPECT_GT(greys[0], 500) << "the grid and the labels are on the page";
    EXPECT_GT(greys[255], 50000) << "a white sheet";
    // Counts the levels from 1 to 254 that occur at least once. Black and white are left out, so
    // text drawn without smoothing would add nothing here.
    const int shades = static_cast<int>(
        std::count_if(greys.begin() + 1, greys.end() - 1, [](int n) { return n > 0; }));
    EXPECT_GT(shades, 32) << "labels a few pixels high, smoothed";
}

TEST_F(PrintTest, ClosingTheWindowDuringPreviewEndsThePreviewFirst) {
    run.Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_EQ(run.View()->IsPrinting(), 1);
    // Closed while the flag is still 1. The null main window and the settings file on disk are the
    // signs that the close ran through to its end.
    run.Window()->close();
    EXPECT_EQ(run.app->m_pMainWnd, nullptr);
    bool found = false;
    ReadBytes(run.SettingsPath(), &found);
    EXPECT_TRUE(found);
}

}  // namespace
