// SPDX-License-Identifier: MIT
#include "app/reference_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "app/qelt_print_app.h"
#include "app/resource_ids.h"
#include "dialogs/dialog_ids.h"
#include "document/qelt_print_doc.h"
#include "framework/frame_wnd.h"
#include "os/cmdline.h"
#include "os/file.h"
#include "support/fake_ui_host.h"
#include "support/temp_folder.h"
#include "view/qelt_print_view.h"

namespace {

// 251 lines from 1000 Hz in steps of 40 Hz at level dB, the first `lines` of them.
std::string Sweep(int level, int lines = 251) {
    std::string out;
    for (int k = 0; k < lines; ++k)
        out += std::to_string(1000 + 40 * k) + "," + std::to_string(level) + "\r\n";
    return out;
}

// The application on a desktop without windows, its settings file (the defaults written out)
// and its QELT output file in a private folder; the menu's commands go the main window's route.
class ReferenceCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        SetProcessCommandLine("\"" + m_dir.File("qeltprint") + "\"");
        std::string settings = "Qelt Print Data V1.001\r\n";
        for (int i = 0; i < 10; ++i) settings += "0\r\n";
        settings += m_dir.File("qelt_data.csv") + "\r\nRun\r\n" + m_dir.Path() + "\r\n";
        m_settings = settings;
        ASSERT_EQ(WriteBytes(Ini(), settings), 1);
        ASSERT_EQ(WriteBytes(m_dir.File("qelt_data.csv"), Sweep(-25)), 1);
        ASSERT_EQ(WriteBytes(m_dir.File("golden.csv"), Sweep(-20)), 1);
    }
    void TearDown() override {
        m_app.reset();
        SetRunReference(nullptr);
        SetProcessCommandLine(std::string());
    }
    void Start() {
        m_app = std::make_unique<CQeltPrintApp>();
        ASSERT_TRUE(m_app->InitInstance());
    }
    void Command(unsigned id) { m_app->m_pMainWnd->OnCmdMsg(id, CCmdTarget::kCommand, nullptr); }
    int Enabled(unsigned id) {
        CCmdUI ui(id);
        UpdateCommandUI(*m_app->m_pMainWnd, ui);
        return ui.m_enabled;
    }
    // The chooser returns path, and the band's dialog ends with button after its edit holds
    // tolerance.
    void ChooseReference(const std::string& path, const std::string& tolerance,
                         unsigned button = IDOK) {
        m_host.chooserAnswers = 1;
        m_host.chosenFile = path;
        m_host.onModal = [this, tolerance, button](CDialog&) {
            m_host.Edit(IDC_TOLERANCE) = tolerance;
            m_host.Press(button);
            return -1;
        };
        Command(ID_CHOOSE_REFERENCE);
    }
    CQeltPrintView& View() {
        return *static_cast<CQeltPrintView*>(m_app->m_pMainWnd->GetActiveView());
    }
    CQeltPrintDoc& Doc() { return *View().GetDocument(); }
    std::string Ini() const { return m_dir.File("qeltprint.ini"); }
    std::string Kept() const { return m_dir.File("qeltprint.reference"); }
    bool Exists(const std::string& path) const {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }

    TempFolder m_dir;
    std::string m_settings;
    FakeUiHost m_host;
    std::unique_ptr<CQeltPrintApp> m_app;
};

TEST_F(ReferenceCommandTest, TheChosenReferenceIsDrawnKeptAndComesBackAtTheNextRun) {
    Start();
    EXPECT_EQ(Enabled(ID_CLEAR_REFERENCE), 0);
    ChooseReference(m_dir.File("golden.csv"), "2,4");
    ASSERT_NE(Doc().GetReference(), nullptr);
    EXPECT_EQ(Doc().GetReference()->path, m_dir.File("golden.csv"));
    EXPECT_EQ(View().VerdictLine(), "判定 不合格  No. 1  1,000 Hz  -5.0 dB");
    EXPECT_EQ(View().ReferenceLine(), "基準 golden.csv  許容 +2.0 / -4.0 dB");
    EXPECT_EQ(Enabled(ID_CLEAR_REFERENCE), 1);
    EXPECT_EQ(ReadBytes(Kept()), m_dir.File("golden.csv") + "\n2,4\n");
    EXPECT_TRUE(m_host.messages.empty());
    m_app.reset();
    // The settings file is the settings' alone.
    EXPECT_EQ(ReadBytes(Ini()), m_settings);

    // The next window run starts with it.
    SetRunReference(nullptr);
    TakeKeptRunReference();
    Start();
    ASSERT_NE(Doc().GetReference(), nullptr);
    EXPECT_EQ(View().ReferenceLine(), "基準 golden.csv  許容 +2.0 / -4.0 dB");

    // Cleared, it is gone from this run and the next.
    Command(ID_CLEAR_REFERENCE);
    EXPECT_EQ(Doc().GetReference(), nullptr);
    EXPECT_EQ(View().ReferenceLine(), "");
    EXPECT_FALSE(Exists(Kept()));
    EXPECT_EQ(Enabled(ID_CLEAR_REFERENCE), 0);
    m_app.reset();
    SetRunReference(nullptr);
    TakeKeptRunReference();
    Start();
    EXPECT_EQ(Doc().GetReference(), nullptr);
    EXPECT_EQ(ReadBytes(Ini()), m_settings);
}

TEST_F(ReferenceCommandTest, AReferenceThatDoesNotImportIsRefusedWithTheImportsReason) {
    ASSERT_EQ(WriteBytes(m_dir.File("short.csv"), Sweep(-20, 100)), 1);
    Start();
    ChooseReference(m_dir.File("golden.csv"), "3");
    ASSERT_NE(Doc().GetReference(), nullptr);
    const struct {
        const char* name;
        std::string file, tolerance;
        unsigned button;
        std::string message;  // empty: none
    } cases[] = {
        {"short file", m_dir.File("short.csv"), "3", IDOK,
         "基準にできません: " + m_dir.File("short.csv") + ": data line 101 is missing or empty"},
        {"missing file", m_dir.File("none.csv"), "3", IDOK,
         "基準にできません: " + m_dir.File("none.csv") + ": no such file"},
        {"band cancelled", m_dir.File("short.csv"), "3", IDCANCEL, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.messages.clear();
        ChooseReference(c.file, c.tolerance, c.button);
        // The reference before stays, drawn and kept.
        ASSERT_NE(Doc().GetReference(), nullptr);
        EXPECT_EQ(Doc().GetReference()->path, m_dir.File("golden.csv"));
        EXPECT_EQ(ReadBytes(Kept()), m_dir.File("golden.csv") + "\n3,3\n");
        if (c.message.empty()) {
            EXPECT_TRUE(m_host.messages.empty());
        } else {
            ASSERT_EQ(m_host.messages.size(), 1u);
            EXPECT_EQ(m_host.messages[0].text, c.message);
        }
    }
}

TEST_F(ReferenceCommandTest, TheBandIsReadAsTheCommandLineReadsIt) {
    Start();
    // A band that is no band is refused in the dialog, which stays open: the test's dialog then
    // ends with cancel, and nothing changes.
    m_host.chooserAnswers = 1;
    m_host.chosenFile = m_dir.File("golden.csv");
    m_host.onModal = [this](CDialog&) {
        m_host.Edit(IDC_TOLERANCE) = "2;4";
        m_host.Press(IDOK);
        m_host.Press(IDCANCEL);
        return -1;
    };
    Command(ID_CHOOSE_REFERENCE);
    EXPECT_EQ(Doc().GetReference(), nullptr);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_NE(m_host.messages[0].text.find("3 や 2,4 のように"), std::string::npos)
        << m_host.messages[0].text;
    EXPECT_FALSE(Exists(Kept()));
}

}  // namespace
