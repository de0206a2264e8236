// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "framework/dialog.h"
#include "framework/doc_template.h"
#include "framework/win_app.h"
#include "os/cmdline.h"
#include "support/fake_ui_host.h"

namespace {

// Runs the application framework against a fake UI host and checks the order of its steps by
// comparing strings in a log. The test document, view, frame and application append a string when
// they are built, destroyed or handle a command, and g_log points them at the host's own log, so
// their steps interleave with those the host records. The fixture has to install the resources and
// a command line first, because TestApp::InitInstance parses that line and opens a document
// through template 128. The tests then send command ids through the main frame and compare the
// log, whole or filtered.
std::vector<std::string>* g_log = nullptr;

// Drops the step while g_log is null, which it is outside SetUp and TearDown.
void Log(const std::string& step) {
    if (g_log)
        g_log->push_back(step);
}

// The first four ids are named after the tables that hold them. Three sit both in the
// application's table and in a more specific one, so the logged string tells which handler won.
enum : unsigned { kViewAndApp = 1001, kDocAndApp = 1002, kFrameAndApp = 1003, kAppOnly = 1004 };
// kUnhandled is in none of the tables defined here; kDocDisables is only in the document's, with
// an update handler that disables it.
enum : unsigned { kUnhandled = 1005, kDocDisables = 1006 };

class TestDoc : public CDocument {
public:
    TestDoc() { Log("doc constructed"); }
    ~TestDoc() override { Log("doc destroyed"); }
    // Logs before calling the base, so the title in the string is the one already set when the
    // framework makes this call.
    int OnNewDocument() override {
        Log("doc new " + GetTitle());
        return CDocument::OnNewDocument();
    }

protected:
    const CmdTable* GetCommandTable() const override {
        static const CmdEntry entries[] = {
            {kDocAndApp, [](CCmdTarget&) { Log("doc runs"); }, nullptr},
            {kDocDisables, [](CCmdTarget&) {}, [](CCmdTarget&, CCmdUI& ui) { ui.Enable(0); }},
        };
        // The 2 is the length of entries, counted by hand: change it with the list. The table is
        // static because the caller gets a pointer to it. The last field names a base table, here
        // none.
        static const CmdTable table = {entries, 2, nullptr};
        return &table;
    }
};

class TestView : public CView {
public:
    TestView() { Log("view constructed"); }
    ~TestView() override { Log("view destroyed"); }
    // One drawing method serves screen and paper; only the flag kept by OnBeginPrinting and
    // OnEndPrinting tells the two apart in the log.
    void OnDraw(CDC*) override { Log(printing ? "draw printing" : "draw screen"); }
    void OnInitialUpdate() override { Log("initial update"); }
    // "prepare" is logged before the base helper runs, so it comes ahead of "print dialog" or
    // "prepare direct". The helper's result is passed on unchanged, since a cancelled dialog has
    // to stop the job here.
    int OnPreparePrinting(CPrintInfo* info) override {
        Log("prepare");
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override {
        printing = 1;
        Log("begin printing");
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override {
        printing = 0;
        Log("end printing");
    }
    // 1 from OnBeginPrinting until OnEndPrinting, for a print job and for an open preview alike.
    // It is public so that tests can check that each begin got its end.
    int printing = 0;

protected:
    const CmdTable* GetCommandTable() const override {
        static const CmdEntry entries[] = {
            {kViewAndApp, [](CCmdTarget&) { Log("view runs"); }, nullptr},
        };
        // Chaining to the base table keeps the commands CView handles itself reachable from this
        // view.
        static const CmdTable table = {entries, 1, CView::GetCommandTable()};
        return &table;
    }
};

class TestFrame : public CFrameWnd {
public:
    TestFrame() { Log("frame constructed"); }
    ~TestFrame() override { Log("frame destroyed"); }

protected:
    const CmdTable* GetCommandTable() const override {
        static const CmdEntry entries[] = {
            {kFrameAndApp, [](CCmdTarget&) { Log("frame runs"); }, nullptr},
        };
        static const CmdTable table = {entries, 1, CFrameWnd::GetCommandTable()};
        return &table;
    }
};

// The fields are split by newlines. The tests see the first as the window title, the second as a
// new document's title, and the fourth and fifth as the file filter.
const StringResource kStrings[] = {
    {128, "Test Title\nUntitled\nT\nData (*.csv)\n.csv\nT.Doc\nData"}};
const unsigned kButtons[] = {kViewAndApp, 0, kAppOnly};
// An XPM image 32 pixels wide and 2 high, with one colour and one character per pixel, so each row
// string needs exactly 32 characters.
const char* const kStrip[] = {"32 2 1 1", ". c None", "................................",
                              "................................"};
// Cells of 16 by 2 cut the 32-pixel strip into two images, matching the two nonzero ids; the count
// of 3 includes the 0 entry.
const ToolbarResource kToolbars[] = {{128, kStrip, 16, 2, kButtons, 3}};
const DialogTemplate kDialog = {7, "Box", "Sans", 9, 100, 50, nullptr, 0};
const DialogTemplate* const kDialogs[] = {&kDialog};
// Position decides the kind of resource: strings are third, toolbars fifth and dialogs sixth.
// Kinds that are not used stay as null with a count of 0.
const ResourceSet kResources = {
    {nullptr, 0}, {nullptr, 0}, {kStrings, 1}, {nullptr, 0}, {kToolbars, 1}, {kDialogs, 1},
};

class TestApp : public CWinApp {
public:
    // The template must be added before the shell command is processed, because that command makes
    // its document through it. The result is passed on, so a frame that cannot be made fails the
    // start.
    int InitInstance() override {
        auto* t = new CSingleDocTemplate(128, &CSingleDocTemplate::Create<TestDoc, CDocument>,
                                         &CSingleDocTemplate::Create<TestFrame, CFrameWnd>,
                                         &CSingleDocTemplate::Create<TestView, CView>);
        AddDocTemplate(t);
        CCommandLineInfo info;
        ParseCommandLine(info);
        return ProcessShellCommand(info);
    }

protected:
    const CmdTable* GetCommandTable() const override {
        static const CmdEntry entries[] = {
            {kViewAndApp, [](CCmdTarget&) { Log("app runs"); }, nullptr},
            {kDocAndApp, [](CCmdTarget&) { Log("app runs"); }, nullptr},
            {kFrameAndApp, [](CCmdTarget&) { Log("app runs"); }, nullptr},
            {kAppOnly, [](CCmdTarget&) { Log("app runs"); }, nullptr},
            {ID_FILE_NEW, [](CCmdTarget& t) { static_cast<CWinApp&>(t).OnFileNew(); }, nullptr},
            {ID_FILE_OPEN, [](CCmdTarget& t) { static_cast<CWinApp&>(t).OnFileOpen(); }, nullptr},
        };
        static const CmdTable table = {entries, 6, CWinApp::GetCommandTable()};
        return &table;
    }
};

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = &host.log;
        SetResources(&kResources);
        SetProcessCommandLine("\"/tmp/qelt-test/qeltprint\"");
    }
    // The host and its log are destroyed after this call, so the pointer is cleared while the log
    // still exists.
    void TearDown() override { g_log = nullptr; }

    // Steps logged from the first one equal to from on, keeping only those in keep.
    std::vector<std::string> Steps(const std::vector<std::string>& keep) const {
        // Whole strings are compared, and log order and repeats are kept. The order of keep has no
        // effect; it only selects.
        std::vector<std::string> out;
        for (const std::string& s : host.log)
            if (std::find(keep.begin(), keep.end(), s) != keep.end())
                out.push_back(s);
        return out;
    }

    FakeUiHost host;
};

TEST_F(FrameworkTest, StartUpMakesDocumentFrameViewThenNewDocumentThenShows) {
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    // The window gets its title before the view exists, and the document is initialised only once
    // all three objects are there. The window is shown last, after the view's initial update.
    EXPECT_EQ(Steps({"doc constructed", "frame constructed", "view constructed", "title Test Title",
                     "doc new Untitled", "initial update", "show window 1"}),
              (std::vector<std::string>{"doc constructed", "frame constructed", "title Test Title",
                                        "view constructed", "doc new Untitled", "initial update",
                                        "show window 1"}));
    ASSERT_NE(app.m_pMainWnd, nullptr);
    CDocument* doc = app.GetFirstDocTemplate()->GetDocument();
    EXPECT_EQ(doc->GetTitle(), "Untitled");

    // The new-document command reuses the one document, frame and view.
    host.log.clear();
    // Changing the title first makes "doc new Untitled" prove that the command resets it before
    // OnNewDocument runs.
    doc->SetTitle("changed");
    app.m_pMainWnd->OnCmdMsg(ID_FILE_NEW, CCmdTarget::kCommand, nullptr);
    EXPECT_EQ(Steps({"doc constructed", "frame constructed", "view constructed", "doc new Untitled",
                     "initial update"}),
              (std::vector<std::string>{"doc new Untitled", "initial update"}));
    EXPECT_EQ(app.GetFirstDocTemplate()->GetDocument(), doc);
}

TEST_F(FrameworkTest, CommandsGoViewDocumentFrameApplicationFirstHandlerWins) {
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    CFrameWnd& frame = *app.m_pMainWnd;
    struct Row {
        unsigned id;
        const char* ran;
        int enabled;
    };
    const Row rows[] = {
        {kViewAndApp, "view runs", 1}, {kDocAndApp, "doc runs", 1}, {kFrameAndApp, "frame runs", 1},
        {kAppOnly, "app runs", 1},     {kUnhandled, nullptr, 0},    {kDocDisables, nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        host.log.clear();
        frame.OnCmdMsg(row.id, CCmdTarget::kCommand, nullptr);
        if (row.ran) {
            // The whole log is compared, not a filtered one, so a second handler running after the
            // first would fail the row.
            EXPECT_EQ(host.log, std::vector<std::string>{row.ran});
        } else {
            EXPECT_TRUE(host.log.empty());
        }
        // The update handler writes its answer into this object, so each row needs a new one. An
        // id without a handler ends up disabled, as kUnhandled shows.
        CCmdUI ui(row.id);
        UpdateCommandUI(frame, ui);
        EXPECT_EQ(ui.m_enabled, row.enabled);
    }
}

TEST_F(FrameworkTest, ToolbarItemHidesAndShowsTheBarWithItsCheckMark) {
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    CFrameWnd& frame = *app.m_pMainWnd;
    CCmdUI before(ID_VIEW_TOOLBAR);
    UpdateCommandUI(frame, before);
    EXPECT_EQ(before.m_enabled, 0) << "no bar, nothing to toggle";

    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(&frame, 0, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, AFX_IDW_TOOLBAR));
    ASSERT_TRUE(bar.LoadToolBar(128));
    EXPECT_FALSE(bar.LoadToolBar(999));
    // The bar is created with WS_VISIBLE, so the first command hides it, the second shows it and
    // the third hides it again.
    for (int expected : {0, 1, 0}) {
        frame.OnCmdMsg(ID_VIEW_TOOLBAR, CCmdTarget::kCommand, nullptr);
        CCmdUI ui(ID_VIEW_TOOLBAR);
        UpdateCommandUI(frame, ui);
        EXPECT_EQ(ui.m_enabled, 1);
        EXPECT_EQ(ui.m_checked, expected);
        EXPECT_EQ(bar.IsVisible(), expected);
    }
}

TEST_F(FrameworkTest, PrintJobRunsThePreparationBeginPagesEndInOrder) {
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    // "draw screen" is kept although no row expects it, so a page drawn outside the begin and end
    // pair would show up.
    const std::vector<std::string> keep = {
        "prepare", "print dialog",  "prepare direct", "start doc", "begin printing",
        "page 1",  "draw printing", "draw screen",    "end doc",   "end printing"};
    struct Row {
        const char* name;
        unsigned id;
        bool dialogAccepts;
        bool deviceOpens;
        std::vector<std::string> steps;
    };
    // The direct row sets dialogAccepts to false to prove that no dialog is asked. When the device
    // fails, "start doc" is the last step: printing never began, so no end may follow.
    const Row rows[] = {
        {"print",
         ID_FILE_PRINT,
         true,
         true,
         {"prepare", "print dialog", "start doc", "begin printing", "page 1", "draw printing",
          "end doc", "end printing"}},
        {"direct",
         ID_FILE_PRINT_DIRECT,
         false,
         true,
         {"prepare", "prepare direct", "start doc", "begin printing", "page 1", "draw printing",
          "end doc", "end printing"}},
        {"dialog cancelled", ID_FILE_PRINT, false, true, {"prepare", "print dialog"}},
        {"device fails",
         ID_FILE_PRINT_DIRECT,
         true,
         false,
         {"prepare", "prepare direct", "start doc"}},
    };
    auto* view = static_cast<TestView*>(app.m_pMainWnd->GetActiveView());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.log.clear();
        host.printDialogAccepts = row.dialogAccepts;
        host.printDeviceOpens = row.deviceOpens;
        app.m_pMainWnd->OnCmdMsg(row.id, CCmdTarget::kCommand, nullptr);
        EXPECT_EQ(Steps(keep), row.steps);
        EXPECT_EQ(view->printing, 0);
    }
    EXPECT_EQ(host.lastPrintDocName, "Untitled");
}

TEST_F(FrameworkTest, PreviewHoldsThePrintingStateUntilItEnds) {
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    auto* view = static_cast<TestView*>(app.m_pMainWnd->GetActiveView());
    // Opening the preview runs OnBeginPrinting, and the matching OnEndPrinting waits for
    // EndPrintPreview.
    app.m_pMainWnd->OnCmdMsg(ID_FILE_PRINT_PREVIEW, CCmdTarget::kCommand, nullptr);
    EXPECT_EQ(view->printing, 1);
    EXPECT_EQ(view->IsInPrintPreview(), 1);
    // No print job may run under the open preview: its end would clear the preview's state.
    host.log.clear();
    app.m_pMainWnd->OnCmdMsg(ID_FILE_PRINT_DIRECT, CCmdTarget::kCommand, nullptr);
    EXPECT_TRUE(Steps({"start doc"}).empty());
    EXPECT_EQ(view->printing, 1);
    view->EndPrintPreview();
    EXPECT_EQ(view->printing, 0);
    EXPECT_EQ(view->IsInPrintPreview(), 0);
}

TEST_F(FrameworkTest, CloseDestroysFrameAndViewBeforeTheDocumentAndEndsTheLoop) {
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    host.log.clear();
    // This command destroys the frame it is sent through, so a reference to the frame must not be
    // used afterwards; the checks read the application's pointer again.
    app.m_pMainWnd->OnCmdMsg(ID_APP_EXIT, CCmdTarget::kCommand, nullptr);
    EXPECT_EQ(Steps({"hide", "view destroyed", "frame destroyed", "doc destroyed", "quit loop"}),
              (std::vector<std::string>{"hide", "view destroyed", "frame destroyed",
                                        "doc destroyed", "quit loop"}));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(FrameworkTest, FailedWindowLeavesNoDocumentAndFailsTheStart) {
    // Has to be set before InitInstance, which makes the frame. The document is built first, so it
    // must be destroyed again when the frame fails.
    host.framesCanBeMade = false;
    TestApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.GetFirstDocTemplate()->GetDocument(), nullptr);
    EXPECT_EQ(Steps({"doc constructed", "doc destroyed"}),
              (std::vector<std::string>{"doc constructed", "doc destroyed"}));
    // rfind with position 0 matches only at the start, so this counts the entries that begin with
    // "failure": exactly one is wanted.
    EXPECT_EQ(std::count_if(host.log.begin(), host.log.end(),
                            [](const std::string& s) { return s.rfind("failure", 0) == 0; }),
              1);
}

TEST_F(FrameworkTest, CommandLineChoosesNewOpenOrPrint) {
    struct Row {
        const char* args;
        int command;
        const char* file;
    };
    const Row rows[] = {
        {"", CCommandLineInfo::FileNew, ""},
        {" -D", CCommandLineInfo::FileNew, ""},
        {" -d", CCommandLineInfo::FileNew, ""},
        {" /tmp/a.csv", CCommandLineInfo::FileOpen, "/tmp/a.csv"},
        {" \"/tmp/a b.csv\" -D", CCommandLineInfo::FileOpen, "/tmp/a b.csv"},
        {" -D \"/tmp/a b.csv\"", CCommandLineInfo::FileOpen, "/tmp/a b.csv"},
        {" --print", CCommandLineInfo::FilePrint, ""},
        {" --print /tmp/a.csv", CCommandLineInfo::FilePrint, "/tmp/a.csv"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        // The quoted program path contains a space, so the parser must skip it as one word. The
        // arguments are appended directly, which is why each nonempty one begins with a space.
        SetProcessCommandLine(std::string("\"/tmp/qelt test/qeltprint\"") + row.args);
        TestApp app;
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, row.command);
        EXPECT_EQ(info.m_strFileName, row.file);
    }
}

TEST_F(FrameworkTest, GenericOpenOffersTheTemplateFilterAndOpensTheChosenFile) {
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    host.chooserAnswers = false;
    app.m_pMainWnd->OnCmdMsg(ID_FILE_OPEN, CCmdTarget::kCommand, nullptr);
    // Built from the template's string: "Data (*.csv)", then "*" put before ".csv", then the entry
    // for all files and a closing "||". The filter is offered even though the chooser is then
    // cancelled.
    EXPECT_EQ(host.lastChooserFilter, "Data (*.csv)|*.csv|All File(*.*)|*.*||");
    EXPECT_EQ(app.GetFirstDocTemplate()->GetDocument()->GetPathName(), "");

    host.chooserAnswers = true;
    host.chosenFile = "/tmp/some/file.csv";
    host.log.clear();
    app.m_pMainWnd->OnCmdMsg(ID_FILE_OPEN, CCmdTarget::kCommand, nullptr);
    CDocument* doc = app.GetFirstDocTemplate()->GetDocument();
    EXPECT_EQ(doc->GetPathName(), "/tmp/some/file.csv");
    EXPECT_EQ(doc->GetTitle(), "file.csv");
    // No "doc constructed" appears, because opening a file reuses the existing document and only
    // updates its view again.
    EXPECT_EQ(Steps({"doc constructed", "initial update"}),
              std::vector<std::string>{"initial update"});
}

TEST_F(FrameworkTest, MainFrameStylesFollowTheLaunchSwitch) {
    struct Row {
        const char* args;
        std::uint32_t style;
        std::uint32_t exStyleBits;
    };
    const Row rows[] = {
        {"", WS_OVERLAPPEDWINDOW, 0},
        {" -D", WS_CAPTION | WS_THICKFRAME, WS_EX_TOOLWINDOW},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        SetProcessCommandLine(std::string("\"/tmp/q/qeltprint\"") + row.args);
        CMainFrame frame;
        CREATESTRUCT cs;
        cs.dwExStyle = 0x4;  // bits already there stay
        ASSERT_TRUE(frame.PreCreateWindow(cs));
        // The style is compared whole, but the extended style only bit by bit, since bits set
        // beforehand must survive.
        EXPECT_EQ(cs.style, row.style);
        EXPECT_EQ(cs.dwExStyle & WS_EX_TOOLWINDOW, row.exStyleBits);
        EXPECT_EQ(cs.dwExStyle & 0x4u, 0x4u);
    }
}

TEST_F(FrameworkTest, DialogUnitsScaleByQuarterWidthAndEighthHeight) {
    struct Row {
        int units, charWidth, charHeight, x, y;
    };
    // Results are cut, not rounded: 189 * 6 / 4 and 189 * 12 / 8 are both 283.5 and give 283, and
    // 1 * 7 / 8 gives 0.
    const Row rows[] = {
        {189, 6, 12, 283, 283}, {55, 7, 15, 96, 103}, {0, 6, 12, 0, 0}, {1, 3, 7, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.units);
        EXPECT_EQ(DialogUnitsX(r.units, r.charWidth), r.x);
        EXPECT_EQ(DialogUnitsY(r.units, r.charHeight), r.y);
    }
    CDialog box(7);
    EXPECT_EQ(box.DoModal(), 1);
    // kDialogs holds only dialog 7, so 8 has no template and DoModal reports -1.
    CDialog missing(8);
    EXPECT_EQ(missing.DoModal(), -1);
}

}  // namespace
