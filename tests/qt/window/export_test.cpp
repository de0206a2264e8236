// SPDX-License-Identifier: MIT
// The window's export writes what the command line's export writes for the same measurement.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

#include "app/resource_ids.h"
#include "framework/window_styles.h"
#include "qt/window/app_run.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

std::string Measurement() {
    return QeltFile(-7.44) + "2026-12-20  15:03\r\n第１回 測定\r\n\r\n\r\n";
}

// The one thing a PDF may change from run to run: the time it was made.
std::string WithoutTime(std::string bytes) {
    const std::string::size_type at = bytes.find("/CreationDate (D:");
    if (at != std::string::npos)
        bytes.replace(at + 17, 14, "YYYYMMDDHHMMSS");
    return bytes;
}

class WindowExport : public ::testing::Test {
protected:
    void SetUp() override {
        file = run.folder.File("measure.csv");
        ASSERT_TRUE(WriteBytes(file, Measurement()));
        settings = SettingsFile(run.DataPath(), "周波数特性 A", run.folder.File("out"));
        ASSERT_EQ(::mkdir(run.folder.File("out").c_str(), 0700), 0);
        ASSERT_TRUE(WriteBytes(run.SettingsPath(), settings));
        ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(3.0)));
        ASSERT_TRUE(run.Start(" " + file));
        AppRun::Pump();
    }

    // What the command line's export writes for the same file and settings.
    std::string CommandLineExport(const std::string& name, const std::vector<std::string>& args) {
        TempFolder cli;
        EXPECT_TRUE(CopyProgramInto(cli.Path()));
        EXPECT_TRUE(WriteBytes(cli.File("qeltprint.ini"), settings));
        std::vector<std::string> argv = {"--export", cli.File(name)};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back(file);
        const ProgramRun r =
            RunProgram(cli.File("qeltprint"), argv,
                       {"HOME=" + cli.Path(), "XDG_CONFIG_HOME=" + cli.File("config")});
        EXPECT_EQ(r.status, 0) << r.err;
        return ReadBytes(cli.File(name));
    }

    // The box the command brings up, answered with its first button; its text.
    QString AnswerBox() {
        auto* text = new QString;
        QTimer::singleShot(0, [text] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *text = box->text();
                box->accept();
            }
        });
        run.Command(ID_FILE_EXPORT);
        const QString result = *text;
        delete text;
        return result;
    }

    AppRun run;
    std::string file;
    std::string settings;
};

TEST_F(WindowExport, EachTypeWritesWhatTheCommandLineExportWrites) {
    struct Row {
        const char* name;
        int type;  // the chooser's row
        const char* typed;
        std::vector<std::string> args;
        const char* written;
    };
    const Row rows[] = {
        {"PDF page", 0, "a.pdf", {}, "a.pdf"},
        {"PNG page", 1, "b.png", {}, "b.png"},
        {"PNG screen", 2, "c.png", {"--layout", "screen"}, "c.png"},
        {"SVG page", 3, "d.svg", {}, "d.svg"},
        {"SVG screen", 4, "e.svg", {"--layout", "screen"}, "e.svg"},
        {"a name without a suffix gets the type's", 2, "f", {"--layout", "screen"}, "f.png"},
        {"a name's own suffix decides, on the page", 4, "g.PNG", {}, "g.PNG"},
    };
    // The marker shows on the screen, never in a picture.
    ASSERT_EQ(run.View()->OnKeyDown(VK_HOME), 1);
    ASSERT_EQ(run.View()->MarkerPoint(), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        run.host.chosen = run.folder.File(std::string("out/") + row.typed);
        run.host.chosenType = row.type;
        run.Command(ID_FILE_EXPORT);
        bool found = false;
        const std::string bytes =
            ReadBytes(run.folder.File(std::string("out/") + row.written), &found);
        ASSERT_TRUE(found) << row.written;
        const std::string cli = CommandLineExport(std::string("cli") + row.written, row.args);
        ASSERT_FALSE(cli.empty());
        EXPECT_TRUE(WithoutTime(bytes) == WithoutTime(cli)) << "the pictures differ";
    }
}

// The chooser proposes the data file's name with the type's suffix in the working folder, and
// opens on the type chosen last.
TEST_F(WindowExport, ProposesTheDataFilesNameAndRemembersTheType) {
    run.host.chosen.clear();  // cancelled: nothing is written, nothing remembered
    run.Command(ID_FILE_EXPORT);
    EXPECT_EQ(run.host.offeredType, 0);
    EXPECT_EQ(run.host.offeredName, run.folder.File("measure.pdf"));
    run.host.chosen = run.folder.File("out/x.svg");
    run.host.chosenType = 4;
    run.Command(ID_FILE_EXPORT);
    run.host.chosen.clear();
    run.Command(ID_FILE_EXPORT);
    EXPECT_EQ(run.host.offeredType, 4);
    EXPECT_EQ(run.host.offeredName, run.folder.File("measure.svg"));
    EXPECT_EQ(run.host.chooserRuns, 3);
}

// Never over the measurement shown or a file the program reads, whatever name leads there: a
// box says so and the file stays as it was. A picture that cannot be written is reported with
// its name and why.
TEST_F(WindowExport, RefusesTheProgramsOwnFilesAndReportsAFailedWrite) {
    struct Row {
        const char* name;
        std::string target;  // what the name links to; empty: a new name
        const char* picture;
        const char* text;
    };
    const Row rows[] = {
        {"the measurement shown", file, "m.png",
         "表示中のデータファイルと同じファイルが指定されています"},
        {"the QELT output file", run.DataPath(), "q.png",
         "QELT の出力ファイルと同じ名称が指定されています"},
        {"the settings file", run.SettingsPath(), "s.png",
         "設定ファイルと同じファイルが指定されています"},
        {"the program", run.ProgramPath(), "p.png",
         "プログラムのファイルと同じファイルが指定されています"},
        {"a folder that is not there", "", "gone/x.png", "保存できませんでした: "},
    };
    ASSERT_TRUE(WriteBytes(run.ProgramPath(), "the program"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = run.folder.File(std::string("out/") + row.picture);
        if (!row.target.empty()) {
            ASSERT_EQ(::symlink(row.target.c_str(), path.c_str()), 0);
        }
        const std::string before = ReadBytes(row.target.empty() ? path : row.target);
        run.host.chosen = path;
        run.host.chosenType = 1;
        const QString text = AnswerBox();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(row.text))) << text.toStdString();
        EXPECT_EQ(ReadBytes(row.target.empty() ? path : row.target), before);
    }
}

TEST_F(WindowExport, NeedsValidData) {
    EXPECT_EQ(run.Enabled(ID_FILE_EXPORT), 1);
    ASSERT_TRUE(WriteBytes(run.DataPath(), "garbage\r\n"));
    run.Command(ID_FILE_NEW);
    AppRun::Pump();
    EXPECT_EQ(run.Enabled(ID_FILE_EXPORT), 0);
}

}  // namespace
