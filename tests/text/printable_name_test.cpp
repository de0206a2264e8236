// SPDX-License-Identifier: MIT
#include "text/printable_name.h"

#include <gtest/gtest.h>

#include <string>

// Checks that PrintableName keeps printable text, Japanese included, and writes control characters
// and bytes outside valid UTF-8 as \xNN with two lower-case hex digits. A control character of two
// bytes is escaped byte by byte.
TEST(PrintableName, EscapesWhatATerminalWouldObey) {
    struct Case {
        const char* name;
        std::string text;
        const char* shown;
    };
    // A real backslash is doubled, so the typed text a\x1b shows as a\\x1b and cannot be taken for
    // an escaped ESC byte, which shows as a\x1b.
    const Case cases[] = {
        {"plain", "/data/m 1.csv", "/data/m 1.csv"},
        {"Japanese kept", "/測定/ﾃﾞｰﾀ.csv", "/測定/ﾃﾞｰﾀ.csv"},
        {"escape sequence", "a\x1b]0;owned\x07.csv", "a\\x1b]0;owned\\x07.csv"},
        {"line end and tab", "a\nb\tc\r", "a\\x0ab\\x09c\\x0d"},
        {"delete", "a\x7f", "a\\x7f"},
        {"backslash doubled", "a\\x1b", "a\\\\x1b"},
        {"C1 control as UTF-8",
         "a\xc2\x9b"
         "2J",
         "a\\xc2\\x9b2J"},
        {"stray byte",
         "a\x9b"
         "2J",
         "a\\x9b2J"},
        {"cut sequence", "a\xe6\xb8", "a\\xe6\\xb8"},
        {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"last character", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"beyond the last", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"0 byte", std::string("a\0b", 3), "a\\x00b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintableName(c.text), c.shown);
    }
}
