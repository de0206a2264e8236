// SPDX-License-Identifier: MIT
#include "framework/doc_template.h"

#include "framework/frame_wnd.h"
#include "framework/resources.h"
#include "framework/ui.h"
#include "framework/view.h"
#include "framework/win_app.h"
#include "text/text.h"

namespace {

// The file's name without its folder, as a document's title.
std::string TitleOfPath(const std::string& path) {
    // The cut is by length alone, so the result is the bare name only while FolderOfPath returns a
    // leading part of path that includes the last separator.
    return path.substr(FolderOfPath(path).size());
}

}  // namespace

CSingleDocTemplate::CSingleDocTemplate(unsigned id, NewDocument newDocument, NewFrame newFrame,
                                       NewView newView)
    : m_id(id), m_newDocument(newDocument), m_newFrame(newFrame), m_newView(newView) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    // Destroying the members alone would leave the application's m_pMainWnd pointing at a freed
    // frame.
    CloseAllDocuments();
}

std::string CSingleDocTemplate::GetDocString(int n) const {
    return StringField(LoadString(m_id), n);
}

int CSingleDocTemplate::CreateDocumentAndFrame() {
    // The document comes first because LoadFrame makes the view, which is handed the document
    // through the context.
    m_document.reset(m_newDocument());
    if (!m_document)
        return 0;
    FrameworkTrace("document");
    m_frame.reset(m_newFrame());
    CCreateContext context;
    context.m_pCurrentDoc = m_document.get();
    context.m_pNewView = m_newView;
    if (!m_frame || !m_frame->LoadFrame(m_id, &context)) {
        // The frame goes before the document, since its view may hold a plain pointer to that
        // document.
        m_frame.reset();
        m_document.reset();
        if (UiHost* host = GetUiHost())
            host->ShowFailure("ドキュメントを作成できませんでした。");
        return 0;
    }
    return 1;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const std::string* path, int makeVisible) {
    // Remembers whether this call made the pair, so that a failed open tears down only what it
    // made and leaves a document already in use in place.
    const int created = m_document == nullptr;
    if (created && !CreateDocumentAndFrame())
        return nullptr;
    // The one document is reused: what it holds goes only once it may.
    if (!created && !m_document->SaveModified())
        return nullptr;
    int ok;
    if (!path) {
        // Field 1 is the second one: for "A\nB\nC" the title becomes "B". LoadFrame takes field 0
        // for the window.
        m_document->SetTitle(GetDocString(1));
        ok = m_document->OnNewDocument();
        FrameworkTrace("new document");
    } else {
        ok = m_openFile ? m_openFile(*m_document, *path) : m_document->OnOpenDocument(*path);
        FrameworkTrace("open document");
        if (ok) {
            m_document->SetPathName(*path);
            m_document->SetTitle(TitleOfPath(*path));
        }
    }
    if (!ok) {
        if (created) {
            m_frame.reset();
            m_document.reset();
        }
        return nullptr;
    }
    // The first frame becomes the main window, which is what lets its OnClose end the run.
    if (CWinApp* app = AfxGetApp())
        if (!app->m_pMainWnd)
            app->m_pMainWnd = m_frame.get();
    InitialUpdateFrame(makeVisible);
    return m_document.get();
}

void CSingleDocTemplate::InitialUpdateFrame(int makeVisible) {
    // Runs for a reused document too, and before the first showing, so the view is up to date when
    // the window appears.
    if (CView* view = m_frame->GetActiveView()) {
        view->OnInitialUpdate();
        FrameworkTrace("initial update");
    }
    // Only the first showing places the frame and gives it the start's show state; a later
    // import or open leaves where the user put it, its size and its state alone.
    if (makeVisible && !m_frame->IsWindowVisible()) {
        CWinApp* app = AfxGetApp();
        m_frame->ShowWindow(app ? app->m_nCmdShow : SW_SHOWNORMAL);
    }
}

void CSingleDocTemplate::CloseAllDocuments() {
    CWinApp* app = AfxGetApp();
    // Cleared while the frame still exists, so the application is not left with a dangling
    // pointer. Each step here tests its pointer, so a second call, such as the destructor's after
    // an explicit close, does nothing.
    if (m_frame && app && app->m_pMainWnd == m_frame.get())
        app->m_pMainWnd = nullptr;
    if (m_frame)
        m_frame->DestroyWindow();
    if (m_frame) {
        m_frame.reset();
        FrameworkTrace("frame destroyed");
    }
    if (m_document) {
        m_document.reset();
        FrameworkTrace("document destroyed");
    }
}
