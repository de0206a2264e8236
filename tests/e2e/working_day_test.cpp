// SPDX-License-Identifier: MIT
// A working day with the real program: its own X server, no window manager, and nothing but
// real key presses, as a user at the keyboard makes them. What it did is checked in the files
// it wrote and in the windows it showed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <utility>

#include "e2e/program_folder.h"
#include "e2e/program_windows.h"
#include "e2e/x_session.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Qt's own colour chooser, with or without its Japanese translation.
const char kColourChooser[] = "^(Select Color|色を選択)$";
// The refusal of a field's value, in a box of the program's name.
const char* const kRefusal = kQuestion;
const char kSameAsQeltBox[] = "^警告！！（ファイル名称）$";

// What the program writes as a measurement's date: 2003-7-5, two blanks, 9:05.
std::string DateText(std::time_t when) {
    struct tm t;
    ::localtime_r(&when, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%d-%d-%d  %d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min);
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

class WorkingDay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.Display().empty()) << x.Error();
        const std::string missing =
            MissingTool({"xdotool", "xwininfo", "xmodmap", "import", "pdftotext"});
        ASSERT_EQ(missing, "") << missing << " is missing; scripts/setup-debian.sh installs it";

        // A private copy of the program, so that its settings file beside it is this test's.
        ASSERT_TRUE(CopyProgramInto(folder.Path()));
        const std::string qelt = ExampleMeasurement();
        ASSERT_FALSE(qelt.empty());
        ASSERT_TRUE(WriteBytes(QeltPath(), qelt));
        ASSERT_EQ(::mkdir(folder.File("home").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(folder.File("run").c_str(), 0700), 0);
        m_start = SteadyClock::now();
    }

    void TearDown() override {
        if (HasFailure())
            Report();
        else
            Step(std::string());
        app.Kill();
        std::cout << "[ e2e ] whole day " << Seconds(m_start) << " s" << std::endl;
    }

    std::string ProgramPath() const { return folder.File("qeltprint"); }
    std::string QeltPath() const { return folder.File("qelt_data.csv"); }
    std::string SettingsPath() const { return folder.File("qeltprint.ini"); }
    std::string LogPath() const { return folder.File("qeltprint.log"); }

    // Names the step that follows, for the failure report and the timings.
    void Step(const std::string& name) {
        if (!m_step.empty())
            std::cout << "[ e2e ] " << m_step << ": " << Seconds(m_stepStart) << " s" << std::endl;
        m_step = name;
        m_stepStart = SteadyClock::now();
    }

    // Starts the program as a user does, with its window on this server; the main window.
    std::string Start() {
        const std::vector<std::string> env =
            x.Env({"HOME=" + folder.File("home"), "XDG_CONFIG_HOME=" + folder.File("home/.config"),
                   "XDG_RUNTIME_DIR=" + folder.File("run")});
        if (!app.Start({ProgramPath()}, env, folder.Path(), LogPath())) {
            ADD_FAILURE() << "the program did not start";
            return std::string();
        }
        const std::string window = x.WaitForWindow(kMainWindow);
        EXPECT_FALSE(window.empty()) << "no main window";
        if (!window.empty()) {
            EXPECT_EQ(x.WindowName(window), "QELT 印刷");
        }
        return window;
    }

    // Sends the keys to the main window and waits for the window they open: its id, focused.
    std::string Open(const std::vector<std::string>& keys, const std::string& titleRegex) {
        const std::string main = x.WaitForWindow(kMainWindow);
        if (main.empty() || !x.Focus(main) || !x.Keys(keys)) {
            ADD_FAILURE() << "no keys reached the main window";
            return std::string();
        }
        return FocusWhenShown(titleRegex);
    }

    std::string FocusWhenShown(const std::string& titleRegex) {
        const std::string window = x.WaitForWindow(titleRegex);
        if (window.empty()) {
            ADD_FAILURE() << "no window named " << titleRegex;
            return window;
        }
        EXPECT_TRUE(x.Focus(window)) << titleRegex;
        return window;
    }

    // A file that the program writes in the background of a dialog's end: its bytes once they
    // are there and no longer growing.
    std::string WaitForFile(const std::string& path, const std::string& ending) {
        std::string bytes;
        PollFor(
            [&] {
                bytes = ReadBytes(path);
                return bytes.size() >= ending.size() &&
                       bytes.compare(bytes.size() - ending.size(), ending.size(), ending) == 0;
            },
            Millis(15000));
        return bytes;
    }

    // Prints through the print dialog into a PDF file: the text of the printed page.
    std::string PrintToPdf(const std::string& pdf) {
        if (Open({"alt+f", "p"}, kPrintDialog).empty())
            return std::string();
        // The output file's edit, by its letter in either language.
        EXPECT_TRUE(x.Keys({"alt+f", "ctrl+a"}) && x.Type(pdf) && x.Keys({"Return"}));
        EXPECT_TRUE(x.WaitUntilGone(kPrintDialog));
        const std::string page = WaitForFile(pdf, "%%EOF\n");
        EXPECT_EQ(page.rfind("%PDF-", 0), 0u) << "no PDF at " << pdf;
        const RunResult text =
            RunProgram({"pdftotext", pdf, "-"}, EnvironmentWith({}), Millis(10000));
        EXPECT_EQ(text.exitCode, 0);
        return text.out;
    }

    // Types a full path into the file chooser that has the focus and takes it.
    bool ChoosePath(const std::string& path) {
        return x.Keys({"ctrl+a"}) && x.Type(path) && x.Keys({"Return"});
    }

    // Ends the program from its menu and waits for its end, which must be a clean one.
    void QuitAndWait() {
        const std::string main = x.WaitForWindow(kMainWindow);
        ASSERT_FALSE(main.empty());
        ASSERT_TRUE(x.Focus(main) && x.Keys({"alt+f", "x"}));
        const int status = app.WaitForExit(Millis(15000));
        ASSERT_TRUE(WIFEXITED(status)) << "the program did not end by itself: " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(x.FindWindows(kMainWindow).empty());
    }

    // With QELT_E2E_SHOTS naming a folder, a picture of the screen at this moment goes there,
    // for a person to look at what the day showed.
    void Shot(const std::string& name) {
        const char* dir = ::getenv("QELT_E2E_SHOTS");
        if (!dir || !*dir)
            return;
        char number[16];
        std::snprintf(number, sizeof number, "%02d-", ++m_shots);
        EXPECT_TRUE(x.Screenshot(std::string(dir) + "/" + number + name + ".png")) << name;
    }

    // What went wrong, as the user would have seen it: a screenshot, the windows and what the
    // program printed.
    void Report() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string png =
            ArtifactPath("e2e-" + name + "-" + std::to_string(::getpid()) + ".png");
        std::cout << "[ e2e ] failed at step: " << m_step << "\n"
                  << "[ e2e ] the program " << (app.Running() ? "still runs" : "has ended") << "\n";
        if (x.Screenshot(png))
            std::cout << "[ e2e ] screenshot: " << png << "\n";
        else
            std::cout << "[ e2e ] no screenshot could be taken\n";
        std::cout << "[ e2e ] files:";
        for (const std::string& file : folder.Names()) std::cout << " " << file;
        std::cout << "\n[ e2e ] windows:\n"
                  << x.WindowList() << "[ e2e ] program output:\n"
                  << ReadBytes(LogPath()) << std::endl;
    }

    static double Seconds(SteadyClock::time_point since) {
        return std::chrono::duration<double>(SteadyClock::now() - since).count();
    }

    TempFolder folder;
    XServer x;
    Process app;

private:
    std::string m_step;
    int m_shots = 0;
    SteadyClock::time_point m_start, m_stepStart;
};

TEST_F(WorkingDay, FromTheMeasurementToThePrintAndBack) {
    const std::string qelt = ReadBytes(QeltPath());
    const std::string saved = folder.File("測定記録.csv");
    const std::string copy = folder.File("写し.csv");
    const std::string pdf = folder.File("印刷結果.pdf");
    const std::string title = "試作スピーカー 周波数特性";
    // Kanji and kana, full-width digits and signs, half-width katakana, ASCII.
    const std::string comments[3] = {"第１回 測定 無響室にて", "ｽﾋﾟｰｶｰ ﾕﾆｯﾄ A-2",
                                     "入力 1W／1m、マイク距離 50cm"};

    // Keys for every character of the day before the program reads the keyboard map.
    ASSERT_TRUE(
        x.MapCharacters(title + comments[0] + comments[1] + comments[2] + saved + copy + pdf));

    Step("start on the QELT output file");
    const std::time_t started = std::time(nullptr);
    const std::string main = Start();
    ASSERT_FALSE(main.empty());
    EXPECT_EQ(x.Geometry(main), "430x570+50+20");

    Step("About box from the Help menu");
    ASSERT_FALSE(Open({"alt+h", "a"}, kAboutBox).empty());
    ASSERT_TRUE(x.Keys({"Return"}));
    ASSERT_TRUE(x.WaitUntilGone(kAboutBox));

    Step("after the menu, Ctrl+O, Ctrl+P and Ctrl+S open their dialogs");
    // Nothing is saved yet: the save asks for a name.
    for (const auto& [key, window] : {std::pair<const char*, const char*>{"ctrl+o", kOpenChooser},
                                      {"ctrl+p", kPrintDialog},
                                      {"ctrl+s", kSaveChooser}}) {
        SCOPED_TRACE(key);
        ASSERT_FALSE(Open({key}, window).empty());
        ASSERT_TRUE(x.Keys({"Escape"}));
        ASSERT_TRUE(x.WaitUntilGone(window));
    }

    Step("annotation from the File menu: comments and title typed in Japanese");
    ASSERT_FALSE(Open(kAnnotationItem, kAnnotationDialog).empty());
    // The first comment's edit has the focus; Tab goes on through the comments to the title.
    ASSERT_TRUE(x.Type(comments[0]) && x.Keys({"Tab"}) && x.Type(comments[1]) && x.Keys({"Tab"}) &&
                x.Type(comments[2]) && x.Keys({"Tab", "ctrl+a"}) && x.Type(title));
    Shot("annotation");
    ASSERT_TRUE(x.Keys({"Return"}));
    ASSERT_TRUE(x.WaitUntilGone(kAnnotationDialog));

    Step("save as through the file chooser, the name typed without its suffix");
    ASSERT_FALSE(Open({"alt+f", "a"}, kSaveChooser).empty());
    ASSERT_TRUE(ChoosePath(folder.File("測定記録")));
    ASSERT_TRUE(x.WaitUntilGone(kSaveChooser));
    const std::string written = WaitForFile(saved, comments[2] + "\r\n");
    ASSERT_EQ(written.compare(0, qelt.size(), qelt), 0) << "the 251 lines come first, unchanged";
    const std::string date =
        written.substr(qelt.size(), written.find("\r\n", qelt.size()) - qelt.size());
    // The moment of the import, at start-up.
    EXPECT_TRUE(date == DateText(started) || date == DateText(std::time(nullptr))) << date;
    EXPECT_EQ(written, qelt + date + "\r\n" + comments[0] + "\r\n" + comments[1] + "\r\n" +
                           comments[2] + "\r\n");

    Step("Ctrl+S after the menu saves under that name, unasked");
    ASSERT_EQ(::unlink(saved.c_str()), 0);
    ASSERT_TRUE(x.Focus(main) && x.Keys({"ctrl+s"}));
    EXPECT_EQ(WaitForFile(saved, comments[2] + "\r\n"), written);

    Step("display settings: a width of 21 refused, then 5 and a colour");
    const std::string settings = Open(kSettingsItem, kSettingsDialog);
    ASSERT_FALSE(settings.empty());
    // From the title's edit on to the outer frame's width.
    ASSERT_TRUE(x.Keys({"Tab", "ctrl+a"}) && x.Type("21") && x.Keys({"Return"}));
    ASSERT_FALSE(FocusWhenShown(kRefusal).empty());
    Shot("refusal");
    ASSERT_TRUE(x.Keys({"Return"}));
    ASSERT_TRUE(x.WaitUntilGone(kRefusal));
    EXPECT_FALSE(x.FindWindows(kSettingsDialog).empty()) << "the refusal keeps the dialog open";
    // The focus is back on the refused edit; its colour button comes next.
    ASSERT_TRUE(x.Focus(settings) && x.Keys({"ctrl+a"}) && x.Type("5") && x.Keys({"Tab", "space"}));
    ASSERT_FALSE(FocusWhenShown(kColourChooser).empty());
    ASSERT_TRUE(x.Keys({"alt+h", "ctrl+a"}) && x.Type("#123456"));
    Shot("colour");
    ASSERT_TRUE(x.Keys({"Return"}));
    ASSERT_TRUE(x.WaitUntilGone(kColourChooser));
    // The focus is back on the colour button, where Return would press it again; from the
    // width's edit Return is OK.
    ASSERT_TRUE(x.Focus(settings) && x.Keys({"shift+Tab", "Return"}));
    ASSERT_TRUE(x.WaitUntilGone(kSettingsDialog));

    Step("save as onto the QELT output file: the warning");
    const std::string chooser = Open({"alt+f", "a"}, kSaveChooser);
    ASSERT_FALSE(chooser.empty());
    ASSERT_TRUE(ChoosePath(QeltPath()));
    // The chooser first asks whether to replace the file that is there.
    const std::string replace = x.WaitForWindow(kSaveChooser, Millis(10000), {chooser});
    ASSERT_FALSE(replace.empty());
    ASSERT_TRUE(x.Focus(replace) && x.Keys({"alt+y"}));
    ASSERT_FALSE(FocusWhenShown(kSameAsQeltBox).empty());
    Shot("warning");
    ASSERT_TRUE(x.Keys({"Return"}));
    ASSERT_TRUE(x.WaitUntilGone(kSameAsQeltBox));

    Shot("annotated and set");

    Step("print to a PDF file through the print dialog");
    const std::string page = PrintToPdf(pdf);
    for (const std::string& text : {title, comments[0], comments[1], comments[2]})
        EXPECT_NE(page.find(text), std::string::npos) << text << " not on the page:\n" << page;
    // The print ran after the warning's end, so whatever that might have written is there.
    EXPECT_EQ(ReadBytes(QeltPath()), qelt) << "the warning left the QELT output file alone";
    EXPECT_EQ(ReadBytes(saved), written);

    Step("close from the menu: the settings file holds the day's settings");
    bool found = false;
    EXPECT_EQ(ReadBytes(SettingsPath(), &found), "")
        << "the settings are written when the program ends";
    EXPECT_TRUE(found) << "the empty one the copy of the program came with";
    ASSERT_NO_FATAL_FAILURE(QuitAndWait());
    std::vector<std::string> daySettings = {"Qelt Print Data V1.001"};
    // Colour and width of the outer frame, the grid, the data line and two spare pairs: the
    // colour 0x123456 as 0x00BBGGRR and the new frame width, the defaults for the others.
    for (const char* value : {"5649426", "5", "0", "0", "0", "1", "0", "0", "0", "0"})
        daySettings.push_back(value);
    daySettings.insert(daySettings.end(), {QeltPath(), title, folder.Path()});
    EXPECT_EQ(Lines(ReadBytes(SettingsPath())), daySettings);

    Step("start again and open the saved file");
    // Its date set back to a day long past: a date that comes back after the open can only
    // come from the file.
    const std::string kept = qelt + "2003-7-5  9:05" + written.substr(qelt.size() + date.size());
    ASSERT_TRUE(WriteBytes(saved, kept));
    ASSERT_FALSE(Start().empty());
    ASSERT_FALSE(Open({"alt+f", "o"}, kOpenChooser).empty());
    ASSERT_TRUE(ChoosePath(saved));
    ASSERT_TRUE(x.WaitUntilGone(kOpenChooser));
    Shot("reopened");

    Step("the comments and the date are back: a copy saved under a new name holds them");
    ASSERT_FALSE(Open({"alt+f", "a"}, kSaveChooser).empty());
    ASSERT_TRUE(ChoosePath(copy));
    EXPECT_EQ(WaitForFile(copy, comments[2] + "\r\n"), kept);

    Step("Ctrl+N after the menu imports anew: the next save asks for a name again");
    ASSERT_FALSE(Open({"ctrl+n", "ctrl+s"}, kSaveChooser).empty());
    ASSERT_TRUE(x.Keys({"Escape"}));
    ASSERT_TRUE(x.WaitUntilGone(kSaveChooser));
    ASSERT_NO_FATAL_FAILURE(QuitAndWait());
    EXPECT_EQ(Lines(ReadBytes(SettingsPath())), daySettings);
}

}  // namespace
