// SPDX-License-Identifier: MIT
#include "qt/window/watch_print_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QPrinter>
#include <memory>
#include <string>
#include <vector>

#include "document/reference.h"
#include "framework/cmd_target.h"
#include "framework/doc_template.h"
#include "qt/window/app_run.h"
#include "qt/window/printer.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> LinesOf(const CQeltPrintDoc& doc) {
    std::vector<std::string> lines;
    for (int i = 0; i < CQeltPrintDoc::kPointCount; ++i) lines.push_back(doc.GetLine(i));
    return lines;
}

// The printer is a PDF file in a folder that is not there yet: the print fails until the
// folder comes, as a print fails while the printer is away.
class WatchPrintOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(5.0)));
        ASSERT_TRUE(run.Start());
        SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    }
    void TearDown() override {
        SharedPrinter().setOutputFileName(QString());
        CQeltPrintDoc::SetNewDataSource("");
    }
    void PrintTo(const std::string& pdf) {
        SharedPrinter().setOutputFileName(QString::fromStdString(pdf));
    }

    AppRun run;
};

TEST_F(WatchPrintOutputTest, AFailedPrintIsMadeLaterWithItsOwnMeasurement) {
    TempFolder temp;
    const ScopedEnv tmpdir("TMPDIR", temp.Path().c_str());
    CSingleDocTemplate* t = run.app->GetFirstDocTemplate();
    const std::vector<std::string> first = LinesOf(*run.Doc());
    const std::string folder = run.folder.File("printer/");
    WatchPrintOutput firstPrint(t, run.DataPath(), first);
    PrintTo(folder + "first.pdf");
    std::string why;
    EXPECT_EQ(firstPrint.Put(why), 0);
    EXPECT_NE(why.find("could not be printed"), std::string::npos) << why;

    // A later measurement comes while the first waits; the document holds it now.
    ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(9.0)));
    run.Command(ID_FILE_NEW);
    const std::vector<std::string> second = LinesOf(*run.Doc());
    ASSERT_NE(second, first);
    WatchPrintOutput secondPrint(t, run.DataPath(), second);

    // The printer is back: each page is printed with its own measurement.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    EXPECT_EQ(firstPrint.Put(why), 1) << why;
    EXPECT_EQ(LinesOf(*run.Doc()), first);
    EXPECT_TRUE(run.Doc()->IsDataValid());
    EXPECT_EQ(run.Doc()->Current().hasFileName, 0) << "new data, as the watch imports it";
    EXPECT_EQ(run.Doc()->NewDataPath(), run.DataPath());
    EXPECT_NE(ReadBytes(folder + "first.pdf").find("%PDF"), std::string::npos);
    PrintTo(folder + "second.pdf");
    EXPECT_EQ(secondPrint.Put(why), 1) << why;
    EXPECT_EQ(LinesOf(*run.Doc()), second);
    EXPECT_NE(ReadBytes(folder + "second.pdf").find("%PDF"), std::string::npos);
    // The private copy the first came back from is gone.
    EXPECT_TRUE(temp.Names().empty());
}

// With a reference the line of a print done carries the verdict, as a --watch --export line
// does.
TEST_F(WatchPrintOutputTest, APrintsLineCarriesTheVerdict) {
    auto ref = std::make_shared<ReferenceTrace>();
    ref->path = run.folder.File("golden.csv");
    for (int k = 0; k < ReferenceTrace::kPointCount; ++k) {
        ref->freqs[k] = run.Doc()->GetFreq(k);
        ref->levels[k] = run.Doc()->GetLevel(k) + (k == 200 ? 4.25 : 0.0);
    }
    run.Doc()->SetReference(ref);
    WatchPrintOutput print(run.app->GetFirstDocTemplate(), run.DataPath(), LinesOf(*run.Doc()));
    PrintTo(run.folder.File("page.pdf"));
    std::string why;
    testing::internal::CaptureStdout();
    const int printed = print.Put(why);
    const std::string out = testing::internal::GetCapturedStdout();
    run.Doc()->SetReference(nullptr);
    ASSERT_EQ(printed, 1) << why;
    std::string date;
    run.Doc()->GetDateText(date);
    EXPECT_EQ(out, "printed the measurement of " + date + ": fail, -4.3 dB at 20,100 Hz\n");
}

}  // namespace
