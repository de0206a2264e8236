// SPDX-License-Identifier: MIT
// Loads any bytes as the settings file, draws a measurement with the loaded colours and widths
// in both layouts, and checks that the settings saved at the end load again unchanged.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "document/qelt_print_doc.h"
#include "fuzz_support.h"
#include "text/code_page.h"
#include "view/qelt_print_view.h"

namespace {

bool SameSettings(const DisplayRecord& a, const DisplayRecord& b) {
    for (int i = 0; i < 5; ++i) {
        if (a.colors[i] != b.colors[i] || a.widths[i] != b.widths[i])
            return false;
    }
    return a.dataPath == b.dataPath && a.title == b.title && a.workDir == b.workDir;
}

// The texts of a record as a file of code page 932 holding their bytes reads them, when it is
// one: every text that code page and one of them not UTF-8.
bool ReadAsCodePage932(DisplayRecord& r) {
    bool someNotUtf8 = false;
    for (std::string* t : {&r.dataPath, &r.title, &r.workDir}) {
        someNotUtf8 = someNotUtf8 || !IsUtf8(*t);
        if (!Cp932ToUtf8(*t, *t))
            return false;
    }
    return someNotUtf8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFolder();
    const std::string dataFile = ValidDataFile();
    std::string iniPath;
    DisplayRecord loaded;
    DisplayRecord saved;
    {
        auto probe = std::make_unique<CQeltPrintDoc>();
        iniPath = probe->GetIniPath();
        FUZZ_CHECK(!iniPath.empty());
        FUZZ_CHECK(iniPath.compare(0, FuzzFolder().size(), FuzzFolder()) == 0);
        // The probe's own save at its end is replaced by the input below.
    }
    WriteFuzzFile(iniPath.substr(FuzzFolder().size()), data, size);
    {
        CQeltPrintDoc doc;
        loaded = doc.Current();
        FUZZ_CHECK(loaded.fileName.empty() && loaded.hasFileName == 0);
        FUZZ_CHECK(loaded.comment1.empty() && loaded.comment2.empty() && loaded.comment3.empty());
        FUZZ_CHECK(doc.ImportDataFile(dataFile) == 1);

        CQeltPrintView view;
        view.SetDocument(&doc);
        view.OnInitialUpdate();
        CheckingDC screen, printer;
        DrawBothLayouts(view, screen, printer);
        // On screen the pens are the record's own widths and colours: frame, grid, trace.
        FUZZ_CHECK(screen.penCount == 3 && printer.penCount == 3);
        for (int i = 0; i < 3; ++i) {
            FUZZ_CHECK(screen.penWidths[i] == loaded.widths[i]);
            FUZZ_CHECK(screen.penColors[i] == loaded.colors[i]);
            FUZZ_CHECK(printer.penColors[i] == loaded.colors[i]);
            // Printing triples them; a width too large to triple is the device's to clamp.
            const int w = loaded.widths[i];
            if (w > -INT_MAX / 30 && w < INT_MAX / 30)
                FUZZ_CHECK(printer.penWidths[i] == w * 30 / 10);
        }
        // The import moved the working folder; that is what the document now saves.
        saved = doc.Current();
    }
    // Whatever was loaded, empty texts and full 256-byte lines among them, loads again as it
    // was saved. A file of neither encoding keeps its bytes; once the text that made it neither
    // is gone (the import moves the working folder), the same bytes read as code page 932.
    CQeltPrintDoc again;
    DisplayRecord decoded = saved;
    FUZZ_CHECK(SameSettings(again.Current(), saved) ||
               (ReadAsCodePage932(decoded) && SameSettings(again.Current(), decoded)));
    return 0;
}
