// SPDX-License-Identifier: MIT
#include "app/main_frame.h"

#include <errno.h>

#include <cstring>

#include "app/launch_switch.h"
#include "app/resource_ids.h"
#include "document/qelt_print_doc.h"
#include "framework/ui.h"
#include "framework/win_app.h"
#include "os/cmdline.h"

namespace {

const char kDropRefusedText[] = "測定データとして読み込めないファイルです:\n";
const char kDropRefusedCaption[] = "警告！！（ファイル読込）";

// Why the file was not taken, as the user can act on it.
std::string DropRefusalReason(int error, int missingLine) {
    if (missingLine > 0)
        return std::to_string(missingLine) + " 行目のデータがないか、空です。";
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return "ファイルがありません。";
        case EACCES:
        case EPERM:
            return "ファイルを読む権限がありません。";
        case EISDIR:
            return "フォルダーです。";
        case EINVAL:
            // What the reader says of a pipe, a device or a socket: it never waits on one.
            return "通常のファイルではありません（パイプや装置など）。";
        default:
            return std::string("ファイルを読めません（") + std::strerror(error) + "）。";
    }
}

}  // namespace

CMainFrame::CMainFrame() : m_toolBar(), m_toolWindowMode(0) {
    m_toolWindowMode = ReadLaunchSwitch(GetProcessCommandLine());
}

int CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs))
        return 0;
    if (m_toolWindowMode) {
        cs.style = WS_CAPTION | WS_THICKFRAME;
        cs.dwExStyle |= WS_EX_TOOLWINDOW;
    } else {
        // Assigned, not combined: the caption keeps the window title alone.
        cs.style = WS_OVERLAPPEDWINDOW;
    }
    return 1;
}

int CMainFrame::OnCreate(CREATESTRUCT* cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT,
                            WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                                CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                            0, 0, 0, 0, AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    MoveWindow(50, 20, 480 - 50, 590 - 20, 1);
    if (m_toolWindowMode)
        SetMenu(nullptr);
    return 0;
}

void CMainFrame::OnClose() {
    CFrameWnd::OnClose();
}

// Checked before anything is asked or replaced: a file that is no measurement (a PDF dropped by
// mistake) must not cost the data on screen.
void CMainFrame::OnDropFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        int error = 0;
        int missingLine = 0;
        if (!CQeltPrintDoc::CheckDataFile(path, error, missingLine)) {
            if (UiHost* host = GetUiHost())
                host->MessageBox(
                    kDropRefusedText + path + "\n" + DropRefusalReason(error, missingLine),
                    kDropRefusedCaption, MB_OK | MB_ICONWARNING);
            continue;
        }
        CWinApp* app = AfxGetApp();
        // A question answered with Cancel stops the files still to come.
        if (!app || !app->OpenDocumentFile(path))
            return;
    }
}
