// SPDX-License-Identifier: MIT
#include <cstdint>
#include <string>

#include "text/text.h"
#include "view/qelt_print_view.h"

namespace {

// The reference goes under the trace as a wide, light stroke and its band as thin mid-grey
// lines, so that on a grey printer the thin dark trace still stands out on it; the marks of
// points beyond the band are red, which prints dark. Widths are those of the screen; a page
// has three times each, as the record's pens do.
const COLORREF kReferenceColor = MakeColor(150, 180, 230);
const int kReferenceWidth = 3;
const COLORREF kBandColor = MakeColor(128, 128, 128);
const int kBandWidth = 0;
const COLORREF kMarkColor = MakeColor(220, 0, 0);
const int kMarkWidth = 1;

void Text(CDC& dc, int x, int y, const std::string& text) {
    dc.TextOut(x, y, text.data(), static_cast<int>(text.size()));
}

std::string BaseName(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int CQeltPrintView::ReferencePenWidth(int width) const {
    return m_printing == 1 ? width * 3 : width;
}

void CQeltPrintView::DrawReferenceUnder(CDC& dc) {
    const ReferenceTrace* ref = GetDocument()->GetReference();
    if (!ref)
        return;
    const CDC::Handle bandPen = dc.CreateSolidPen(ReferencePenWidth(kBandWidth), kBandColor);
    const CDC::Handle refPen =
        dc.CreateSolidPen(ReferencePenWidth(kReferenceWidth), kReferenceColor);
    const CDC::Handle old = dc.SelectPen(bandPen);
    for (const double side : {ref->tolerance.upper, -ref->tolerance.lower}) {
        dc.MoveTo(PointX(0), LevelY(ref->levels[0] + side));
        for (int k = 1; k < ReferenceTrace::kPointCount; ++k)
            dc.LineTo(PointX(k), LevelY(ref->levels[k] + side));
    }
    dc.SelectPen(refPen);
    dc.MoveTo(PointX(0), LevelY(ref->levels[0]));
    for (int k = 1; k < ReferenceTrace::kPointCount; ++k)
        dc.LineTo(PointX(k), LevelY(ref->levels[k]));
    dc.SelectPen(old);
    dc.DeleteObject(refPen);
    dc.DeleteObject(bandPen);
}

void CQeltPrintView::DrawOutsideMarks(CDC& dc, int fontHeight) {
    Verdict verdict;
    if (!GetDocument()->GetVerdict(verdict) || verdict.kind != Verdict::kFail)
        return;
    // A cross on each point beyond the band, half the label height across, and never so small
    // that the few pixels of the screen lose it.
    const int r = fontHeight / 4 > 2 ? fontHeight / 4 : 2;
    const CDC::Handle markPen = dc.CreateSolidPen(ReferencePenWidth(kMarkWidth), kMarkColor);
    const CDC::Handle old = dc.SelectPen(markPen);
    for (int k = 0; k < ReferenceTrace::kPointCount; ++k) {
        if (!verdict.outside[k])
            continue;
        const int x = PointX(k);
        const int y = LevelY(GetDocument()->GetLevel(k));
        dc.MoveTo(SaturateToInt32(std::int64_t{x} - r), SaturateToInt32(std::int64_t{y} - r));
        dc.LineTo(SaturateToInt32(std::int64_t{x} + r), SaturateToInt32(std::int64_t{y} + r));
        dc.MoveTo(SaturateToInt32(std::int64_t{x} - r), SaturateToInt32(std::int64_t{y} + r));
        dc.LineTo(SaturateToInt32(std::int64_t{x} + r), SaturateToInt32(std::int64_t{y} - r));
    }
    dc.SelectPen(old);
    dc.DeleteObject(markPen);
}

std::string CQeltPrintView::ReferenceLine() const {
    const ReferenceTrace* ref = GetDocument() ? GetDocument()->GetReference() : nullptr;
    if (!ref)
        return std::string();
    return "基準 " + BaseName(ref->path) + "  許容 " + ToleranceText(ref->tolerance);
}

std::string CQeltPrintView::VerdictLine() const {
    Verdict verdict;
    if (!GetDocument() || !GetDocument()->GetVerdict(verdict))
        return std::string();
    return "判定 " + VerdictText(verdict);
}

void CQeltPrintView::DrawReferenceText(CDC& dc, int x, int fileLineY, int step, int fontHeight) {
    if (!GetDocument()->GetReference())
        return;
    // The verdict in the blank line between the comments and the file name, next to what it
    // judges; the reference in the margin above the title, where the screen picture has room
    // too (below the file name its canvas ends). Every other text keeps its place.
    Text(dc, x, SaturateToInt32(std::int64_t{fileLineY} - step), VerdictLine());
    const std::int64_t titleY = std::int64_t{RowY(11)} - (std::int64_t{fontHeight} * 8) / 10;
    Text(dc, x, SaturateToInt32(titleY - step), ReferenceLine());
}
