// SPDX-License-Identifier: MIT
#include <algorithm>
#include <string>

#include "framework/window_styles.h"
#include "view/qelt_print_view.h"

namespace {

const int kLast = CQeltPrintDoc::kPointCount - 1;
// Page Up and Page Down move the marker a tenth of the sweep.
const int kPageStep = 25;
// Green: apart from the frame's red, the grid's black and the trace's blue of the defaults.
const COLORREF kMarkerColour = 0x0000A000;
// Half the side of the square around the marked point, and the readout's distance from the
// frame, in pixels of the screen layout.
const int kMarkSize = 3;
const int kInset = 4;

}  // namespace

int CQeltPrintView::MarkerPoint() const {
    const CQeltPrintDoc* doc = GetDocument();
    if (m_marker < 0 || m_printing || !doc || !doc->IsDataValid())
        return -1;
    return m_marker;
}

std::string CQeltPrintView::MarkerReadout() const {
    const int k = MarkerPoint();
    return k < 0 ? std::string() : PointReadout(k);
}

int CQeltPrintView::OnKeyDown(unsigned nChar) {
    const CQeltPrintDoc* doc = GetDocument();
    if (!doc || !doc->IsDataValid() || m_printing)
        return 0;
    if (nChar == VK_ESCAPE) {
        if (m_marker < 0)
            return 0;  // nothing to hide: the key is the window's
        m_marker = -1;
        Invalidate(0);
        return 1;
    }
    int target;
    switch (nChar) {
        case VK_LEFT:
            target = m_lastMarker - 1;
            break;
        case VK_RIGHT:
            target = m_lastMarker + 1;
            break;
        case VK_PRIOR:
            target = m_lastMarker + kPageStep;
            break;
        case VK_NEXT:
            target = m_lastMarker - kPageStep;
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = kLast;
            break;
        default:
            return 0;
    }
    // A hidden marker first shows where it stood; only Home and End go somewhere at once.
    if (m_marker < 0 && nChar != VK_HOME && nChar != VK_END)
        target = m_lastMarker;
    m_marker = m_lastMarker = std::min(std::max(target, 0), kLast);
    Invalidate(0);
    return 1;
}

void CQeltPrintView::OnMouseMove(int x, int y) {
    const int k = PointNearest(x, y);
    if (k < 0 || k == m_marker)
        return;
    m_marker = m_lastMarker = k;
    Invalidate(0);
}

void CQeltPrintView::OnDrawOverlay(CDC* pDC) {
    const int k = MarkerPoint();
    if (k < 0)
        return;
    CDC& dc = *pDC;
    const CDC::Handle pen = dc.CreateSolidPen(0, kMarkerColour);
    const CDC::Handle oldPen = dc.SelectPen(pen);
    const int x = PointX(k);
    const int y = LevelY(GetDocument()->GetLevel(k));
    dc.MoveTo(x, RowY(10));
    dc.LineTo(x, RowY(0));
    dc.MoveTo(x - kMarkSize, y - kMarkSize);
    dc.LineTo(x + kMarkSize, y - kMarkSize);
    dc.LineTo(x + kMarkSize, y + kMarkSize);
    dc.LineTo(x - kMarkSize, y + kMarkSize);
    dc.LineTo(x - kMarkSize, y - kMarkSize);

    // The readout stands inside the plot, in its top corner away from the marker, so that it
    // never covers the level labels beside the frame or the point it tells of: the number,
    // the frequency and the level, a line each.
    const CDC::Handle font = dc.CreatePointFont(FontPointSize(), LabelFace());
    const CDC::Handle oldFont = dc.SelectFont(font);
    const int h = dc.GetFontHeight(font);
    const std::string text = PointReadout(k);
    std::string lines[3];
    std::size_t from = 0;
    for (std::string& line : lines) {
        const std::size_t gap = text.find("  ", from);
        line = text.substr(from, gap == std::string::npos ? std::string::npos : gap - from);
        from = gap == std::string::npos ? text.size() : gap + 2;
    }
    const int left = x >= ColumnX(5) ? ColumnX(0) + kInset : ColumnX(7) + kInset;
    int top = RowY(10) + kInset;
    for (const std::string& line : lines) {
        dc.TextOut(left, top, line.data(), static_cast<int>(line.size()));
        top += h + h / 5;
    }
    dc.SelectFont(oldFont);
    dc.SelectPen(oldPen);
    dc.DeleteObject(font);
    dc.DeleteObject(pen);
}
