// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/cmd_target.h"
#include "framework/resources.h"
#include "framework/ui.h"
#include "framework/window_styles.h"

class CDocument;
class CToolBar;
class CView;

// What the template hands a frame so that it can make its view.
struct CCreateContext {
    CDocument* m_pCurrentDoc = nullptr;
    CView* (*m_pNewView)() = nullptr;
};

// A main window: the menu, shortcuts, icon and title of one resource number, a view as its
// client, an optional toolbar; commands go to the view first, then here, then the application.
class CFrameWnd : public CCmdTarget {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the window from resource id: PreCreateWindow, the window, then OnCreate. 1 on
    // success; on failure nothing is left of the window.
    int LoadFrame(unsigned id, CCreateContext* context);

    virtual int PreCreateWindow(CREATESTRUCT& cs);
    // Makes the view; -1 stops the creation.
    virtual int OnCreate(CREATESTRUCT* cs);
    // The close request: the end of the run when this is the main window.
    virtual void OnClose();
    // Files dropped on the window, one by one, as the framework's open takes a named file.
    virtual void OnDropFiles(const std::vector<std::string>& paths);

    void MoveWindow(int x, int y, int cx, int cy, int repaint = 1);
    // Shows the menu of menu; nullptr removes the menu bar.
    void SetMenu(const MenuResource* menu);
    const MenuResource* GetMenu() const { return m_menu; }
    void ShowWindow(int cmdShow);
    void UpdateWindow();
    void DragAcceptFiles(int accept = 1);
    void SetWindowText(const std::string& title);
    // The queued close request; the sent one is OnClose itself.
    void PostClose();
    // Hides the window and destroys the view with it.
    void DestroyWindow();

    CView* GetActiveView() const { return m_view.get(); }
    FrameWindowPeer* GetPeer() const { return m_peer.get(); }
    const CREATESTRUCT& GetCreateStruct() const { return m_cs; }
    const std::string& GetTitle() const { return m_title; }
    int IsWindowVisible() const { return m_visible; }

    void AddControlBar(CToolBar* bar) { m_controlBar = bar; }
    CToolBar* GetControlBar(unsigned id) const;
    void ShowControlBar(CToolBar* bar, int show);
    // The View menu's toolbar item: hides or shows the bar with that identifier, checked while
    // the bar is shown.
    void OnBarCheck(unsigned id);
    void OnUpdateControlBarMenu(CCmdUI& ui);

    int OnCmdMsg(unsigned id, int code, CCmdUI* ui) override;

protected:
    const CmdTable* GetCommandTable() const override;

    unsigned m_nIDHelp = 0;  // the resource number the frame was loaded from

private:
    std::unique_ptr<FrameWindowPeer> m_peer;
    std::unique_ptr<CView> m_view;
    CCreateContext* m_context = nullptr;
    CREATESTRUCT m_cs;
    const MenuResource* m_menu = nullptr;
    CToolBar* m_controlBar = nullptr;
    std::string m_title;
    int m_visible = 0;
};
