// SPDX-License-Identifier: MIT
// Parses any text as data lines: each parse stores one point and counts it, and reading a line
// never looks past the text's terminator.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document/qelt_print_doc.h"
#include "fuzz_support.h"
#include "text/text.h"

namespace {

CQeltPrintDoc& Doc() {
    FuzzFolder();
    static CQeltPrintDoc* doc = new CQeltPrintDoc;
    return *doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CQeltPrintDoc& doc = Doc();
    // An empty file opens and has no line: the import fails at once with the count at 0.
    FUZZ_CHECK(doc.ImportDataFile(WriteFuzzFile("empty.csv", "", 0)) == 0);
    FUZZ_CHECK(doc.GetPointCount() == 0);

    // Each text gets a block of its own, exactly as long as the text and its terminator, so the
    // sanitizer sees any read beyond it. A text ends at LF (or a 0 byte) in the input.
    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    int expected = 0;
    while (expected < CQeltPrintDoc::kPointCount) {
        const char* stop = p;
        while (stop < end && *stop != '\n' && *stop != '\0') ++stop;
        std::vector<char> text(p, stop);
        text.push_back('\0');
        FUZZ_CHECK(doc.ParseDataLine(text.data()) == ++expected);
        FUZZ_CHECK(doc.GetPointCount() == expected);
        // The frequency is the number of the first field alone: up to a control byte or a
        // comma, at most 32 bytes.
        std::size_t field = 0;
        while (field < 32 && static_cast<unsigned char>(text[field]) >= 0x20 && text[field] != ',')
            ++field;
        const std::string freq(text.data(), field);
        FUZZ_CHECK(SameBits(doc.GetFreq(expected - 1), TextToDouble(freq.c_str())));
        if (stop >= end)
            break;
        p = stop + 1;
    }
    return 0;
}
