// SPDX-License-Identifier: MIT
// Writes any texts as lines, enough of them to pass the output buffer so that it is written out
// in several pieces, and checks the file byte for byte; texts that hold no line end read back
// as the same lines.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document/text_file.h"
#include "fuzz_support.h"
#include "os/file.h"

namespace {

// True when the text, followed by CR LF, reads back as exactly this one line.
bool ReadsBackWhole(const std::string& t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c == 0x1A || c == 0x0C)
            return false;
        if ((c == '\r' || c == '\n') && i + 1 < t.size()) {
            const unsigned char next = static_cast<unsigned char>(t[i + 1]);
            if ((c == '\r' && next == '\n') || next == '\t' || (next >= 0x21 && next <= 0x7F))
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The texts are the input's pieces between 0 bytes, a 0 byte being where a text ends anyway.
    std::vector<std::string> texts;
    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    for (const char* start = p; start <= end;) {
        const char* stop = static_cast<const char*>(std::memchr(start, 0, end - start));
        if (!stop)
            stop = end;
        texts.emplace_back(start, stop);
        start = stop + 1;
    }

    const std::string path = FuzzFolder() + "written.txt";
    std::string expected;
    std::vector<std::string> lines;
    {
        CTextFile file;
        FUZZ_CHECK(file.Open(path, CTextFile::modeWrite) == 1);
        FUZZ_CHECK(file.ReadLine(expected) == -1);
        while (expected.size() < 70000 && lines.size() < 20000) {
            for (const std::string& t : texts) {
                const std::string cut = t.substr(0, CTextFile::kMaxLine);
                FUZZ_CHECK(file.WriteLine(t) == static_cast<int>(cut.size()));
                expected += cut + "\r\n";
                lines.push_back(cut);
            }
        }
        FUZZ_CHECK(file.Close() == 1);
    }
    FileImage image;
    FUZZ_CHECK(ReadWholeFile(path, image) == 1);
    FUZZ_CHECK(image.Size() == expected.size());
    FUZZ_CHECK(std::memcmp(image.Data(), expected.data(), expected.size()) == 0);

    bool whole = true;
    for (const std::string& t : texts) whole = whole && ReadsBackWhole(t.substr(0, 256));
    if (!whole)
        return 0;
    CTextFile file;
    FUZZ_CHECK(file.Open(path, CTextFile::modeRead) == 1);
    std::string line;
    for (const std::string& want : lines) {
        FUZZ_CHECK(file.ReadLine(line) == static_cast<int>(want.size()));
        FUZZ_CHECK(line == want);
    }
    FUZZ_CHECK(file.ReadLine(line) == -1);
    return 0;
}
