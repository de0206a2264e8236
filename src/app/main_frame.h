// SPDX-License-Identifier: MIT
#pragma once

#include "framework/frame_wnd.h"
#include "framework/toolbar.h"

// The program's main window: fixed place and size, a toolbar along the top, and with the
// launch switch a tool window without menu bar.
class CMainFrame : public CFrameWnd {
public:
    CMainFrame();  // reads the launch switch from the process command line

    int PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnClose() override;
    // A dropped file that would not import is named in a box with the reason and changes
    // nothing; the others are opened as data, one by one.
    void OnDropFiles(const std::vector<std::string>& paths) override;

    int IsToolWindowMode() const { return m_toolWindowMode; }
    CToolBar& GetToolBar() { return m_toolBar; }

protected:
    CToolBar m_toolBar;
    int m_toolWindowMode;
};
