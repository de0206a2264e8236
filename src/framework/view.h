// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "draw/dc.h"
#include "framework/cmd_target.h"
#include "framework/document.h"

// What the framework hands a view for one print job or preview.
struct CPrintInfo {
    int m_bPreview = 0;  // a print preview rather than a print job
    int m_bDirect = 0;   // print without the print dialog
    int m_nMinPage = 1;
    int m_nMaxPage = 1;  // one page
    int m_nCurPage = 1;
};

class CView;

// The window side of a view: repaints, the printer and the preview.
class ViewHost {
public:
    virtual ~ViewHost() = default;
    virtual void InvalidateView(int erase) = 0;
    // Shows the print dialog unless direct or preview, and prepares the printer; 1 to go on.
    virtual int PreparePrinting(CPrintInfo& info) = 0;
    // Opens the print job under docName and gives its device, nullptr on failure.
    virtual CDC* StartPrintDoc(const std::string& docName) { return (void)docName, nullptr; }
    // Before every page but the first, the device moves to a new sheet.
    virtual void StartPage(int page) { (void)page; }
    virtual void EndPrintDoc() {}
    // Shows the preview in the view's place; it draws through OnPrint until it is closed,
    // then calls the view's EndPrintPreview. 1 when shown.
    virtual int ShowPrintPreview(CView& view, const CPrintInfo& info) {
        return (void)view, (void)info, 0;
    }
};

class CView : public CCmdTarget {
public:
    CView() = default;
    ~CView() override = default;

    CDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CDocument* document) { m_pDocument = document; }
    void SetHost(ViewHost* host) { m_host = host; }
    ViewHost* GetHost() const { return m_host; }

    virtual void OnDraw(CDC* pDC) = 0;
    // What assistive technology says of the view: a short name and a longer description of what
    // it shows. Empty by default.
    virtual std::string AccessibleName() const { return std::string(); }
    virtual std::string AccessibleDescription() const { return std::string(); }
    // The file a print to a PDF file proposes; empty leaves the proposal to the print dialog.
    virtual std::string PrintToFileName() const { return std::string(); }
    // What the view tells of the place (x, y) of its window; empty for nothing.
    virtual std::string ReadoutAt(int, int) const { return std::string(); }
    // A key pressed while the view has the keyboard (VK_LEFT, ...): 1 when the view used it,
    // 0 to leave it to the window.
    virtual int OnKeyDown(unsigned nChar) { return (void)nChar, 0; }
    // The pointer moved to (x, y) of the view's picture, the button up or down.
    virtual void OnMouseMove(int x, int y) { (void)x, (void)y; }
    // What the window shows over the picture and never prints (a marker, a readout), drawn
    // after OnDraw on the same device.
    virtual void OnDrawOverlay(CDC* pDC) { (void)pDC; }
    // The framework's default: repaint the whole view.
    virtual void OnInitialUpdate() { Invalidate(1); }
    virtual int OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
    virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
    virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
    // Draws one page of a print job or preview.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);

    int DoPreparePrinting(CPrintInfo* pInfo) {
        return m_host ? m_host->PreparePrinting(*pInfo) : 0;
    }
    void Invalidate(int erase = 1) {
        if (m_host)
            m_host->InvalidateView(erase);
    }

    // The framework's print commands: the print job (with or without the print dialog) and the
    // preview, which stays open until the back end calls EndPrintPreview.
    void OnFilePrint(int direct);
    void OnFilePrintPreview();
    void EndPrintPreview();
    int IsInPrintPreview() const { return m_inPreview; }

    // The view's own commands, then its document's.
    int OnCmdMsg(unsigned id, int code, CCmdUI* ui) override;

protected:
    const CmdTable* GetCommandTable() const override;

private:
    CDocument* m_pDocument = nullptr;
    ViewHost* m_host = nullptr;
    CPrintInfo m_previewInfo;
    int m_inPreview = 0;
};
