// SPDX-License-Identifier: MIT
// Imports any bytes as a data file and draws the result in both layouts; then imports 251
// points made of any doubles the input spells (infinities and NaN among them) and draws those.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "document/qelt_print_doc.h"
#include "fuzz_support.h"
#include "view/qelt_print_view.h"

namespace {

struct Pair {
    CQeltPrintDoc doc;
    CQeltPrintView view;
    Pair() { view.SetDocument(&doc); }
};

Pair& Objects() {
    FuzzFolder();
    static Pair* pair = new Pair;
    return *pair;
}

// Lines, frame and grid drawn with data (9 + 9 grid lines, 250 trace segments, 4 frame sides)
// and without (the frame alone).
const int kLinesWithData = 9 + 9 + 250 + 4;
const int kLinesWithoutData = 4;

void DrawAndCheck(Pair& p) {
    p.view.OnInitialUpdate();
    const double bottom = p.view.ScaleBottom();
    FUZZ_CHECK(std::isfinite(bottom) && bottom >= -100.0);
    CheckingDC screen, printer;
    DrawBothLayouts(p.view, screen, printer);
    const int lines = p.doc.IsDataValid() ? kLinesWithData : kLinesWithoutData;
    FUZZ_CHECK(screen.lineCount == lines && printer.lineCount == lines);
    FUZZ_CHECK(screen.penCount == 3 && printer.penCount == 3);
    FUZZ_CHECK(screen.fontCount == 1 && printer.fontCount == 1);
    if (p.doc.IsDataValid())
        FUZZ_CHECK(p.doc.GetTraceIndex() == CQeltPrintDoc::kPointCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Pair& p = Objects();

    const int imported = p.doc.ImportDataFile(WriteFuzzFile("input.csv", data, size));
    FUZZ_CHECK(imported == p.doc.IsDataValid());
    if (imported)
        FUZZ_CHECK(p.doc.GetPointCount() == CQeltPrintDoc::kPointCount);
    DrawAndCheck(p);

    // The input's bytes as 502 doubles (repeated when short), frequency and level by turns.
    double values[2 * CQeltPrintDoc::kPointCount] = {};
    if (size > 0) {
        unsigned char* out = reinterpret_cast<unsigned char*>(values);
        for (std::size_t i = 0; i < sizeof values; ++i) out[i] = data[i % size];
    }
    std::string text;
    for (int k = 0; k < CQeltPrintDoc::kPointCount; ++k)
        text += DataFieldOf(values[2 * k]) + "," + DataFieldOf(values[2 * k + 1]) + "\r\n";
    FUZZ_CHECK(p.doc.ImportDataFile(WriteFuzzFile("points.csv", text)) == 1);
    DrawAndCheck(p);
    return 0;
}
