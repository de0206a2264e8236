// SPDX-License-Identifier: MIT
#include "text/code_page.h"

#include <gtest/gtest.h>

#include "support/code_page_fixtures.h"

namespace {

TEST(CodePage, EachKindOfCharacterConvertsBothWays) {
    for (const Cp932Text& t : Cp932Texts()) {
        SCOPED_TRACE(t.name);
        EXPECT_FALSE(IsUtf8(t.bytes));
        std::string text = "stale";
        ASSERT_TRUE(Cp932ToUtf8(t.bytes, text));
        EXPECT_EQ(text, t.text);
        EXPECT_TRUE(IsUtf8(text));
        std::string bytes;
        ASSERT_TRUE(Utf8ToCp932(text, bytes));
        // A character of several forms goes back in the one of JIS X 0208, which has it too.
        EXPECT_EQ(bytes, std::string(t.name) == "NEC and IBM forms of one character"
                             ? HexBytes("81 e6 20 81 e6")
                             : t.bytes);
    }
}

TEST(CodePage, WhatIsNotTheCodePageIsRefusedAndLeavesTheResultAlone) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case bytes[] = {
        {"a lead byte at the end", "a" + HexBytes("83")},
        {"a byte no character starts with", HexBytes("80 41")},
        {"a byte beyond the code page", HexBytes("fd")},
        {"a second byte out of its range", HexBytes("83 20")},
        {"an unassigned row", HexBytes("85 40")},
    };
    for (const Case& c : bytes) {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        EXPECT_FALSE(Cp932ToUtf8(c.bytes, out));
        EXPECT_EQ(out, "stale");
    }
    // Characters it has no form for, and those it gives back as others.
    for (const char* text : {"😀", "✓", "é", "¥", "a—b", "\xFF"}) {
        SCOPED_TRACE(text);
        std::string out = "stale";
        EXPECT_FALSE(Utf8ToCp932(text, out));
        EXPECT_EQ(out, "stale");
    }
}

TEST(CodePage, Utf8IsRecognisedWhole) {
    EXPECT_TRUE(IsUtf8(""));
    EXPECT_TRUE(IsUtf8("ASCII\t\r\n"));
    EXPECT_TRUE(IsUtf8("テスト ① ｱ 😀"));
    EXPECT_FALSE(IsUtf8("ok\xFF\xFE"));
    EXPECT_FALSE(IsUtf8("\xE3\x83"));      // cut short
    EXPECT_FALSE(IsUtf8("\xC0\xAF"));      // an overlong form
    EXPECT_FALSE(IsUtf8("\xED\xA0\x80"));  // a surrogate
}

}  // namespace
