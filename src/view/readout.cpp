// SPDX-License-Identifier: MIT
#include <cstdint>

#include "text/format_thousands.h"
#include "view/qelt_print_view.h"

namespace {

std::int64_t Distance(int a, int b) {
    const std::int64_t d = std::int64_t{a} - b;
    return d < 0 ? -d : d;
}

}  // namespace

std::string CQeltPrintView::ReadoutAt(int x, int y) const {
    const CQeltPrintDoc* doc = GetDocument();
    // The readout speaks of the picture on the screen, never of a page being printed.
    if (!doc || !doc->IsDataValid() || m_printing)
        return std::string();
    if (x < ColumnX(0) || x > ColumnX(10) || y < RowY(10) || y > RowY(0))
        return std::string();
    int nearest = 0;
    std::int64_t bestAcross = INT64_MAX, bestHeight = INT64_MAX;
    for (int k = 0; k < CQeltPrintDoc::kPointCount; ++k) {
        const std::int64_t across = Distance(PointX(k), x);
        const std::int64_t height = Distance(LevelY(doc->GetLevel(k)), y);
        if (across < bestAcross || (across == bestAcross && height < bestHeight))
            nearest = k, bestAcross = across, bestHeight = height;
    }
    std::string frequency;
    FormatThousands(frequency, doc->GetFreq(nearest));
    return "No. " + std::to_string(nearest + 1) + "  " + frequency + " Hz  " +
           FormatTenths(doc->GetLevel(nearest)) + " dB";
}
