// SPDX-License-Identifier: MIT
// Imports any bytes; when they make valid data, saves them and imports the saved file into a
// second document, which must hold the same lines, points, date and comments.
#include <cstddef>
#include <cstdint>
#include <string>

#include "document/qelt_print_doc.h"
#include "fuzz_support.h"

namespace {

CQeltPrintDoc& First() {
    FuzzFolder();
    static CQeltPrintDoc* doc = new CQeltPrintDoc;
    return *doc;
}

CQeltPrintDoc& Second() {
    FuzzFolder();
    static CQeltPrintDoc* doc = new CQeltPrintDoc;
    return *doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CQeltPrintDoc& a = First();
    CQeltPrintDoc& b = Second();
    if (!a.ImportDataFile(WriteFuzzFile("input.csv", data, size)))
        return 0;
    const std::string saved = FuzzFolder() + "saved.csv";
    FUZZ_CHECK(a.SaveDataFile(saved) == 1);
    FUZZ_CHECK(a.Current().fileName == saved && a.Current().hasFileName == 1);

    // Every line that was read is saved so that it reads back as the same one line, a full
    // line of 256 bytes among them.
    FUZZ_CHECK(b.ImportDataFile(saved) == 1);
    for (int i = 0; i < CQeltPrintDoc::kPointCount; ++i) {
        FUZZ_CHECK(b.GetLine(i) == a.GetLine(i));
        FUZZ_CHECK(SameBits(b.GetFreq(i), a.GetFreq(i)));
        FUZZ_CHECK(SameBits(b.GetLevel(i), a.GetLevel(i)));
    }
    std::string dateA, dateB;
    a.GetDateText(dateA);
    b.GetDateText(dateB);
    const DisplayRecord& ra = a.Current();
    const DisplayRecord& rb = b.Current();
    FUZZ_CHECK(rb.fileName == saved && rb.hasFileName == 1 && rb.workDir == FuzzFolder());
    // The date and the comments come back as they were, up to the first one that is empty (a
    // line that began with a 0 byte): the ones after it come back empty, and an empty date
    // comes back as the moment of the import.
    const std::string* const tailA[] = {&dateA, &ra.comment1, &ra.comment2, &ra.comment3};
    const std::string* const tailB[] = {&dateB, &rb.comment1, &rb.comment2, &rb.comment3};
    for (int i = 0; i < 4; ++i) {
        if (i == 0 && dateA.empty())
            FUZZ_CHECK(dateB == CQeltPrintDoc::FormatDateText(2024, 3, 9, 7, 5));
        else
            FUZZ_CHECK(*tailB[i] == *tailA[i]);
        if (tailA[i]->empty()) {
            for (int j = i + 1; j < 4; ++j) FUZZ_CHECK(tailB[j]->empty());
            break;
        }
    }
    return 0;
}
