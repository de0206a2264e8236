// SPDX-License-Identifier: MIT
#include "draw/label_face.h"

#include <algorithm>

namespace {

// Measures label text from the face table: widths are found by binary search over the runs, then
// scaled to 64ths of a pixel in 64-bit integers, so no floating-point rounding enters.
long long Scaled64(long long units, int pixelSize) {
    return units * pixelSize * 64;
}

}  // namespace

int LabelFaceAdvance(unsigned codePoint) {
    const LabelFaceRun* end = kLabelFaceRuns + kLabelFaceRunCount;
    const LabelFaceRun* run =
        std::lower_bound(kLabelFaceRuns, end, codePoint,
                         [](const LabelFaceRun& r, unsigned c) { return r.last < c; });
    // The search needs runs sorted by last. It finds the first run ending at or after the code
    // point, which may still start beyond it.
    return run != end && run->first <= codePoint ? run->advance : kLabelFaceMetrics.unitsPerEm;
}

int LabelAscent64(int pixelSize) {
    const long long em = kLabelFaceMetrics.unitsPerEm;
    // Adding half the divisor rounds a non-negative quotient to nearest.
    return static_cast<int>((2 * Scaled64(kLabelFaceMetrics.ascent, pixelSize) + em) / (2 * em));
}

int LabelDescent64(int pixelSize) {
    const long long em = kLabelFaceMetrics.unitsPerEm;
    return static_cast<int>((2 * Scaled64(kLabelFaceMetrics.descent, pixelSize) + em) / (2 * em));
}

long long LabelTextAdvance64(const std::u32string& text, int pixelSize) {
    long long sum = 0;
    // Each advance is truncated before summing.
    for (const char32_t c : text)
        sum += Scaled64(LabelFaceAdvance(static_cast<unsigned>(c)), pixelSize) /
               kLabelFaceMetrics.unitsPerEm;
    return sum;
}

int LabelAscentPixels(int pixelSize) {
    return (LabelAscent64(pixelSize) + 32) / 64;
}
