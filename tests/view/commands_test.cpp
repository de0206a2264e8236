// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/qelt_print_app.h"
#include "app/resource_ids.h"
#include "dialogs/dialog_ids.h"
#include "document/qelt_print_doc.h"
#include "framework/frame_wnd.h"
#include "os/clock.h"
#include "os/cmdline.h"
#include "os/file.h"
#include "support/code_page_fixtures.h"
#include "support/fake_ui_host.h"
#include "support/temp_folder.h"
#include "view/qelt_print_view.h"

namespace {

// Drives the whole application without a window: commands enter at the main window, and the tests
// compare the files, message boxes, choosers, log and the records of view and document that
// result. CommandTest gives each test a private folder, a fixed clock and a FakeUiHost whose
// answers are scripted before the command that needs them. Start or StartWithData must run before
// Command, View or Doc, which all go through m_app. Where a test starts the application again for
// each row, it clears the boxes and choosers it counts, since host and folder outlast the
// application.
const char kFilter[] = "QELT File(*.csv)|*.csv|All File(*.*)|*.*||";
const char kGuardText[] = "QELT の出力ファイルと同じ名称が指定されています";
const char kGuardCaption[] = "警告！！（ファイル名称）";
// The date line of a measurement that brings none of its own, under the fixture's fixed clock.
// Files are compared byte for byte, so the two blanks before the one-digit hour matter.
const char kNow[] = "2003-7-5  9:05";

// 251 data lines with the level peak dB at point 125; a few lines are written the way other
// tools write them (blanks, a TAB), since a saved file must keep every line byte for byte.
std::vector<std::string> QeltLines(int peak) {
    std::vector<std::string> lines;
    for (int k = 0; k < 251; ++k) {
        // Integer division makes the level fall by 1 for every five points away from 125, so
        // points 121 to 129 all stand at the peak. With peak 5, point 0 is 125 points away and
        // gets 5 - 25 = -20.
        const int level = peak - (k > 125 ? k - 125 : 125 - k) / 5;
        char buf[64];
        // The two lines in foreign spelling keep the first column of the series 100 + 40 * k,
        // which is 100 and 140 here; only their blanks, TAB and decimals differ from the rest.
        if (k == 0)
            std::snprintf(buf, sizeof buf, " %d , %d.50", 100, level);
        else if (k == 1)
            std::snprintf(buf, sizeof buf, "%d\t%d", 140, level);
        else
            std::snprintf(buf, sizeof buf, "%d,%d.25", 100 + 40 * k, level);
        lines.push_back(buf);
    }
    return lines;
}

// The last line gets its CRLF too, and an empty string becomes a line of its own.
std::string CrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// The saved data file of these data lines: the lines, the date line, three comments.
std::string SavedFile(const std::vector<std::string>& data, const std::string& date,
                      const std::string& c1, const std::string& c2, const std::string& c3) {
    // An empty comment still takes up its line, so 251 data lines always give a file of 255 lines.
    std::vector<std::string> lines = data;
    lines.insert(lines.end(), {date, c1, c2, c3});
    return CrLf(lines);
}

// The real application on a desktop without windows: its settings file, QELT output file and
// working folder in a private folder, "now" fixed at 9:05 on 5 July 2003. Commands go the way
// a menu item sends them, through the main window's route.
class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        ASSERT_EQ(::mkdir(WorkDir().c_str(), 0755), 0);
        // The program named here lies in the private folder, and its settings file is the
        // qeltprint.ini beside it. The tests therefore neither read nor change the settings of an
        // installed copy.
        SetProcessCommandLine("\"" + m_dir.File("qeltprint") + "\"");
        SetClock(&m_clock);
        // After the heading come ten numbers, then the data path, the title and the working
        // folder. The second number is widths[0], 2 at the start; the settings tests look for 7 in
        // its place after they changed the frame width.
        std::string settings = "Qelt Print Data V1.001\r\n";
        for (const char* n : {"255", "2", "0", "0", "16711680", "1", "0", "0", "0", "0"})
            settings += std::string(n) + "\r\n";
        settings += DataPath() + "\r\nRun\r\n" + WorkDir() + "\r\n";
        ASSERT_EQ(WriteBytes(m_dir.File("qeltprint.ini"), settings), 1);
    }
    // The application goes first, because it still writes its settings at its end, while the clock
    // and the command line it was started with are in force. Faults, clock and command line belong
    // to the process, not to the fixture, so the next test would inherit them.
    void TearDown() override {
        m_app.reset();
        ClearFileFaults();
        SetClock(nullptr);
        SetProcessCommandLine(std::string());
    }

    // The steps logged during the start are dropped, so that the counts of Logged begin with the
    // command under test. A test that starts again resets m_app first; otherwise make_unique would
    // build the new application while the old one still lives.
    void Start() {
        m_app = std::make_unique<CQeltPrintApp>();
        ASSERT_TRUE(m_app->InitInstance());
        m_host.log.clear();
    }
    // Starts on a QELT output file with the given peak.
    void StartWithData(int peak = 5) {
        // The data file must be there before the start, since the start itself imports it. Writing
        // it anew also gives each row of a table the same measurement, whatever the row before
        // did.
        ASSERT_EQ(WriteBytes(DataPath(), CrLf(QeltLines(peak))), 1);
        Start();
    }
    // The command has run to its end when this returns, so its effects can be checked in the next
    // statement. After a close there is no main window left to send it through.
    void Command(unsigned id) { m_app->m_pMainWnd->OnCmdMsg(id, CCmdTarget::kCommand, nullptr); }
    // Asks the command's update handlers through the same main window and runs nothing, so a test
    // can ask about Quit or Save without side effects.
    int Enabled(unsigned id) {
        CCmdUI ui(id);
        UpdateCommandUI(*m_app->m_pMainWnd, ui);
        return ui.m_enabled;
    }
    // The next chooser returns path; an empty path cancels it.
    void Choose(const std::string& path) {
        m_host.chooserAnswers = !path.empty();
        m_host.chosenFile = path;
    }
    // The active view is looked up at each call. Its record must not be kept by reference across
    // m_app.reset() or a close.
    CQeltPrintView& View() {
        return *static_cast<CQeltPrintView*>(m_app->m_pMainWnd->GetActiveView());
    }
    CQeltPrintDoc& Doc() { return *View().GetDocument(); }
    // The next dialog ends by its button id, after edit has changed its fields.
    void Answer(unsigned id, std::function<void()> edit = nullptr) {
        // The edit runs once the dialog has filled its controls, so it can read what was shown as
        // well as change it. Press normally ends the dialog, and the host then takes the result
        // from there; the -1 counts only if the button left the dialog open.
        m_host.onModal = [this, id, edit](CDialog&) {
            if (edit)
                edit();
            m_host.Press(id);
            return -1;
        };
    }
    // Compares the whole step, so an entry that carries a text of its own is counted only under
    // its full wording.
    int Logged(const std::string& step) const {
        int n = 0;
        for (const std::string& s : m_host.log) n += s == step;
        return n;
    }

    std::string DataPath() const { return m_dir.File("qelt_data.csv"); }
    std::string WorkDir() const { return m_dir.File("work/"); }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // application goes before the host and clock it uses, and the folder goes after all of them.
    TempFolder m_dir;
    FixedClock m_clock{LocalTime{2003, 7, 5, 9, 5, 0}};
    FakeUiHost m_host;
    std::unique_ptr<CQeltPrintApp> m_app;
};

// Which way the record moves at each moment. Before it, the view's record and the document's
// differ in their title, and the working folder of each is one that only the other side's copy
// can bring: the document's title in the view means the view took the document's record; the
// view's title in the document means the document took the view's.
TEST_F(CommandTest, RecordMovesBetweenViewAndDocumentOnlyAtItsFixedPoints) {
    const std::string saved = m_dir.File("saved.csv");
    ASSERT_EQ(WriteBytes(saved, SavedFile(QeltLines(30), "2001-1-1  1:01", "a", "b", "c")), 1);
    struct Row {
        const char* moment;
        std::function<void()> run;
        bool toDocument;
        bool toView;
    };
    const Row rows[] = {
        {"initial update (data import)", [this] { Command(ID_FILE_NEW); }, false, true},
        {"open",
         [&] {
             Choose(saved);
             Command(ID_OPEN_DATA_FILE);
         },
         false, true},
        {"settings OK",
         [this] {
             Answer(IDOK);
             Command(ID_DISPLAY_SETTINGS);
         },
         true, false},
        {"annotation OK",
         [this] {
             Answer(IDOK);
             Command(ID_ANNOTATION);
         },
         false, false},
        {"save", [this] { Command(ID_SAVE_DATA_FILE); }, true, false},
        {"save as another name",
         [this] {
             Choose(m_dir.File("other.csv"));
             Command(ID_SAVE_DATA_FILE_AS);
         },
         true, true},
        {"save as the QELT output file",
         [this] {
             // The guard refuses this target before anything is handed over, so neither record
             // changes. The host's default answer of 1 does not override it.
             Choose(DataPath());
             Command(ID_SAVE_DATA_FILE_AS);
         },
         false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.moment);
        StartWithData();
        // A file name of its own, so that save needs no chooser.
        Choose(saved);
        Command(ID_OPEN_DATA_FILE);
        // The document gets a changed copy of the view's record, and only then is the view's own
        // record changed. In the other order the document would carry the view's marks as well,
        // and a hand-over could not be seen.
        DisplayRecord doc = View().Record();
        doc.title = "document's";
        doc.workDir = "/document/";
        Doc().TakeRecord(doc);
        View().Record().title = "view's";
        View().Record().workDir = "/view/";

        row.run();
        EXPECT_EQ(Doc().Current().title == "view's", row.toDocument);
        // After Save As under another name both records hold the view's title, so the title cannot
        // show that the record also came back. The working folder does: the document set it from
        // the new file, and the view no longer has "/view/".
        EXPECT_EQ(View().Record().title == "document's" || View().Record().workDir != "/view/",
                  row.toView);
        m_app.reset();
    }
}

TEST_F(CommandTest, SaveSaveAsAndAnnotationNeedValidDataTheOthersAreAlwaysThere) {
    struct Row {
        unsigned id;
        int withoutData;
    };
    // withoutData is the state expected while no measurement is held; with one, each of these
    // commands must be enabled. ID_FILE_NEW has to stay enabled without data, because the import
    // it runs is a way to get them.
    const Row rows[] = {
        {ID_SAVE_DATA_FILE, 0}, {ID_SAVE_DATA_FILE_AS, 0}, {ID_ANNOTATION, 0},
        {ID_OPEN_DATA_FILE, 1}, {ID_DISPLAY_SETTINGS, 1},  {ID_DISPLAY_SETTINGS_BUTTON, 1},
        {ID_QUIT, 1},           {ID_FILE_PRINT, 1},        {ID_FILE_PRINT_PREVIEW, 1},
        {ID_FILE_NEW, 1},
    };
    Start();  // no QELT output file
    ASSERT_EQ(Doc().IsDataValid(), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(Enabled(row.id), row.withoutData);
    }
    ASSERT_EQ(WriteBytes(DataPath(), CrLf(QeltLines(5))), 1);
    Command(ID_FILE_NEW);
    ASSERT_EQ(Doc().IsDataValid(), 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(Enabled(row.id), 1);
    }
    // A failed open takes the data away again.
    Choose(m_dir.File("missing.csv"));
    Command(ID_OPEN_DATA_FILE);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(Enabled(row.id), row.withoutData);
    }
}

// Save As refuses every spelling of a file that the program reads itself, with the box that
// names it, and saves nothing whichever button is pressed; any other file is saved.
TEST_F(CommandTest, SaveAsRefusesTheProgramsOwnFilesWhateverTheSpelling) {
    const char kSettingsText[] = "設定ファイルと同じファイルが指定されています";
    const char kProgramText[] = "プログラムのファイルと同じファイルが指定されています";
    struct Row {
        const char* name;
        std::string chosen;
        int answer;
        const char* text;  // the refusal's box, or none
        unsigned type;
    };
    const std::string dir = m_dir.Path();
    const std::string upper = m_dir.File("QELT_DATA.csv");
    const std::string ini = m_dir.File("qeltprint.ini");
    const std::string program = m_dir.File("qeltprint");
    const std::string module = m_dir.File("qeltprint-window.so");
    // A guard that may be overridden asks; one that may not warns.
    const unsigned kAsk = MB_OKCANCEL | MB_ICONWARNING;
    const unsigned kWarn = MB_OK | MB_ICONWARNING;
    // What counts is the file reached, not how its path is spelt: dots, doubled slashes, symbolic
    // links and a hard link under another name all lead to the same refusal. QELT_DATA.csv differs
    // only in case and is a file of its own here, so it is saved.
    const Row rows[] = {
        {"same name, OK", DataPath(), IDOK, kGuardText, kAsk},
        {"same name, Cancel", DataPath(), IDCANCEL, kGuardText, kAsk},
        {"with ./", dir + "./qelt_data.csv", IDOK, kGuardText, kAsk},
        {"with //", dir + "/qelt_data.csv", IDOK, kGuardText, kAsk},
        {"through sub/..", WorkDir() + "../qelt_data.csv", IDOK, kGuardText, kAsk},
        {"a link to it", m_dir.File("link.csv"), IDOK, kGuardText, kAsk},
        {"a link to its folder", m_dir.File("folder/qelt_data.csv"), IDOK, kGuardText, kAsk},
        {"a hard link to it", m_dir.File("hard.csv"), IDCANCEL, kGuardText, kAsk},
        {"the settings file", ini, IDOK, kSettingsText, kWarn},
        {"the settings file through sub/..", WorkDir() + "../qeltprint.ini", IDOK, kSettingsText,
         kWarn},
        {"the program file", program, IDOK, kProgramText, kWarn},
        {"the window module", WorkDir() + "../qeltprint-window.so", IDOK, kProgramText, kWarn},
        {"other case", upper, IDOK, nullptr, 0},
        {"another file", WorkDir() + "day.csv", IDOK, nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartWithData();
        // The links are made after the start because link() needs the data file to exist. The
        // symbolic targets are relative to the private folder, and "folder" points to that folder
        // itself, so folder/qelt_data.csv is the data file again.
        ASSERT_EQ(::symlink("qelt_data.csv", m_dir.File("link.csv").c_str()), 0);
        ASSERT_EQ(::symlink(".", m_dir.File("folder").c_str()), 0);
        ASSERT_EQ(::link(DataPath().c_str(), m_dir.File("hard.csv").c_str()), 0);
        ASSERT_EQ(WriteBytes(program, "the program"), 1);
        ASSERT_EQ(WriteBytes(module, "the module"), 1);
        const std::string before = CrLf(QeltLines(5)), settings = ReadBytes(ini);
        // The edit makes the record differ from the data file, so a save that slipped past the
        // guard would change the bytes compared below, and a hand-over would show in the
        // document's comment.
        View().Record().comment1 = "edited";
        m_host.messageAnswer = row.answer;
        Choose(row.chosen);
        Command(ID_SAVE_DATA_FILE_AS);
        EXPECT_EQ(ReadBytes(DataPath()), before);
        EXPECT_EQ(ReadBytes(ini), settings);
        EXPECT_EQ(ReadBytes(program), "the program");
        EXPECT_EQ(ReadBytes(module), "the module");
        if (row.text) {
            EXPECT_EQ(m_host.messages.size(), 1u);
            // EXPECT_EQ does not end the test, so the resize makes sure that index 0 exists even
            // when no box was shown.
            m_host.messages.resize(1);
            EXPECT_EQ(m_host.messages[0].text, row.text);
            EXPECT_EQ(m_host.messages[0].caption, kGuardCaption);
            EXPECT_EQ(m_host.messages[0].type, row.type);
            EXPECT_EQ(Doc().Current().comment1, "") << "nothing handed to the document";
            EXPECT_EQ(View().Record().hasFileName, 0);
            EXPECT_EQ(Logged("invalidate"), 0);
        } else {
            EXPECT_TRUE(m_host.messages.empty());
            EXPECT_EQ(ReadBytes(row.chosen), SavedFile(QeltLines(5), kNow, "edited", "", ""));
            EXPECT_EQ(View().Record().fileName, row.chosen);
        }
        m_app.reset();
        // The links, copies and saved files must go before the next row: symlink() and link() fail
        // on a name that exists, and each row expects to start without them.
        for (const std::string& made :
             {upper, m_dir.File("link.csv"), m_dir.File("folder"), m_dir.File("hard.csv"), program,
              module, WorkDir() + "day.csv"})
            std::remove(made.c_str());
        m_host.messages.clear();
    }
}

// Save after the unit's output file or a file of the program was opened under its own name
// refuses it as Save As does, so a measurement imported that way is never written back over it.
TEST_F(CommandTest, SaveRefusesTheProgramsOwnFilesAfterTheyWereOpened) {
    struct Row {
        const char* name;
        std::string opened;
        const char* text;  // the refusal's box, or none
    };
    const Row rows[] = {
        {"the QELT output file", DataPath(), kGuardText},
        {"the QELT output file through a link", m_dir.File("link.csv"), kGuardText},
        {"the program file holding a measurement", m_dir.File("qeltprint"),
         "プログラムのファイルと同じファイルが指定されています"},
        {"a saved data file", WorkDir() + "day.csv", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartWithData();
        ASSERT_EQ(::symlink("qelt_data.csv", m_dir.File("link.csv").c_str()), 0);
        const std::string before = CrLf(QeltLines(5));
        // The program file is filled with a measurement here, so that it can be opened as data and
        // the guard is the only thing that stops the save.
        ASSERT_EQ(WriteBytes(m_dir.File("qeltprint"), before), 1);
        ASSERT_EQ(WriteBytes(WorkDir() + "day.csv", before), 1);
        Choose(row.opened);
        Command(ID_OPEN_DATA_FILE);
        // Opening gives the record a file name, so Save would now write straight to that file
        // without a chooser. The guard therefore has to stand in Save as well as in Save As.
        ASSERT_EQ(View().Record().hasFileName, 1);
        View().Record().comment1 = "edited";
        // The open has already repainted the view; without this the count of "invalidate" below
        // would include it.
        m_host.log.clear();
        Command(ID_SAVE_DATA_FILE);
        if (row.text) {
            EXPECT_EQ(m_host.messages.size(), 1u);
            m_host.messages.resize(1);
            EXPECT_EQ(m_host.messages[0].text, row.text);
            EXPECT_EQ(m_host.messages[0].caption, kGuardCaption);
            EXPECT_EQ(ReadBytes(row.opened), before);
            EXPECT_EQ(Doc().Current().comment1, "") << "nothing handed to the document";
            EXPECT_EQ(Logged("invalidate"), 0);
        } else {
            EXPECT_TRUE(m_host.messages.empty());
            // The opened file held the 251 data lines only, so the save adds a date line with the
            // fixed time, then the edited comment and two empty ones.
            EXPECT_EQ(ReadBytes(row.opened), SavedFile(QeltLines(5), kNow, "edited", "", ""));
        }
        m_app.reset();
        for (const char* made : {"link.csv", "qeltprint"}) std::remove(m_dir.File(made).c_str());
        std::remove((WorkDir() + "day.csv").c_str());
        m_host.messages.clear();
    }
}

TEST_F(CommandTest, SaveOfNewDataAsksForANameInTheWorkingFolderThenSavesThereWithoutAsking) {
    StartWithData();
    ASSERT_EQ(View().Record().hasFileName, 0);
    Choose("");
    Command(ID_SAVE_DATA_FILE);
    ASSERT_EQ(m_host.choosers.size(), 1u);
    // This refers into the host's list and holds only until the next chooser is added, so it is
    // checked before another command shows one.
    const FakeUiHost::ChooserRun& run = m_host.choosers[0];
    EXPECT_EQ(run.open, 0);
    EXPECT_EQ(run.initialName, "");
    EXPECT_EQ(run.initialFolder, WorkDir());
    EXPECT_EQ(run.filter, kFilter);
    EXPECT_EQ(run.defaultExt, "csv");
    // Only the save chooser carries OFN_OVERWRITEPROMPT; the open chooser is expected with the
    // other two flags alone.
    EXPECT_EQ(run.flags, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"qelt_data.csv", "qeltprint.ini", "work"}))
        << "a cancelled chooser saves nothing";

    const std::string file = WorkDir() + "day one.csv";
    View().Record().title = "Line 3";
    View().Record().comment2 = "左チャンネル";
    Choose(file);
    Command(ID_SAVE_DATA_FILE);
    // The title is no part of the data file. It reaches the document through the hand-over that
    // goes with the save, which is checked three lines on.
    EXPECT_EQ(ReadBytes(file), SavedFile(QeltLines(5), kNow, "", "左チャンネル", ""));
    EXPECT_EQ(View().Record().fileName, file);
    EXPECT_EQ(View().Record().hasFileName, 1);
    EXPECT_EQ(Doc().Current().title, "Line 3");

    // The next save writes the same file at once; the chooser is not asked again.
    View().Record().comment3 = "再測定";
    Choose("");
    Command(ID_SAVE_DATA_FILE);
    EXPECT_EQ(m_host.choosers.size(), 2u);
    // Only the flag's value 1 names a file; any other asks for a name.
    View().Record().hasFileName = 2;
    // The chooser is still scripted to cancel, so this save asks for the third time and writes
    // nothing; the file keeps the content of the save before.
    Command(ID_SAVE_DATA_FILE);
    EXPECT_EQ(m_host.choosers.size(), 3u);
    EXPECT_EQ(ReadBytes(file), SavedFile(QeltLines(5), kNow, "", "左チャンネル", "再測定"));
    EXPECT_TRUE(m_host.messages.empty());
}

TEST_F(CommandTest, OpenReadsTheChosenFileAndDropsEditsThatWereNotHandedOver) {
    StartWithData();
    const std::string file = m_dir.File("saved.csv");
    ASSERT_EQ(WriteBytes(file, SavedFile(QeltLines(30), "2001-1-1  1:01", "a", "b", "c")), 1);
    View().Record().comment1 = "typed, never saved";
    // The colour stands for what the data file does not hold. It was handed to the document, so it
    // must survive the open, while all three comments are replaced by those of the file.
    View().Record().colors[2] = 0x123456;  // as the settings dialog would have handed over
    Doc().TakeRecord(View().Record());
    View().Record().comment2 = "typed after the hand-over";

    Choose("");
    Command(ID_OPEN_DATA_FILE);
    ASSERT_EQ(m_host.choosers.size(), 1u);
    const FakeUiHost::ChooserRun& run = m_host.choosers[0];
    EXPECT_EQ(run.open, 1);
    EXPECT_EQ(run.initialName, "");
    EXPECT_EQ(run.initialFolder, WorkDir());
    EXPECT_EQ(run.filter, kFilter);
    EXPECT_EQ(run.defaultExt, "csv");
    EXPECT_EQ(run.flags, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    EXPECT_EQ(View().Record().comment2, "typed after the hand-over") << "cancelled: no change";
    EXPECT_EQ(Logged("invalidate"), 0);

    // The comments typed are asked about; いいえ gives them up.
    m_host.messageAnswer = IDNO;
    Choose(file);
    Command(ID_OPEN_DATA_FILE);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].text,
              "注釈が保存されていません。保存しますか？\n「はい」で保存先を選びます。")
        << "new data have no name yet";
    m_host.messages.clear();
    EXPECT_EQ(Doc().IsDataValid(), 1);
    EXPECT_EQ(View().Record().comment1, "a");
    EXPECT_EQ(View().Record().comment2, "b");
    EXPECT_EQ(View().Record().comment3, "c");
    EXPECT_EQ(View().Record().colors[2], 0x123456u);
    EXPECT_EQ(View().Record().fileName, file);
    // The working folder follows the opened file: it was work/ and is now the folder above it,
    // ending in a slash as before.
    EXPECT_EQ(View().Record().workDir, m_dir.Path());
    EXPECT_EQ(Logged("invalidate"), 1);
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_EQ(m_app->m_pMainWnd->GetTitle(), "QELT 印刷");

    // Save goes straight back to the opened file, keeping its date.
    View().Record().comment3 = "checked";
    Command(ID_SAVE_DATA_FILE);
    // The two choosers are the cancelled one and the one that chose the file; the save added none,
    // because the open had already named the file.
    EXPECT_EQ(m_host.choosers.size(), 2u);
    EXPECT_EQ(ReadBytes(file), SavedFile(QeltLines(30), "2001-1-1  1:01", "a", "b", "checked"));
}

TEST_F(CommandTest, OpenMovesTheScaleWithTheNewLevels) {
    struct Row {
        const char* name;
        int peak;
        double bottom;
    };
    // The rows run in this order on one application, so each starts from the scale the row before
    // left. In these numbers the bottom lies 85 below the peak: 55 gives -30, 155 gives 70 and 5
    // gives -80. The peak of -300 would give -385, and the bottom stops at -100.
    const Row rows[] = {
        {"far above", 155, 70.0},
        {"far below", -300, -100.0},
        {"back down", 5, -80.0},
    };
    StartWithData(55);
    ASSERT_EQ(View().ScaleBottom(), -30.0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = m_dir.File(std::string(row.name) + ".csv");
        ASSERT_EQ(WriteBytes(file, CrLf(QeltLines(row.peak))), 1);
        Choose(file);
        Command(ID_OPEN_DATA_FILE);
        EXPECT_EQ(View().ScaleBottom(), row.bottom);
    }
}

TEST_F(CommandTest, FailedOpenShowsTheNoticeWithoutAMessage) {
    StartWithData();
    View().Record().comment1 = "typed";
    Choose(m_dir.File("missing.csv"));
    Command(ID_OPEN_DATA_FILE);
    // The failed open has already given up the old measurement: the document is left without valid
    // data, and the typed comment goes with it when the view takes the document's record.
    EXPECT_EQ(Doc().IsDataValid(), 0);
    EXPECT_EQ(View().Record().comment1, "") << "the view still takes the document's record";
    // Only the view itself tells of the failure here; a dropped file that cannot be imported gets
    // a box instead.
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_EQ(Logged("invalidate"), 1);
}

TEST_F(CommandTest, FailedSaveSaysWhyKeepsTheOldFileAndStillTakesTheNewName) {
    const std::string old = SavedFile(QeltLines(30), "2001-1-1  1:01", "old", "", "");
    struct Row {
        const char* name;
        std::string path;
        std::function<void(const std::string&)> arrange;
        const char* reason;
        bool failsAgain;  // an injected fault strikes once
    };
    const Row rows[] = {
        {"missing folder", m_dir.File("gone/x.csv"), [](const std::string&) {},
         "No such file or directory", true},
        {"read-only file", m_dir.File("kept.csv"),
         [&](const std::string& p) {
             ASSERT_EQ(WriteBytes(p, old), 1);
             // A rename could replace a read-only file, because there only the folder's
             // permissions count. The expected refusal therefore means that the save respects the
             // mode of the file itself.
             ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
         },
         "Permission denied", true},
        {"write fails", m_dir.File("io.csv"),
         [&](const std::string& p) {
             ASSERT_EQ(WriteBytes(p, old), 1);
             // The fault hits the first write after this call. Had it been set before the start,
             // it could have struck some other write than the save's.
             InjectFileFault(FileOp::Write, 1);
         },
         "Input/output error", false},
        {"rename fails", m_dir.File("late.csv"),
         [&](const std::string& p) {
             ASSERT_EQ(WriteBytes(p, old), 1);
             InjectFileFault(FileOp::Rename, 1);
         },
         "Input/output error", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartWithData();
        bool existed = false;
        row.arrange(row.path);
        // Read after the row was arranged, so it holds the old content, or stays empty with
        // existed false where the folder is missing. The failed save must leave just that state:
        // the file unchanged, or still no file.
        const std::string before = ReadBytes(row.path, &existed);
        Choose(row.path);
        Command(ID_SAVE_DATA_FILE_AS);
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(m_host.messages[0].text,
                  "保存できませんでした: " + row.path + " (" + row.reason + ")");
        EXPECT_EQ(m_host.messages[0].caption, "警告！！（ファイル保存）");
        EXPECT_EQ(m_host.messages[0].type, MB_OK | MB_ICONWARNING);
        bool exists = false;
        EXPECT_EQ(ReadBytes(row.path, &exists), before);
        EXPECT_EQ(exists, existed);
        // The new name is taken although the save failed, so a later Save goes to the same place
        // without a chooser.
        EXPECT_EQ(View().Record().fileName, row.path);
        EXPECT_EQ(View().Record().hasFileName, 1);

        // Save tries the same file again without asking for a name.
        Choose("");
        Command(ID_SAVE_DATA_FILE);
        EXPECT_EQ(m_host.choosers.size(), 1u);
        // A missing folder or a read-only file fails again and shows a second box. An injected
        // fault is spent by then, so the second save succeeds and the count stays at 1.
        EXPECT_EQ(m_host.messages.size(), row.failsAgain ? 2u : 1u);
        EXPECT_EQ(ReadBytes(row.path),
                  row.failsAgain ? before : SavedFile(QeltLines(5), kNow, "", "", ""));
        m_app.reset();
        ClearFileFaults();
        m_host.messages.clear();
        m_host.choosers.clear();
    }
}

// A file of the Windows program is saved back in its code page and nothing is said; one whose
// comment that code page cannot hold is saved whole in UTF-8, and the save's box says so.
TEST_F(CommandTest, SaveOfAWindowsFileInUtf8InsteadIsSaidInTheSavesBox) {
    const std::string sjis = HexBytes("83 65 83 58 83 67");  // テスト
    struct Row {
        const char* name;
        const char* comment3;
        std::string saved;
        std::vector<std::string> messages;
    };
    const std::string file = m_dir.File("windows.csv");
    // The file has one encoding throughout. When the check mark of the third comment has no form
    // in code page 932, the first comment, read from code page bytes, is written in UTF-8 as well,
    // so テスト appears in two spellings in the expected files.
    const Row rows[] = {
        {"the code page holds it",
         "確認",
         SavedFile(QeltLines(30), kNow, sjis, "", HexBytes("8a 6d 94 46")),
         {}},
        {"the code page cannot hold it",
         "確認 ✓",
         SavedFile(QeltLines(30), kNow, "テスト", "", "確認 ✓"),
         {"注釈をシフト JIS では正しく保存できないため、UTF-8 で保存しました（Windows "
          "版のプログラムでは文字化けします）: " +
          file}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartWithData();
        ASSERT_EQ(WriteBytes(file, SavedFile(QeltLines(30), kNow, sjis, "", "")), 1);
        Choose(file);
        Command(ID_OPEN_DATA_FILE);
        // The comment is already UTF-8 in the record. Which code page the file came in must
        // therefore be remembered apart from the text, for the save to write that form again.
        ASSERT_EQ(View().Record().comment1, "テスト");
        View().Record().comment3 = row.comment3;
        Command(ID_SAVE_DATA_FILE);
        EXPECT_EQ(ReadBytes(file), row.saved);
        // The texts are gathered into a list, so that one comparison covers both the row that must
        // show no box and the row that must show exactly one.
        std::vector<std::string> texts;
        for (const auto& m : m_host.messages) {
            texts.push_back(m.text);
            EXPECT_EQ(m.caption, "警告！！（ファイル保存）");
            EXPECT_EQ(m.type, 0x30u);
        }
        EXPECT_EQ(texts, row.messages);
        m_app.reset();
        m_host.messages.clear();
        m_host.choosers.clear();
    }
}

// A save onto a FIFO or a device is refused at once, and the box says why in words, not as an
// invalid argument; what stands there stays what it was.
TEST_F(CommandTest, SaveOntoAFifoOrADeviceSaysItIsNoRegularFile) {
    struct Row {
        const char* name;
        std::string path;
        bool makeFifo;
        mode_t kind;
    };
    const Row rows[] = {
        {"a FIFO", m_dir.File("pipe.csv"), true, S_IFIFO},
        {"a device", "/dev/null", false, S_IFCHR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartWithData();
        if (row.makeFifo) {
            // Opening a FIFO for writing waits until somebody reads it. A save that simply opened
            // its target would hang here instead of failing.
            ASSERT_EQ(::mkfifo(row.path.c_str(), 0600), 0);
        }
        Choose(row.path);
        Command(ID_SAVE_DATA_FILE_AS);
        EXPECT_EQ(m_host.messages.size(), 1u);
        m_host.messages.resize(1);
        EXPECT_EQ(m_host.messages[0].text,
                  "保存できませんでした: " + row.path + " (not a regular file)");
        struct stat st;
        // lstat looks at what stands under the name itself. It shows that the save did not put a
        // regular file in the place of the FIFO or the device.
        ASSERT_EQ(::lstat(row.path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, row.kind);
        m_app.reset();
        m_host.messages.clear();
    }
}

TEST_F(CommandTest, AnnotationEditsTheViewsTitleAndCommentsOnlyOnOk) {
    StartWithData();
    View().Record().title = "Run";
    View().Record().comment2 = "before";
    std::string shown;
    // The cancelled run reads an edit before changing it. It proves in one go that the dialog
    // opens with the view's comment and that Cancel drops what was typed.
    Answer(IDCANCEL, [&] {
        shown = m_host.Edit(IDC_COMMENT2);
        m_host.Edit(IDC_COMMENT2) = "dropped";
    });
    Command(ID_ANNOTATION);
    EXPECT_EQ(shown, "before");
    EXPECT_EQ(View().Record().comment2, "before");

    // The second comment is left alone in this run, so it must come back from the dialog as it was
    // shown.
    Answer(IDOK, [&] {
        m_host.Edit(IDC_ANNOTATION_TITLE) = "Line 3";
        m_host.Edit(IDC_COMMENT1) = "左チャンネル";
        m_host.Edit(IDC_COMMENT3) = "third";
    });
    Command(ID_ANNOTATION);
    EXPECT_EQ(View().Record().title, "Line 3");
    EXPECT_EQ(View().Record().comment1, "左チャンネル");
    EXPECT_EQ(View().Record().comment2, "before");
    EXPECT_EQ(View().Record().comment3, "third");
    EXPECT_EQ(Doc().Current().comment1, "") << "the document learns of it at the next hand-over";
    // Cancel repaints here too, hence 2. The settings dialog differs: its Cancel leaves the count
    // at 0.
    EXPECT_EQ(Logged("invalidate"), 2) << "repainted after either end";
}

TEST_F(CommandTest, SettingsOkHandsTheWholeRecordCommentsIncludedToTheDocument) {
    StartWithData();
    Answer(IDOK, [&] { m_host.Edit(IDC_COMMENT1) = "typed"; });
    Command(ID_ANNOTATION);
    m_host.log.clear();

    Answer(IDCANCEL, [&] { m_host.Edit(IDC_FRAME_WIDTH) = "9"; });
    // The button's id and the menu's id open the same dialog. One is used for the Cancel and the
    // other for the OK, so both routes are covered.
    Command(ID_DISPLAY_SETTINGS_BUTTON);
    EXPECT_EQ(View().Record().widths[0], 2);
    EXPECT_EQ(Doc().Current().comment1, "");
    EXPECT_EQ(Logged("invalidate"), 0);

    Answer(IDOK, [&] { m_host.Edit(IDC_FRAME_WIDTH) = "7"; });
    Command(ID_DISPLAY_SETTINGS);
    EXPECT_EQ(View().Record().widths[0], 7);
    EXPECT_EQ(Doc().Current().widths[0], 7);
    // The annotation dialog changed only the view's record. The settings dialog does not deal with
    // comments, yet the comment arrives because the record is handed over whole.
    EXPECT_EQ(Doc().Current().comment1, "typed");
    EXPECT_EQ(Logged("invalidate"), 1);

    // A data import keeps the new width, and the end of the run files it.
    Command(ID_FILE_NEW);
    EXPECT_EQ(View().Record().widths[0], 7);
    // The application writes the settings file when it ends, so it must be gone before the file is
    // read. The comparison covers the heading, the untouched 255 and the new width 7.
    m_app.reset();
    const std::string head = "Qelt Print Data V1.001\r\n255\r\n7\r\n";
    EXPECT_EQ(ReadBytes(m_dir.File("qeltprint.ini")).substr(0, head.size()), head);
}

TEST_F(CommandTest, QuitQueuesTheCloseAndReturns) {
    StartWithData();
    Command(ID_QUIT);
    // The fake desktop only logs the request and does not carry it out, which is why the main
    // window is still there in the next check.
    EXPECT_EQ(Logged("post close"), 1);
    EXPECT_NE(m_app->m_pMainWnd, nullptr) << "the close runs after the command";
}

// The question before the data go: every command that replaces or closes them, with each
// answer. The measurement was opened from a saved file, so はい saves to it without a chooser.
TEST_F(CommandTest, EachCommandThatDropsTypedCommentsAsksFirstAndFollowsTheAnswer) {
    const std::string saved = m_dir.File("saved.csv");
    const std::string other = m_dir.File("other.csv");
    const std::string savedBytes = SavedFile(QeltLines(30), "2001-1-1  1:01", "a", "b", "c");
    ASSERT_EQ(WriteBytes(other, SavedFile(QeltLines(12), "2002-2-2  2:02", "x", "y", "z")), 1);
    // This struct and the one named Answer below hide the fixture's methods of the same names
    // inside this test, hence the calls through this->.
    struct Command {
        const char* name;
        std::function<void()> run;
        std::function<bool()> wentOn;
    };
    const auto closed = [this] { return m_app->m_pMainWnd == nullptr; };
    const auto opened = [this, other] { return View().Record().fileName == other; };
    const Command commands[] = {
        {"close box", [this] { m_app->m_pMainWnd->OnClose(); }, closed},
        {"File exit", [this] { this->Command(ID_APP_EXIT); }, closed},
        {"quit button, once its queued close runs",
         [this] {
             // Quit only queues the close, and the fake host runs no queue. The row makes the
             // close itself, as the message loop would do later.
             this->Command(ID_QUIT);
             m_app->m_pMainWnd->OnClose();
         },
         closed},
        {"data import", [this] { this->Command(ID_FILE_NEW); },
         [this] { return View().Record().fileName.empty(); }},
        {"the view's open",
         [this, other] {
             Choose(other);
             this->Command(ID_OPEN_DATA_FILE);
         },
         opened},
        {"the generic open",
         [this, other] {
             Choose(other);
             this->Command(ID_FILE_OPEN);
         },
         opened},
        {"a drop", [this, other] { m_app->m_pMainWnd->OnDropFiles({other}); }, opened},
    };
    struct Answer {
        const char* name;
        int button;
        bool goesOn;
        bool saves;
    };
    const Answer answers[] = {
        {"はい", IDYES, true, true},
        {"いいえ", IDNO, true, false},
        {"キャンセル", IDCANCEL, false, false},
    };
    // Seven commands with three answers each make 21 runs. Each has its own application, so that
    // no run depends on how the last one ended.
    for (const Command& command : commands)
        for (const Answer& answer : answers) {
            SCOPED_TRACE(std::string(command.name) + ", " + answer.name);
            // はい rewrites this file with the typed comment, so it is restored before each run; the
            // later runs would otherwise open "typed" in place of "b".
            ASSERT_EQ(WriteBytes(saved, savedBytes), 1);
            StartWithData();
            Choose(saved);
            this->Command(ID_OPEN_DATA_FILE);
            // The comment goes in through the annotation dialog, as a user types it, and from then
            // on CommentsUnsaved reports 1.
            this->Answer(IDOK, [&] { m_host.Edit(IDC_COMMENT2) = "typed"; });
            this->Command(ID_ANNOTATION);
            ASSERT_TRUE(m_host.messages.empty());
            EXPECT_EQ(Doc().CommentsUnsaved(), 1);

            m_host.messageAnswer = answer.button;
            command.run();
            ASSERT_EQ(m_host.messages.size(), 1u);
            EXPECT_EQ(
                m_host.messages[0].text,
                "注釈が保存されていません。保存しますか？\n「はい」で次のファイルに保存します:\n" +
                    saved);
            EXPECT_EQ(m_host.messages[0].caption, "QeltPrint");
            EXPECT_EQ(m_host.messages[0].type, MB_YESNOCANCEL | MB_ICONQUESTION)
                << "はい, いいえ, キャンセル; a question";
            // For a close, going on means that the main window is gone; for an open, that the
            // record names the other file; for an import, that the record has no file name.
            EXPECT_EQ(command.wentOn(), answer.goesOn);
            // When はい saves, the file keeps its own date of 2001 and gets only the changed
            // comment. Both other answers leave its bytes alone.
            EXPECT_EQ(ReadBytes(saved),
                      answer.saves ? SavedFile(QeltLines(30), "2001-1-1  1:01", "a", "typed", "c")
                                   : savedBytes);
            // View and Doc may be used only in this branch, since a close that went on has left no
            // main window to reach them through.
            if (!answer.goesOn) {
                EXPECT_EQ(View().Record().comment2, "typed") << "nothing changed";
                EXPECT_EQ(Doc().CommentsUnsaved(), 1);
            }
            m_app.reset();
            m_host.messages.clear();
            m_host.choosers.clear();
            m_host.messageAnswer = 1;
        }
}

TEST_F(CommandTest, NothingIsAskedWhenNoTypedCommentIsUnsaved) {
    struct Row {
        const char* name;
        std::function<void()> arrange;
    };
    const Row rows[] = {
        {"nothing typed", [] {}},
        {"only the title typed, which is a setting",
         [this] {
             Answer(IDOK, [&] { m_host.Edit(IDC_ANNOTATION_TITLE) = "new title"; });
             Command(ID_ANNOTATION);
         }},
        {"typed, then saved",
         [this] {
             Answer(IDOK, [&] { m_host.Edit(IDC_COMMENT1) = "typed"; });
             Command(ID_ANNOTATION);
             Choose(m_dir.File("kept.csv"));
             Command(ID_SAVE_DATA_FILE);
         }},
        {"typed back to what was there",
         [this] {
             // Whether comments are unsaved depends on their text, not on whether they were
             // touched: typing a comment and then emptying it again leaves nothing to ask about.
             Answer(IDOK, [&] { m_host.Edit(IDC_COMMENT1) = "typed"; });
             Command(ID_ANNOTATION);
             Answer(IDOK, [&] { m_host.Edit(IDC_COMMENT1) = ""; });
             Command(ID_ANNOTATION);
         }},
        {"typed, then cancelled in the dialog",
         [this] {
             Answer(IDCANCEL, [&] { m_host.Edit(IDC_COMMENT1) = "typed"; });
             Command(ID_ANNOTATION);
         }},
        {"typed, then imported anew without a question's need",
         [this] {
             Answer(IDOK, [&] { m_host.Edit(IDC_COMMENT1) = "typed"; });
             Command(ID_ANNOTATION);
             // The import does ask here, because the typed comment is unsaved; いいえ gives it up.
             // The row is about what follows, so that box is cleared and no second question may
             // come for the same comment.
             m_host.messageAnswer = IDNO;
             Command(ID_FILE_NEW);
             m_host.messages.clear();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartWithData();
        row.arrange();
        m_host.messages.clear();
        EXPECT_EQ(Doc().CommentsUnsaved(), 0);
        // Both ways of losing the data are tried in turn, first the import and then the close, and
        // neither may show a box.
        Command(ID_FILE_NEW);
        m_app->m_pMainWnd->OnClose();
        EXPECT_TRUE(m_host.messages.empty());
        EXPECT_EQ(m_app->m_pMainWnd, nullptr);
        m_app.reset();
        m_host.messageAnswer = 1;
    }
}

// New data have no name: はい runs the save as the save command does, through its chooser,
// and only a save that succeeded lets the close go on.
TEST_F(CommandTest, YesSavesThroughTheChooserAndAnySaveThatFailsStopsTheClose) {
    struct Row {
        const char* name;
        std::string chosen;  // empty: the chooser is cancelled
        std::function<void()> arrange;
        bool closes;
        const char* box;  // the box the save itself showed, if any
    };
    const std::string target = m_dir.File("named.csv");
    const Row rows[] = {
        {"a name chosen", target, [] {}, true, nullptr},
        {"the chooser cancelled", "", [] {}, false, nullptr},
        {"the QELT output file chosen", DataPath(), [] {}, false,
         "QELT の出力ファイルと同じ名称が指定されています"},
        {"the save fails", target, [] { InjectFileFault(FileOp::Rename, 1); }, false,
         "保存できませんでした: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::unlink(target.c_str());
        StartWithData();
        Answer(IDOK, [&] { m_host.Edit(IDC_COMMENT3) = "typed"; });
        Command(ID_ANNOTATION);
        // The host gives this answer to each box, so it also reaches the guard's box in the row
        // that chooses the QELT output file; the guard refuses all the same.
        m_host.messageAnswer = IDYES;
        Choose(row.chosen);
        // The fault is set last, right before the close. The rename it strikes is then the one of
        // the save that はい starts.
        row.arrange();
        m_app->m_pMainWnd->OnClose();
        ClearFileFaults();
        EXPECT_EQ(m_host.choosers.size(), 1u) << "the save as chooser, for new data";
        EXPECT_EQ(m_app->m_pMainWnd == nullptr, row.closes);
        // The first box is the question itself. A second comes only when the save was refused or
        // failed; a cancelled chooser stops the close without a word.
        ASSERT_EQ(m_host.messages.size(), row.box ? 2u : 1u);
        if (row.box) {
            // rfind with position 0 tests for a prefix, since the box about a failed save goes on
            // with the path and the reason.
            EXPECT_EQ(m_host.messages[1].text.rfind(row.box, 0), 0u) << m_host.messages[1].text;
        }
        bool exists = false;
        const std::string written = ReadBytes(target, &exists);
        // The target exists exactly when the close went on: after a failed rename there must be no
        // half-made file under that name, and the refused row must not create it either.
        EXPECT_EQ(exists, row.closes);
        if (row.closes) {
            EXPECT_EQ(written, SavedFile(QeltLines(5), kNow, "", "", "typed"));
        } else {
            EXPECT_EQ(Doc().CommentsUnsaved(), 1);
        }
        m_app.reset();
        m_host.messages.clear();
        m_host.choosers.clear();
    }
}

// The system ends the run: nobody is asked, and the typed comments go with their measurement to
// a new data file in the state folder, named by the moment, never over a file that is there.
TEST_F(CommandTest, WhereNobodyCanBeAskedTheCommentsGoToARecoveryFile) {
    const std::string state = m_dir.File("state");
    ASSERT_EQ(::setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
    const std::string folder = state + "/qeltprint/";
    const std::string first = folder + "recovery-2003-07-05-090500.csv";
    // The clock stands still, so the second run arrives at the same name. It must step aside to
    // "-2" instead of replacing the first file.
    const std::string second = folder + "recovery-2003-07-05-090500-2.csv";
    for (const char* comment : {"first", "second"}) {
        SCOPED_TRACE(comment);
        StartWithData();
        Answer(IDOK, [&] { m_host.Edit(IDC_COMMENT1) = comment; });
        Command(ID_ANNOTATION);
        // Set after the annotation dialog, which ends as usual; from here on the close has to
        // manage without a question.
        m_host.canAsk = 0;
        testing::internal::CaptureStderr();
        m_app->m_pMainWnd->OnClose();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(m_host.messages.empty());
        EXPECT_EQ(m_app->m_pMainWnd, nullptr) << "the close goes on";
        const std::string path = std::string(comment) == "first" ? first : second;
        EXPECT_NE(said.find(path), std::string::npos) << said;
        EXPECT_EQ(ReadBytes(path), SavedFile(QeltLines(5), kNow, comment, "", ""));
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "the comments are the user's alone";
        m_app.reset();
        m_host.canAsk = 1;
    }
    // Read once more after the second run, which shows that the second run wrote beside the first
    // file and not over it.
    EXPECT_EQ(ReadBytes(first), SavedFile(QeltLines(5), kNow, "first", "", "")) << "kept";
    ::unsetenv("XDG_STATE_HOME");
}

// A dropped file that would not import is named with the reason, and the measurement, its
// record and its graph stay as they were; nothing is asked, since nothing would be replaced.
TEST_F(CommandTest, ADroppedFileThatIsNoMeasurementChangesNothingAndIsNamedInABox) {
    const std::string fifo = m_dir.File("pipe.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> half = QeltLines(9);
    half.resize(100);
    struct Row {
        const char* name;
        std::string path;
        std::string bytes;  // written first unless empty
        const char* reason;
    };
    const Row rows[] = {
        {"a PDF", m_dir.File("page.pdf"), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n",
         "4 行目のデータがないか、空です。"},
        {"a file of 100 data lines", m_dir.File("half.csv"), CrLf(half),
         "101 行目のデータがないか、空です。"},
        {"a missing file", m_dir.File("gone.csv"), "", "ファイルがありません。"},
        {"a folder", m_dir.Path(), "", "フォルダーです。"},
        {"a pipe, which must not hold the program", fifo, "",
         "通常のファイルではありません（パイプや装置など）。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The FIFO's row has no bytes and so is not written to; opening it for writing would wait
        // for a reader.
        if (!row.bytes.empty()) {
            ASSERT_EQ(WriteBytes(row.path, row.bytes), 1);
        }
        StartWithData(17);
        Answer(IDOK, [&] { m_host.Edit(IDC_COMMENT1) = "typed"; });
        Command(ID_ANNOTATION);
        // This must be a copy. A reference to the view's record would change along with it, and
        // the comparison after the drop would hold whatever happened.
        const DisplayRecord before = View().Record();
        const double scale = View().ScaleBottom();
        const std::string line = Doc().GetLine(3);
        m_host.log.clear();

        m_app->m_pMainWnd->OnDropFiles({row.path});
        // Exactly one box also means that nothing was asked about the typed comment: the file is
        // examined before the question, and a file that cannot be imported puts no comment at
        // risk.
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(m_host.messages[0].text,
                  "測定データとして読み込めないファイルです:\n" + row.path + "\n" + row.reason);
        EXPECT_EQ(m_host.messages[0].caption, "警告！！（ファイル読込）");
        EXPECT_EQ(m_host.messages[0].type, MB_OK | MB_ICONWARNING);
        EXPECT_EQ(Doc().IsDataValid(), 1);
        EXPECT_EQ(Doc().GetLine(3), line);
        EXPECT_EQ(View().ScaleBottom(), scale);
        EXPECT_EQ(View().Record().comment1, before.comment1);
        EXPECT_EQ(View().Record().fileName, before.fileName);
        EXPECT_EQ(Logged("invalidate"), 0) << "the graph stays as it was";
        m_app.reset();
        m_host.messages.clear();
    }
}

TEST_F(CommandTest, TheViewsOwnOpenOfAFileThatIsNoMeasurementStillShowsTheNoDataNotice) {
    const std::string fifo = m_dir.File("pipe.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    StartWithData();
    // Unlike a drop, this open does not spare the old measurement: afterwards there are no valid
    // data, and no box says why. The FIFO must not make the program wait here either.
    Choose(fifo);
    Command(ID_OPEN_DATA_FILE);
    EXPECT_EQ(Doc().IsDataValid(), 0);
    EXPECT_TRUE(m_host.messages.empty());
}

// The display went away: nobody can be asked and no window closes; the comments and the
// settings are written at once, and standard error says where.
TEST_F(CommandTest, WithoutADesktopTheSettingsAndTheUnsavedCommentsAreWrittenAndSaidSo) {
    const std::string state = m_dir.File("state");
    ASSERT_EQ(::setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
    StartWithData();
    Answer(IDOK, [&] { m_host.Edit(IDC_COMMENT2) = "typed"; });
    Command(ID_ANNOTATION);
    Answer(IDOK, [&] { m_host.Edit(IDC_FRAME_WIDTH) = "7"; });
    Command(ID_DISPLAY_SETTINGS);
    // The two dialogs before this ran normally and left one change of each kind: a comment, which
    // belongs in the recovery file, and a width, which belongs in the settings file.
    m_host.canAsk = 0;
    testing::internal::CaptureStderr();
    m_app->SaveWithoutDesktop();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string recovery = state + "/qeltprint/recovery-2003-07-05-090500.csv";
    EXPECT_EQ(ReadBytes(recovery), SavedFile(QeltLines(5), kNow, "", "typed", ""));
    const std::string head = "Qelt Print Data V1.001\r\n255\r\n7\r\n";
    // The application is still alive here, so the width in the file comes from SaveWithoutDesktop
    // itself and not from the writing at the application's end.
    EXPECT_EQ(ReadBytes(m_dir.File("qeltprint.ini")).substr(0, head.size()), head);
    EXPECT_NE(said.find(recovery), std::string::npos) << said;
    EXPECT_NE(said.find("the settings were written to " + m_dir.File("qeltprint.ini")),
              std::string::npos)
        << said;
    EXPECT_TRUE(m_host.messages.empty());
    ::unsetenv("XDG_STATE_HOME");
}

}  // namespace

namespace {

// A watched FILE and the settings' data path: the dialog shows the file this run reads, which is
// the one Ctrl+N imports; the settings file gets FILE only when the user changed the path.
TEST_F(CommandTest, TheSettingsShowTheFileThatTheRunReadsAndKeepAWatchedFileOutUnasked) {
    const std::string watched = m_dir.File("unit.csv");
    const std::string other = m_dir.File("other.csv");
    // Longer than the edit lets anyone type, which a FILE on the command line may be.
    const std::string longer = m_dir.File(std::string(60, 'x') + ".csv");
    ASSERT_EQ(WriteBytes(watched, CrLf(QeltLines(8))), 1);
    ASSERT_EQ(WriteBytes(longer, CrLf(QeltLines(8))), 1);
    ASSERT_EQ(WriteBytes(other, CrLf(QeltLines(9))), 1);
    struct Row {
        const char* name;
        std::string source;  // the watched FILE, or empty
        std::string typed;   // empty: the path is left as the dialog shows it
        std::string reads;   // what the next Ctrl+N imports
        std::string kept;    // the data path of the settings file at the end
    };
    // source is what the run watches, reads is what the next import takes, and kept is what the
    // settings file holds at the end. Left as shown, a watched file is read but never kept: the
    // third row imports unit.csv, while the settings still name qelt_data.csv.
    const Row rows[] = {
        {"no FILE, left", "", "", DataPath(), DataPath()},
        {"no FILE, changed", "", other, other, other},
        {"FILE, left", watched, "", watched, DataPath()},
        {"FILE, changed", watched, other, other, other},
        {"FILE, changed to the settings' own", watched, DataPath(), DataPath(), DataPath()},
        {"a long FILE, left", longer, "", longer, DataPath()},
    };
    // Each row ends with the application writing its settings. The fixture's file is put back
    // before the next row, so that a path kept by one row is not the starting path of another.
    const std::string fixtureSettings = ReadBytes(m_dir.File("qeltprint.ini"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(WriteBytes(m_dir.File("qeltprint.ini"), fixtureSettings), 1);
        // The source is held by the class and not by an application, so it can be set before the
        // start. It outlives the application too, and is emptied again at the end of the row.
        CQeltPrintDoc::SetNewDataSource(row.source);
        StartWithData();
        int followed = 0;
        // The listener counts in a variable of this row and stays set until it is replaced, so it
        // has to be removed before the row ends.
        CQeltPrintDoc::SetNewDataPathListener([&followed] { ++followed; });
        std::string shown;
        Answer(IDOK, [&] {
            shown = m_host.Edit(IDC_DATA_PATH);
            if (!row.typed.empty())
                m_host.Edit(IDC_DATA_PATH) = row.typed;
        });
        Command(ID_DISPLAY_SETTINGS);
        EXPECT_EQ(shown, row.source.empty() ? DataPath() : row.source);
        EXPECT_EQ(Doc().NewDataPath(), row.reads);
        // One call is expected where the path read differs from the one shown. Pressing OK on an
        // unchanged path must not announce a new file.
        EXPECT_EQ(followed, row.reads != shown ? 1 : 0) << "told once, only of another file";
        EXPECT_TRUE(m_host.messages.empty()) << "refused: " << m_host.messages[0].text;
        Command(ID_FILE_NEW);
        const int peak = row.reads == other ? 9 : row.reads == DataPath() ? 5 : 8;
        EXPECT_EQ(Doc().GetLine(125), QeltLines(peak)[125]);
        // The next dialog shows what this one left.
        Answer(IDOK, [&] { shown = m_host.Edit(IDC_DATA_PATH); });
        Command(ID_DISPLAY_SETTINGS);
        EXPECT_EQ(shown, row.reads);
        CQeltPrintDoc::SetNewDataPathListener(nullptr);
        m_app.reset();
        // Emptied only after the application has ended, because the settings are written at that
        // moment and must be written while the watched file is still in force.
        CQeltPrintDoc::SetNewDataSource("");
        const std::string settings = ReadBytes(m_dir.File("qeltprint.ini"));
        // The line breaks on both sides make this match a whole line, so a longer path that merely
        // contains the expected one does not pass.
        EXPECT_NE(settings.find("\r\n" + row.kept + "\r\n"), std::string::npos) << settings;
    }
}

}  // namespace

namespace {

// Two ways of ending meet (the display went, then the window's close of a signal): the comments
// written to a recovery file by the first are not written again by the second.
TEST_F(CommandTest, CommentsKeptInARecoveryFileAreNotWrittenAgainByASecondEnd) {
    const std::string state = m_dir.File("state");
    ASSERT_EQ(::setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
    StartWithData();
    Answer(IDOK, [&] { m_host.Edit(IDC_COMMENT1) = "typed"; });
    Command(ID_ANNOTATION);
    m_host.canAsk = 0;
    testing::internal::CaptureStderr();
    // The first end writes the recovery file but leaves the window open and the comment in place.
    // The close that follows meets the same comment and has to know that it is already kept.
    m_app->SaveWithoutDesktop();
    m_app->m_pMainWnd->OnClose();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    const std::string folder = state + "/qeltprint/";
    EXPECT_EQ(ReadBytes(folder + "recovery-2003-07-05-090500.csv"),
              SavedFile(QeltLines(5), kNow, "typed", "", ""));
    // Starts as true because ReadBytes only clears the flag when the file cannot be read. The
    // false checked below can therefore come from nothing but the missing file.
    bool second = true;
    ReadBytes(folder + "recovery-2003-07-05-090500-2.csv", &second);
    EXPECT_FALSE(second) << said;
    EXPECT_EQ(said.find("recovery-2003-07-05-090500-2.csv"), std::string::npos) << said;
    ::unsetenv("XDG_STATE_HOME");
}

}  // namespace

namespace {

// Several files dropped at once, the first no measurement: it is named in its box, and each of
// the others is still opened, in turn, as if dropped alone.
TEST_F(CommandTest, FilesDroppedAfterOneThatIsNoMeasurementAreStillOpenedOneByOne) {
    const std::string first = m_dir.File("first.csv");
    const std::string second = m_dir.File("second.csv");
    ASSERT_EQ(WriteBytes(first, SavedFile(QeltLines(11), "2001-1-1  1:01", "one", "", "")), 1);
    ASSERT_EQ(WriteBytes(second, SavedFile(QeltLines(12), "2002-2-2  2:02", "two", "", "")), 1);
    struct Row {
        const char* name;
        std::string path;
        std::string bytes;  // written first unless empty
    };
    const Row rows[] = {
        {"a PDF", m_dir.File("page.pdf"), "%PDF-1.4\n"},
        {"a missing file", m_dir.File("gone.csv"), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.bytes.empty()) {
            ASSERT_EQ(WriteBytes(row.path, row.bytes), 1);
        }
        StartWithData();
        std::vector<std::string> opened;  // the file the document holds at each initial update
        // Each file that opens replaces the one before, so the final state could show only the
        // last. The trace notes name and peak line at each initial update; it is set after the
        // start, whose own import is thus not counted.
        SetFrameworkTrace([&](const char* step) {
            if (std::string(step) == "initial update")
                opened.push_back(Doc().Current().fileName + " " + Doc().GetLine(125));
        });
        m_app->m_pMainWnd->OnDropFiles({row.path, first, second});
        // The trace refers to variables of this row, so it is taken off before they go out of
        // scope.
        SetFrameworkTrace(nullptr);
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(m_host.messages[0].text.rfind(
                      "測定データとして読み込めないファイルです:\n" + row.path, 0),
                  0u);
        // Both good files must appear, in the order they were dropped, and the bad one must not
        // cause an update of its own.
        EXPECT_EQ(opened, std::vector<std::string>({first + " " + QeltLines(11)[125],
                                                    second + " " + QeltLines(12)[125]}));
        EXPECT_EQ(View().Record().comment1, "two");
        m_app.reset();
        m_host.messages.clear();
    }
}

}  // namespace
