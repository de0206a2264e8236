// SPDX-License-Identifier: MIT
#include "view/view_fixture.h"

#include <cstdio>

#include "support/temp_folder.h"

// Builds measurement files from field texts and runs them through the document's own import, so
// tests go through real parsing. The sweep builders only prepare 251 frequency and level texts and
// hand them to Load, which needs the document made by SetUp. The view gets its initial update even
// when the import fails. OfKind then picks one kind of call out of a recorded drawing, in order.
int ViewTest::Load(const std::vector<std::string>& freqs, const std::vector<std::string>& levels,
                   const std::vector<std::string>& tail) {
    std::string bytes;
    for (std::size_t k = 0; k < freqs.size() && k < levels.size(); ++k)
        bytes += freqs[k] + "," + levels[k] + "\r\n";
    for (const std::string& line : tail) bytes += line + "\r\n";
    EXPECT_EQ(WriteBytes(DataPath(), bytes), 1);
    const int result = m_doc->ImportDataFile(DataPath());
    m_view.OnInitialUpdate();
    return result;
}

int ViewTest::LoadSweep(double (*level)(int k), const std::vector<std::string>& tail) {
    std::vector<std::string> freqs;
    std::vector<std::string> levels;
    for (int k = 0; k < 251; ++k) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d", 1000 + 40 * k);
        freqs.push_back(buf);
        // Seventeen significant digits are enough for the text to carry a double without loss.
        std::snprintf(buf, sizeof buf, "%.17g", level(k));
        levels.push_back(buf);
    }
    return Load(freqs, levels, tail);
}

int ViewTest::LoadHundredHzSteps(const char* (*levelText)(int k)) {
    std::vector<std::string> freqs, levels;
    for (int k = 0; k < 251; ++k) {
        freqs.push_back(std::to_string(100 * (k + 1)));
        levels.push_back(levelText(k));
    }
    return Load(freqs, levels);
}

std::vector<RecordingDC::Call> OfKind(const std::vector<RecordingDC::Call>& calls,
                                      RecordingDC::Kind kind) {
    std::vector<RecordingDC::Call> out;
    for (const RecordingDC::Call& c : calls)
        if (c.kind == kind)
            out.push_back(c);
    return out;
}
