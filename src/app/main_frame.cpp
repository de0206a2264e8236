#include "app/main_frame.h"

#include "app/launch_switch.h"
#include "app/resource_ids.h"
#include "os/cmdline.h"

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
