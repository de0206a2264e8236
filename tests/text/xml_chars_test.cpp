// SPDX-License-Identifier: MIT
#include "text/xml_chars.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks that DropNonXmlChars removes control characters other than tab, line feed and carriage
// return, and also U+FFFE and U+FFFF, while their neighbours U+FFFC and U+FFFD and a sequence cut
// short at the end stay.
TEST(DropNonXmlChars, LeavesOutWhatXmlCannotHold) {
    struct Case {
        const char* name;
        std::string text;
        std::string kept;
    };
    const Case cases[] = {
        {"plain", "<text>QELT 印刷</text>", "<text>QELT 印刷</text>"},
        {"tab, line feed, carriage return stay", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"controls",
         "a\x01\x08\x0b\x0c\x0e\x1f"
         "b",
         "ab"},
        {"0 byte", std::string("a\0b", 3), "ab"},
        {"U+FFFE and U+FFFF",
         "a\xef\xbf\xbe"
         "b\xef\xbf\xbf"
         "c",
         "abc"},
        {"U+FFFD stays", "a\xef\xbf\xbd", "a\xef\xbf\xbd"},
        {"U+FFFC stays", "a\xef\xbf\xbc", "a\xef\xbf\xbc"},
        {"cut at the end", "a\xef\xbf", "a\xef\xbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        // The function works inside the buffer and returns the new length, so the leftover tail is
        // cut off here.
        text.resize(DropNonXmlChars(&text[0], text.size()));
        EXPECT_EQ(text, c.kept);
    }
}

}  // namespace
