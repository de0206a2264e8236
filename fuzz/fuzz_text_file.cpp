// SPDX-License-Identifier: MIT
// Reads any image line by line, once with ReadLine and once with ReadInt, and checks that both
// walk the same lines within the line limit and that the end of the data stays the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/text_file.h"
#include "fuzz_support.h"
#include "text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = WriteFuzzFile("input.txt", data, size);

    std::vector<int> counts;
    std::vector<std::string> lines;
    {
        CTextFile file;
        FUZZ_CHECK(file.Open(path, CTextFile::modeRead) == 1);
        FUZZ_CHECK(file.Open(path, CTextFile::modeRead) == 0);
        std::string line = "untouched";
        int n;
        while ((n = file.ReadLine(line)) >= 0) {
            FUZZ_CHECK(n <= CTextFile::kMaxLine);
            FUZZ_CHECK(line.size() <= static_cast<std::size_t>(n));
            FUZZ_CHECK(line.find('\0') == std::string::npos);
            counts.push_back(n);
            lines.push_back(line);
            // Every line but an empty one consumes at least one byte, and so does each line end:
            // the reading always comes to an end.
            FUZZ_CHECK(counts.size() <= size + 1);
        }
        FUZZ_CHECK(file.GetPos() >= 0 && file.GetPos() <= static_cast<int>(size));
        line = "kept";
        FUZZ_CHECK(file.ReadLine(line) == -1 && line == "kept");
        FUZZ_CHECK(file.WriteLine("x") == -1);
        FUZZ_CHECK(file.Close() == 1);
        FUZZ_CHECK(file.Close() == 0);
        FUZZ_CHECK(file.ReadLine(line) == -1);
    }
    {
        CTextFile file;
        FUZZ_CHECK(file.Open(path, CTextFile::modeRead) == 1);
        for (std::size_t i = 0; i < counts.size(); ++i) {
            int value = 12345;
            FUZZ_CHECK(file.ReadInt(value) == counts[i]);
            FUZZ_CHECK(value == TextToInt(lines[i].c_str()));
        }
        int value = 12345;
        FUZZ_CHECK(file.ReadInt(value) == -1 && value == 0);
        FUZZ_CHECK(file.Close() == 1);
        value = 7;
        FUZZ_CHECK(file.ReadInt(value) == -1 && value == 7);
    }
    return 0;
}
