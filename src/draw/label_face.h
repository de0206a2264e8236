// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// The metrics of the face the labels are drawn in (IPAPGothic, the first face of the fallbacks
// that every Debian desktop with the program has), as a table made from the face file by
// scripts/make-label-face-table.py. With them a picture's texts are placed without a font
// database, on any thread, and the same on every machine.
struct LabelFace {
    int unitsPerEm;
    int ascent;   // above the baseline, in font units
    int descent;  // below it
};

// Code points first..last advance by the same width (font units); every other one by one em.
struct LabelFaceRun {
    unsigned first;
    unsigned last;
    int advance;
};

extern const LabelFace kLabelFaceMetrics;
extern const LabelFaceRun kLabelFaceRuns[];
extern const std::size_t kLabelFaceRunCount;

// The advance of a code point in font units.
int LabelFaceAdvance(unsigned codePoint);

// The metrics at a pixel size in 64ths of a pixel, worked out as Qt's FreeType engine does: the
// ascent and descent rounded, each character's advance truncated.
int LabelAscent64(int pixelSize);
int LabelDescent64(int pixelSize);
long long LabelTextAdvance64(const std::u32string& text, int pixelSize);
// The ascent in whole pixels, where a text with its top at y has its baseline.
int LabelAscentPixels(int pixelSize);
