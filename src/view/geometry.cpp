// SPDX-License-Identifier: MIT
#include <cstdint>

#include "text/text.h"
#include "view/qelt_print_view.h"

namespace {

// One layout: where grid column 0 and row 0 lie, the size of a division, the label font size.
struct Layout {
    int x0;
    int y0;
    int division;
    int fontPointSize;
};

const Layout kScreen = {50, 370, 30, 80};
const Layout kPrinting = {370, 2400, 170, 450};

}  // namespace

CQeltPrintView::CQeltPrintView() : m_record(), m_scaleBottom(0.0), m_dateText(), m_printing(0) {}

static const Layout& LayoutOf(int printing) {
    return printing ? kPrinting : kScreen;
}

// Every position is worked out in 64 bits and brought back into the 32-bit range at the end,
// so no argument and no level, however extreme, can overflow the arithmetic.
int CQeltPrintView::ColumnX(int i) const {
    const Layout& l = LayoutOf(m_printing);
    return SaturateToInt32(std::int64_t{l.x0} + std::int64_t{l.division} * i);
}

int CQeltPrintView::RowY(int j) const {
    const Layout& l = LayoutOf(m_printing);
    return SaturateToInt32(std::int64_t{l.y0} - std::int64_t{l.division} * j);
}

int CQeltPrintView::FontPointSize() const {
    return LayoutOf(m_printing).fontPointSize;
}

int CQeltPrintView::PointX(int k) const {
    const Layout& l = LayoutOf(m_printing);
    return SaturateToInt32(std::int64_t{l.x0} + ((std::int64_t{k} * l.division) * 10) / 250);
}

int CQeltPrintView::LevelY(double level) const {
    const Layout& l = LayoutOf(m_printing);
    const double d = level - m_scaleBottom;
    const double scaled = ((l.division * d) * 10) / 100;
    return SaturateToInt32(std::int64_t{l.y0} - TruncToInt32(scaled));
}

void CQeltPrintView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    TakeDocumentData();
}

int CQeltPrintView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CQeltPrintView::OnBeginPrinting(CDC*, CPrintInfo*) {
    m_printing = 1;
}

void CQeltPrintView::OnEndPrinting(CDC*, CPrintInfo*) {
    m_printing = 0;
}
