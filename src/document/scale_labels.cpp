// SPDX-License-Identifier: MIT
#include <cstdint>
#include <limits>

#include "document/qelt_print_doc.h"
#include "text/format_thousands.h"
#include "text/text.h"

int CQeltPrintDoc::ComputeScaleTop() const {
    double highest = -2000.0;
    for (int i = 0; i < kPointCount; ++i)
        // A NaN compares false and never becomes the highest level.
        if (m_levels[i] > highest)
            highest = m_levels[i];
    // Widened so that a level at the top of the 32-bit range cannot overflow the + 20.
    const std::int64_t t = TruncToInt32(highest);
    std::int64_t top = ((t + 20) / 10) * 10;
    if (top < 0)
        top = 0;
    // The top stays a multiple of 10 when it has to be brought back into range.
    const std::int64_t highestTop = (std::numeric_limits<int>::max() / 10) * 10;
    if (top > highestTop)
        top = highestTop;
    return static_cast<int>(top);
}

void CQeltPrintDoc::GetStartFreqLabel(std::string& out) const {
    FormatThousands(out, m_freqs[0]);
}

void CQeltPrintDoc::GetMidFreqLabel(std::string& out) const {
    FormatThousands(out, m_freqs[125]);
}

void CQeltPrintDoc::GetEndFreqLabel(std::string& out) const {
    FormatThousands(out, m_freqs[250]);
}

void CQeltPrintDoc::GetHzPerDivLabel(std::string& out) const {
    FormatThousands(out, (m_freqs[250] - m_freqs[0]) / 10.0);
}

void CQeltPrintDoc::ResetTraceCursor() {
    m_traceIndex = 0;
}

double CQeltPrintDoc::NextTraceLevel() {
    // The drawing takes exactly 251 levels a pass; a caller that takes more gets the last
    // table slot again rather than reading past the table.
    const int i =
        m_traceIndex < 0 ? 0 : (m_traceIndex >= kTableSize ? kTableSize - 1 : m_traceIndex);
    const double level = m_levels[i];
    if (m_traceIndex < std::numeric_limits<int>::max())
        ++m_traceIndex;
    return level;
}
