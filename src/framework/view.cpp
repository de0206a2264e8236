// SPDX-License-Identifier: MIT
#include "framework/view.h"

#include <iterator>

#include "framework/ui.h"

namespace {

// Runs a view's print jobs and previews through its ViewHost and routes the commands that start
// them. Both begin with OnPreparePrinting, which can call them off before OnBeginPrinting. A job
// then runs to its end inside OnFilePrint, whereas a preview outlives OnFilePrintPreview:
// m_previewInfo carries its settings until EndPrintPreview, and m_inPreview keeps a second job or
// preview from starting meanwhile.
const CmdEntry kViewCommands[] = {
    {ID_FILE_PRINT, [](CCmdTarget& t) { static_cast<CView&>(t).OnFilePrint(0); }, nullptr},
    {ID_FILE_PRINT_DIRECT, [](CCmdTarget& t) { static_cast<CView&>(t).OnFilePrint(1); }, nullptr},
    {ID_FILE_PRINT_PREVIEW, [](CCmdTarget& t) { static_cast<CView&>(t).OnFilePrintPreview(); },
     nullptr},
};

const CmdTable kViewTable = {kViewCommands, std::size(kViewCommands), nullptr};

}  // namespace

const CmdTable* CView::GetCommandTable() const {
    return &kViewTable;
}

int CView::OnCmdMsg(unsigned id, int code, CCmdUI* ui) {
    if (CCmdTarget::OnCmdMsg(id, code, ui))
        return 1;
    return m_pDocument ? m_pDocument->OnCmdMsg(id, code, ui) : 0;
}

void CView::OnPrint(CDC* pDC, CPrintInfo*) {
    OnDraw(pDC);
}

void CView::OnFilePrint(int direct) {
    // A second job while the preview is open would clear the flag the preview still needs.
    if (!m_host || m_inPreview)
        return;
    CPrintInfo info;
    info.m_bDirect = direct ? 1 : 0;
    if (!OnPreparePrinting(&info))
        return;
    const std::string docName = m_pDocument ? m_pDocument->GetTitle() : std::string();
    CDC* dc = m_host->StartPrintDoc(docName);
    if (!dc)
        return;
    OnBeginPrinting(dc, &info);
    // Both bounds count, so 2 to 4 prints three pages; a maximum below the minimum prints none,
    // yet the job is still opened and ended.
    for (int page = info.m_nMinPage; page <= info.m_nMaxPage; ++page) {
        info.m_nCurPage = page;
        m_host->StartPage(page);
        FrameworkTrace("print page");
        OnPrint(dc, &info);
    }
    m_host->EndPrintDoc();
    OnEndPrinting(dc, &info);
}

void CView::OnFilePrintPreview() {
    if (!m_host || m_inPreview)
        return;
    m_previewInfo = CPrintInfo();
    m_previewInfo.m_bPreview = 1;
    if (!OnPreparePrinting(&m_previewInfo))
        return;
    OnBeginPrinting(nullptr, &m_previewInfo);
    // Set before the host is asked, because EndPrintPreview returns at once without it and a
    // failed show would leave OnBeginPrinting without its OnEndPrinting.
    m_inPreview = 1;
    if (!m_host->ShowPrintPreview(*this, m_previewInfo))
        EndPrintPreview();
}

void CView::EndPrintPreview() {
    if (!m_inPreview)
        return;
    m_inPreview = 0;
    OnEndPrinting(nullptr, &m_previewInfo);
    Invalidate(1);
}
