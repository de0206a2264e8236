// SPDX-License-Identifier: MIT
#include "framework/frame_wnd.h"

#include <iterator>

#include "framework/document.h"
#include "framework/toolbar.h"
#include "framework/view.h"
#include "framework/win_app.h"

namespace {

// Implements a main window as a shell around a desktop peer, which does the real window work, and
// a view that fills it. LoadFrame needs a registered UiHost; it creates the peer first, then the
// view through OnCreate, and DestroyWindow releases them in the opposite order. Calls that change
// the window also record the new state in members, so most of them work without a peer and then
// only update that state. The table below handles the toolbar menu item, whose check mark follows
// the bar's visible flag.
const CmdEntry kFrameCommands[] = {
    {ID_VIEW_TOOLBAR, [](CCmdTarget& t) { static_cast<CFrameWnd&>(t).OnBarCheck(ID_VIEW_TOOLBAR); },
     [](CCmdTarget& t, CCmdUI& ui) { static_cast<CFrameWnd&>(t).OnUpdateControlBarMenu(ui); }},
};

const CmdTable kFrameTable = {kFrameCommands, std::size(kFrameCommands), nullptr};

}  // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    DestroyWindow();
}

const CmdTable* CFrameWnd::GetCommandTable() const {
    return &kFrameTable;
}

// Refuses a second load while a window exists. The context is only borrowed: OnCreate reads it
// through m_context, which is cleared again after success.
int CFrameWnd::LoadFrame(unsigned id, CCreateContext* context) {
    UiHost* host = GetUiHost();
    if (!host || m_peer)
        return 0;
    m_nIDHelp = id;
    m_context = context;
    m_title = StringField(LoadString(id), 0);
    // Starting from a fresh structure drops any rectangle that an earlier MoveWindow stored.
    m_cs = CREATESTRUCT();
    m_cs.lpszName = m_title;
    if (!PreCreateWindow(m_cs))
        return 0;
    m_peer = host->CreateFrameWindow(*this, m_cs);
    if (!m_peer)
        return 0;
    m_peer->SetTitle(m_title);
    m_peer->SetIcon(FindIcon(id));
    m_menu = FindMenu(id);
    m_peer->SetMenuBar(m_menu);
    m_peer->SetAccelerators(FindAccelerators(id));
    // Runs after the peer is in place because OnCreate asks it for the view's window. Only -1
    // counts as failure.
    if (OnCreate(&m_cs) == -1) {
        DestroyWindow();
        return 0;
    }
    m_context = nullptr;
    FrameworkTrace("frame");
    return 1;
}

int CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
    cs.dwExStyle |= WS_EX_WINDOWEDGE;
    return 1;
}

// Without a context or view factory the frame is still created, just with no view; a factory that
// returns null stops the creation.
int CFrameWnd::OnCreate(CREATESTRUCT*) {
    if (!m_context || !m_context->m_pNewView)
        return 0;
    m_view.reset(m_context->m_pNewView());
    if (!m_view)
        return -1;
    m_view->SetDocument(m_context->m_pCurrentDoc);
    ViewHost* viewHost = m_peer->CreateViewWindow(*m_view);
    if (!viewHost) {
        m_view.reset();
        return -1;
    }
    m_view->SetHost(viewHost);
    return 0;
}

void CFrameWnd::OnClose() {
    // Asked before anything is torn down, so a 0 from SaveModified leaves the window and document
    // as they were.
    if (m_view && m_view->GetDocument() && !m_view->GetDocument()->SaveModified())
        return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->CloseAllDocuments();  // this frame is gone after it
        // No member may be used from here on, so the host comes from the global accessor.
        if (UiHost* host = GetUiHost())
            host->QuitMessageLoop(0);
        return;
    }
    DestroyWindow();
}

void CFrameWnd::OnDropFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        CWinApp* app = AfxGetApp();
        // A refused question stops the files still to come.
        if (!app || !app->OpenDocumentFile(path))
            return;
    }
}

void CFrameWnd::MoveWindow(int x, int y, int cx, int cy, int repaint) {
    m_cs.x = x;
    m_cs.y = y;
    m_cs.cx = cx;
    m_cs.cy = cy;
    if (m_peer)
        m_peer->MoveWindow(x, y, cx, cy, repaint);
}

void CFrameWnd::SetMenu(const MenuResource* menu) {
    m_menu = menu;
    if (m_peer)
        m_peer->SetMenuBar(menu);
}

void CFrameWnd::ShowWindow(int cmdShow) {
    // Any command other than SW_HIDE counts as visible.
    m_visible = cmdShow != SW_HIDE;
    if (m_peer)
        m_peer->ShowWindow(cmdShow);
    FrameworkTrace("show");
}

void CFrameWnd::UpdateWindow() {
    if (m_peer)
        m_peer->UpdateWindow();
}

void CFrameWnd::DragAcceptFiles(int accept) {
    if (m_peer)
        m_peer->DragAcceptFiles(accept);
}

void CFrameWnd::SetWindowText(const std::string& title) {
    m_title = title;
    if (m_peer)
        m_peer->SetTitle(title);
}

void CFrameWnd::PostClose() {
    if (m_peer)
        m_peer->PostClose();
}

// Can be called repeatedly, as the destructor does after an explicit call: each step tolerates
// what is already gone.
void CFrameWnd::DestroyWindow() {
    if (m_peer)
        m_peer->Hide();
    m_visible = 0;
    // The view loses its host before it is destroyed, and the peer that supplied that host goes
    // last.
    if (m_view)
        m_view->SetHost(nullptr);
    m_view.reset();
    m_controlBar = nullptr;
    m_peer.reset();
}

CToolBar* CFrameWnd::GetControlBar(unsigned id) const {
    // The frame remembers a single bar, so any other id yields nullptr.
    return m_controlBar && m_controlBar->GetDlgCtrlID() == id ? m_controlBar : nullptr;
}

void CFrameWnd::ShowControlBar(CToolBar* bar, int show) {
    if (!bar)
        return;
    bar->SetVisible(show);
    if (m_peer)
        m_peer->ShowToolBar(show);
}

void CFrameWnd::OnBarCheck(unsigned id) {
    CToolBar* bar = GetControlBar(id);
    if (bar)
        ShowControlBar(bar, !bar->IsVisible());
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI& ui) {
    CToolBar* bar = GetControlBar(ui.m_nID);
    if (!bar) {
        ui.Enable(0);
        return;
    }
    ui.SetCheck(bar->IsVisible());
}

int CFrameWnd::OnCmdMsg(unsigned id, int code, CCmdUI* ui) {
    // The first handler to return nonzero ends the routing, so a view can take over a command the
    // frame also handles.
    if (m_view && m_view->OnCmdMsg(id, code, ui))
        return 1;
    if (CCmdTarget::OnCmdMsg(id, code, ui))
        return 1;
    CWinApp* app = AfxGetApp();
    return app ? app->OnCmdMsg(id, code, ui) : 0;
}
