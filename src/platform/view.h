#pragma once

#include "platform/dc.h"
#include "platform/document.h"

// What the framework hands a view for one print job or preview.
struct CPrintInfo {
    int m_bPreview = 0;  // a print preview rather than a print job
    int m_bDirect = 0;   // print without the print dialog
    int m_nMinPage = 1;
    int m_nMaxPage = 1;  // one page
    int m_nCurPage = 1;
};

// The window side of a view: repaints and the framework's print preparation.
class ViewHost {
public:
    virtual ~ViewHost() = default;
    virtual void InvalidateView(int erase) = 0;
    // Shows the print dialog unless direct or preview, and prepares the printer; 1 to go on.
    virtual int PreparePrinting(CPrintInfo& info) = 0;
};

class CView {
public:
    CView() = default;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;
    virtual ~CView() = default;

    CDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CDocument* document) { m_pDocument = document; }
    void SetHost(ViewHost* host) { m_host = host; }
    ViewHost* GetHost() const { return m_host; }

    virtual void OnDraw(CDC* pDC) = 0;
    // The framework's default: repaint the whole view.
    virtual void OnInitialUpdate() { Invalidate(1); }
    virtual int OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
    virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
    virtual void OnEndPrinting(CDC*, CPrintInfo*) {}

    int DoPreparePrinting(CPrintInfo* pInfo) {
        return m_host ? m_host->PreparePrinting(*pInfo) : 0;
    }
    void Invalidate(int erase = 1) {
        if (m_host)
            m_host->InvalidateView(erase);
    }

private:
    CDocument* m_pDocument = nullptr;
    ViewHost* m_host = nullptr;
};
