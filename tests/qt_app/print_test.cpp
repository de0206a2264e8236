/*
 * Sends the shared printer's output to a PDF file in the run's folder and reads it back to see
 * whether a page was printed. The fixture starts the program with valid data and replaces the
 * print dialog with functions that accept or refuse. PageWatch hooks the framework trace to note
 * the view's printing flag as pages are drawn. The tests then follow that flag through printing,
 * preview and closing, and expect it to be cleared afterwards.
 */
#include <gtest/gtest.h>

#include <QPrintPreviewWidget>
#include <QPrinter>

#include "platform/qt/printer.h"
#include "platform/qt/qt_view_widget.h"
#include "qt_app/app_run.h"

namespace {

// "/Type /Page" also matches the start of "/Type /Pages", the page tree's node, so those hits are
// skipped. A file with one of each counts as 1.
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
    // Replaces the trace function but keeps feeding the run's own trace. The hook captures this,
    // so it must not outlive the object.
    explicit PageWatch(AppRun& run) : m_run(run) {
        SetFrameworkTrace([this](const char* step) {
            m_run.trace.push_back(step);
            if (std::string(step) == "print page")
                flags.push_back(m_run.View()->IsPrinting());
        });
    }
    // Puts back a hook that refers to the run alone.
    ~PageWatch() {
        AppRun& run = m_run;
        SetFrameworkTrace([&run](const char* step) { run.trace.push_back(step); });
    }
    AppRun& m_run;
    std::vector<int> flags;
};

int g_dialogRuns = 0;
// Returns 1 to go ahead; RefuseDialog returns 0 to cancel. Both count their calls.
int AcceptDialog(QPrinter&, QWidget*) {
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
        g_dialogRuns = 0;
    }
    // The dialog runner and the printer are shared beyond this fixture, so both are reset.
    void TearDown() override {
        SetPrintDialogRunner(nullptr);
        SharedPrinter().setOutputFileName(QString());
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
    const Row rows[] = {
        {"print, dialog accepted", ID_FILE_PRINT, AcceptDialog, 1, 1},
        {"print, dialog refused", ID_FILE_PRINT, RefuseDialog, 1, 0},
        {"direct print", ID_FILE_PRINT_DIRECT, RefuseDialog, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, the page from the row before would make a refused print look written.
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
            // Exactly one page step, drawn while the flag was 1.
            EXPECT_EQ(watch.flags, std::vector<int>{1});
        }
        EXPECT_EQ(run.View()->IsPrinting(), 0);
    }
    EXPECT_EQ(SharedPrinter().docName(), QString::fromUtf8("新規"));
    EXPECT_EQ(SharedPrinter().resolution(), 300);
    EXPECT_FALSE(SharedPrinter().fullPage());
}

TEST_F(PrintTest, PreviewTakesTheViewsPlaceAndHoldsTheFlagUntilClosed) {
    PageWatch watch(run);
    run.Command(ID_FILE_PRINT_PREVIEW);
    QPrintPreviewWidget* preview = run.Window()->Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(run.View()->IsPrinting(), 1);
    // Forces the page to be drawn so that the watch has a flag to record.
    preview->updatePreview();
    AppRun::Pump();
    EXPECT_EQ(preview->pageCount(), 1);
    ASSERT_FALSE(watch.flags.empty());
    EXPECT_EQ(watch.flags.back(), 1);
    // The menu's print, the buttons and the keys wait until the preview is closed.
    EXPECT_FALSE(run.Window()->ShortcutActions().front()->isEnabled());

    run.Window()->ClosePreview();
    EXPECT_EQ(run.Window()->Preview(), nullptr);
    EXPECT_EQ(run.View()->IsPrinting(), 0);
    EXPECT_TRUE(run.Window()->ShortcutActions().front()->isEnabled());
}

// The settings file shows that the close ran to its end despite the open preview.
TEST_F(PrintTest, ClosingTheWindowDuringPreviewEndsThePreviewFirst) {
    run.Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_EQ(run.View()->IsPrinting(), 1);
    run.Window()->close();
    EXPECT_EQ(run.app->m_pMainWnd, nullptr);
    bool found = false;
    ReadBytes(run.SettingsPath(), &found);
    EXPECT_TRUE(found);
}

}  // namespace
