// SPDX-License-Identifier: MIT
// A reader bounded to the lines its caller takes against a reader of the whole file: the first
// byte chooses how many lines (1 to 64, or 241 to 256 as the import and its neighbours take) and
// whether the rest is repeated until it reaches past the bounded read; both readers must give
// the same lines, with ReadLine and with ReadInt, and the bounded one nothing after them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "document/text_file.h"
#include "fuzz_support.h"

namespace {

void CompareLines(const std::string& path, int count, bool asInts) {
    CTextFile whole, bounded;
    FUZZ_CHECK(whole.Open(path, CTextFile::modeRead) == 1);
    FUZZ_CHECK(bounded.Open(path, CTextFile::modeRead, count) == 1);
    for (int i = 0; i < count; ++i) {
        if (asInts) {
            int a = 11, b = 22;
            const int na = whole.ReadInt(a), nb = bounded.ReadInt(b);
            FUZZ_CHECK(na == nb && a == b);
            if (na < 0)
                break;
        } else {
            std::string a = "whole", b = "bounded";
            const int na = whole.ReadLine(a), nb = bounded.ReadLine(b);
            FUZZ_CHECK(na == nb);
            if (na < 0) {
                FUZZ_CHECK(b == "bounded");
                break;
            }
            FUZZ_CHECK(a == b);
        }
    }
    std::string kept = "kept";
    FUZZ_CHECK(bounded.ReadLine(kept) == -1 && kept == "kept");
    FUZZ_CHECK(bounded.GetPos() <= static_cast<int>(CTextFile::ReadLimitFor(count)));
    FUZZ_CHECK(whole.Close() == 1 && bounded.Close() == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const unsigned select = data[0];
    const int count = (select & 0x80) ? 241 + static_cast<int>(select & 0x0F)
                                      : 1 + static_cast<int>(select & 0x3F);
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((select & 0x40) && !body.empty()) {
        const std::string once = body;
        while (body.size() < CTextFile::ReadLimitFor(count) + 64) body += once;
    }
    const std::string path = WriteFuzzFile("bounded.txt", body);
    CompareLines(path, count, false);
    CompareLines(path, count, true);
    return 0;
}
