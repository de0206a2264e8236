// SPDX-License-Identifier: MIT
#include "framework/win_app.h"

#include <iterator>

#include "framework/doc_template.h"
#include "framework/frame_wnd.h"
#include "framework/resources.h"
#include "framework/ui.h"
#include "os/cmdline.h"

namespace {

// Runs an application from start-up to exit code and keeps the pointer through which AfxGetApp
// finds it. RunApplication drives InitInstance, the message loop, the closing of documents and
// ExitInstance. The command line goes through ParseCommandLine into a CCommandLineInfo, which
// ProcessShellCommand then carries out. Documents open through the first template added, so one
// must be registered before a file can be opened here.
CWinApp* g_app = nullptr;

const CmdEntry kAppCommands[] = {
    {ID_APP_EXIT, [](CCmdTarget& t) { static_cast<CWinApp&>(t).OnAppExit(); }, nullptr},
};

const CmdTable kAppTable = {kAppCommands, std::size(kAppCommands), nullptr};

// The filter of the generic open: the template's description and extension, then all files.
std::string OpenFilter(const CSingleDocTemplate& t) {
    std::string filter;
    const std::string description = t.GetDocString(3);
    const std::string ext = t.GetDocString(4);
    // Both parts are needed for an entry: "Text" and ".txt" give "Text|*.txt|All File(*.*)|*.*||"
    // in the end.
    if (!description.empty() && !ext.empty())
        filter += description + "|*" + ext + "|";
    filter += "All File(*.*)|*.*||";
    return filter;
}

}  // namespace

CWinApp* AfxGetApp() {
    return g_app;
}

CFrameWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

CWinApp::CWinApp() : m_previous(g_app) {
    g_app = this;
}

CWinApp::~CWinApp() {
    // Templates go first, while AfxGetApp can still return this object to code that runs as they
    // are destroyed.
    m_templates.clear();
    if (g_app == this)
        g_app = m_previous;
}

const CmdTable* CWinApp::GetCommandTable() const {
    return &kAppTable;
}

int CWinApp::Run() {
    UiHost* host = GetUiHost();
    // A main window closed already (during start-up) leaves nothing to wait for.
    return host && m_pMainWnd ? host->RunMessageLoop() : 0;
}

int CWinApp::ExitInstance() {
    m_templates.clear();
    return 0;
}

int CWinApp::RunApplication() {
    if (!InitInstance()) {
        CloseAllDocuments();
        ExitInstance();
        return 1;
    }
    const int code = Run();
    // Must come before ExitInstance, which destroys the templates that CloseAllDocuments walks.
    CloseAllDocuments();
    const int exitCode = ExitInstance();
    // A non-zero loop code wins: 0 and 3 give 3, but 2 and 3 give 2.
    return code ? code : exitCode;
}

void CWinApp::AddDocTemplate(CSingleDocTemplate* pTemplate) {
    // The unique_ptr takes ownership, so the caller must not delete the template.
    m_templates.emplace_back(pTemplate);
}

CSingleDocTemplate* CWinApp::GetFirstDocTemplate() const {
    return m_templates.empty() ? nullptr : m_templates.front().get();
}

void CCommandLineInfo::ParseParam(const std::string& param, int flag, int) {
    if (flag) {
        // ParseCommandLine has cut one dash, so "--print" arrives here as "-print".
        if (param == "p" || param == "P" || param == "-print")
            m_nShellCommand = FilePrint;
        return;
    }
    if (m_strFileName.empty()) {
        m_strFileName = param;
        // A print request stands on whichever side of the name it comes: "-p a.txt" and "a.txt -p"
        // both end as FilePrint. Names after the first are dropped.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    const std::vector<std::string> args = SplitCommandLine(GetProcessCommandLine());
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only a dash marks a flag here: a slash starts an absolute path.
        const int flag = a.size() > 1 && a[0] == '-';
        // A lone "-" is too short to be a flag and goes in as a file name.
        info.ParseParam(flag ? a.substr(1) : a, flag, i + 1 == args.size());
    }
}

int CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    CSingleDocTemplate* t = GetFirstDocTemplate();
    if (!t)
        return 0;
    switch (info.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            OnFileNew();
            // OnFileNew returns nothing, so the presence of a main window serves as the sign that
            // it worked.
            return m_pMainWnd != nullptr;
        case CCommandLineInfo::FileOpen:
            return OpenDocumentFile(info.m_strFileName) != nullptr;
        case CCommandLineInfo::FilePrint: {
            // Print the file (or new data) on the default printer, then end without a loop.
            const std::string* path = info.m_strFileName.empty() ? nullptr : &info.m_strFileName;
            CDocument* doc = t->OpenDocumentFile(path, 0);
            if (!doc || !m_pMainWnd)
                return 0;
            m_pMainWnd->OnCmdMsg(ID_FILE_PRINT_DIRECT, kCommand, nullptr);
            return 0;
        }
        // FileNothing ends here and counts as a success.
        default:
            return 1;
    }
}

CDocument* CWinApp::OpenDocumentFile(const std::string& path) {
    CSingleDocTemplate* t = GetFirstDocTemplate();
    return t ? t->OpenDocumentFile(&path) : nullptr;
}

void CWinApp::CloseAllDocuments() {
    for (auto& t : m_templates) t->CloseAllDocuments();
    m_pMainWnd = nullptr;
}

void CWinApp::OnFileNew() {
    if (CSingleDocTemplate* t = GetFirstDocTemplate())
        t->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CSingleDocTemplate* t = GetFirstDocTemplate();
    UiHost* host = GetUiHost();
    if (!t || !host)
        return;
    std::string path;
    const unsigned kFileMustExistHideReadOnly = 0x1004;
    if (host->ChooseFile(1, OpenFilter(*t), t->GetDocString(4), std::string(), std::string(),
                         kFileMustExistHideReadOnly, path))
        OpenDocumentFile(path);
}

void CWinApp::OnFilePrintSetup() {
    if (UiHost* host = GetUiHost())
        host->PrinterSetup();
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd)
        m_pMainWnd->OnClose();
}
