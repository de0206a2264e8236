// SPDX-License-Identifier: MIT
// The input as the date line of a saved measurement: the print dialog's proposal for new data is
// the working folder, then "qelt" or "qelt-YYYY-MM-DD-HHMM" of a real date and time, then
// ".pdf", so the name never leaves the folder nor holds a byte of the date line's own; and a
// date it accepts, written back in the document's own form, gives the same name again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

const char kFolder[] = "/w/";

// The 251 lines of a measurement.
const std::string& Measurement() {
    static const std::string text = [] {
        std::string lines;
        for (int k = 0; k < 251; ++k) {
            char line[64];
            std::snprintf(line, sizeof line, "%d,-%d.%d\r\n", 1000 + 40 * k, k % 37, k % 10);
            lines += line;
        }
        return lines;
    }();
    return text;
}

// The name proposed for the measurement whose data file ends with tail, or "" when the file
// does not import.
std::string ProposalFor(const std::string& tail) {
    Pair& p = Objects();
    if (!p.doc.ImportDataFile(WriteFuzzFile("dated.csv", Measurement() + tail)))
        return std::string();
    p.view.OnInitialUpdate();
    DisplayRecord& r = p.view.Record();
    r.hasFileName = 0;
    r.workDir = kFolder;
    return p.view.PrintToFileName();
}

// The number of digits at stem[at, at + n), or -1.
int Digits(const std::string& stem, std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (stem[i] < '0' || stem[i] > '9')
            return -1;
        v = v * 10 + (stem[i] - '0');
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::string name = ProposalFor(line + "\r\n");
    if (name.empty())
        return 0;
    const std::string folder = kFolder;
    FUZZ_CHECK(name.size() > folder.size() + 4 && name.compare(0, folder.size(), folder) == 0);
    FUZZ_CHECK(name.compare(name.size() - 4, 4, ".pdf") == 0);
    const std::string stem = name.substr(folder.size(), name.size() - folder.size() - 4);
    if (stem == "qelt")
        return 0;
    // qelt-YYYY-MM-DD-HHMM
    FUZZ_CHECK(stem.size() == 20 && stem.compare(0, 5, "qelt-") == 0 && stem[9] == '-' &&
               stem[12] == '-' && stem[15] == '-');
    const int year = Digits(stem, 5, 4), month = Digits(stem, 10, 2), day = Digits(stem, 13, 2);
    const int hour = Digits(stem, 16, 2), minute = Digits(stem, 18, 2);
    FUZZ_CHECK(year >= 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31);
    FUZZ_CHECK(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59);
    // The document's own form of the date line.
    char own[40];
    std::snprintf(own, sizeof own, "%d-%d-%d  %d:%02d\r\n", year, month, day, hour, minute);
    FUZZ_CHECK(ProposalFor(own) == name);
    return 0;
}
