// SPDX-License-Identifier: MIT
#include <cstdint>

#include "text/format_thousands.h"
#include "view/qelt_print_view.h"

namespace {

// Widening before subtracting matters because positions saturate at the 32-bit limits, so the
// difference of two of them may not fit an int.
std::int64_t Distance(int a, int b) {
    const std::int64_t d = std::int64_t{a} - b;
    return d < 0 ? -d : d;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The level of a data line as its file writes it ("-7.44"): the number the import reads after
// the first comma, without the blanks before it or anything after it. Empty when that field
// holds no plain decimal number.
std::string LevelText(const std::string& line) {
    const std::string::size_type comma = line.find(',');
    if (comma == std::string::npos)
        return std::string();
    std::size_t i = comma + 1;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        ++i;
    std::size_t digits = 0;
    for (; i < line.size() && IsDigit(line[i]); ++i) ++digits;
    if (i < line.size() && line[i] == '.')
        for (++i; i < line.size() && IsDigit(line[i]); ++i) ++digits;
    if (digits == 0)
        return std::string();
    // An exponent counts only when digits follow it, as the import reads it.
    if (i < line.size() && (line[i] == 'e' || line[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < line.size() && (line[j] == '-' || line[j] == '+'))
            ++j;
        if (j < line.size() && IsDigit(line[j])) {
            while (j < line.size() && IsDigit(line[j])) ++j;
            i = j;
        }
    }
    return line.substr(start, i - start);
}

}  // namespace

int CQeltPrintView::PointNearest(int x, int y) const {
    const CQeltPrintDoc* doc = GetDocument();
    // The readout speaks of the picture on the screen, never of a page being printed.
    if (!doc || !doc->IsDataValid() || m_printing)
        return -1;
    if (x < ColumnX(0) || x > ColumnX(10) || y < RowY(10) || y > RowY(0))
        return -1;
    int nearest = 0;
    std::int64_t bestAcross = INT64_MAX, bestHeight = INT64_MAX;
    for (int k = 0; k < CQeltPrintDoc::kPointCount; ++k) {
        const std::int64_t across = Distance(PointX(k), x);
        const std::int64_t height = Distance(LevelY(doc->GetLevel(k)), y);
        if (across < bestAcross || (across == bestAcross && height < bestHeight))
            nearest = k, bestAcross = across, bestHeight = height;
    }
    return nearest;
}

std::string CQeltPrintView::PointReadout(int k) const {
    const CQeltPrintDoc* doc = GetDocument();
    if (!doc || !doc->IsDataValid() || k < 0 || k >= CQeltPrintDoc::kPointCount)
        return std::string();
    std::string frequency;
    FormatThousands(frequency, doc->GetFreq(k));
    std::string level = LevelText(doc->GetLine(k));
    if (level.empty())
        level = FormatTenths(doc->GetLevel(k));
    return "No. " + std::to_string(k + 1) + "  " + frequency + " Hz  " + level + " dB";
}

std::string CQeltPrintView::ReadoutAt(int x, int y) const {
    const int k = PointNearest(x, y);
    return k < 0 ? std::string() : PointReadout(k);
}
