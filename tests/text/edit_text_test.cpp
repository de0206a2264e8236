// SPDX-License-Identifier: MIT
#include "text/edit_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the text helpers through tables: each test walks rows of input and expected result, names
// the row in SCOPED_TRACE, and shares no state with the others. Width is counted in columns, and
// the cut takes its room in the same columns. Malformed UTF-8 stands beside good text, so the rows
// also fix how stray bytes are counted, kept or marked.
TEST(EditText, WidthCountsNarrowOneAndOtherTwo) {
    struct Case {
        const char* name;
        std::string text;
        int width;
    };
    // A whole character outside ASCII and U+FF61 to U+FF9F counts two, even é. A byte of no valid
    // sequence counts one, so ED A0 80 makes three.
    const Case cases[] = {
        {"empty", "", 0},
        {"ascii", "Abc 1/", 6},
        {"control_and_del", "\t\x7F", 2},
        {"kanji", "注釈", 4},
        {"half_width_katakana", "ｷｬﾝｾﾙ", 5},
        {"katakana_range_ends", "\xEF\xBD\xA1\xEF\xBE\x9F", 2},  // U+FF61, U+FF9F
        {"beside_the_range", "\xEF\xBD\xA0\xEF\xBE\xA0", 4},     // U+FF60, U+FFA0
        {"latin_accent", "é", 2},
        {"four_byte", "\xF0\x9F\x98\x80", 2},
        {"ideographic_space", "　", 2},
        {"lone_trail_byte", "\x80", 1},
        {"cut_sequence", "\xE6\xB3", 2},  // two bytes, each on its own
        {"overlong_slash", "\xC0\xAF", 2},
        {"surrogate_encoded", "\xED\xA0\x80", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextWidth(c.text), c.width);
    }
}

TEST(EditText, CutNeverSplitsACharacter) {
    struct Case {
        const char* name;
        std::string text;
        int room;
        std::string kept;
    };
    // A character that would pass the limit is dropped whole, so the result may be narrower than
    // the room: 注釈３ takes 6 columns, and room 5 keeps only 4. The cut ends there; in "aｱ注b" the b
    // is not pulled forward to fill the last column.
    const Case cases[] = {
        {"fits", "abc", 3, "abc"},
        {"ascii_cut", "abcd", 3, "abc"},
        {"kanji_odd_room", "注釈３", 5, "注釈"},
        {"kanji_even_room", "注釈３", 4, "注釈"},
        {"mixed", "aｱ注b", 3, "aｱ"},
        {"no_room", "abc", 0, ""},
        {"negative_room", "abc", -2, ""},
        {"four_byte_whole", "a\xF0\x9F\x98\x80", 2, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CutToWidth(c.text, c.room), c.kept);
    }
}

TEST(EditText, FirstLineEndsAtAnyLineBreak) {
    struct Case {
        const char* name;
        std::string text;
        std::string line;
    };
    // The rows with a NUL give their length, 7 and 5, because a string built from the bare literal
    // would end at the NUL.
    const Case cases[] = {
        {"none", "a b\tc", "a b\tc"},
        {"lf", "one\ntwo", "one"},
        {"crlf", "one\r\ntwo", "one"},
        {"cr", "one\rtwo", "one"},
        {"ff", "one\ftwo", "one"},
        {"leading_break", "\nrest", ""},
        {"end_of_file_mark", "one\x1Atwo", "one"},
        {"nul", std::string("one\0two", 7), "one"},
        {"nul_first", std::string("\0rest", 5), ""},
        {"other_control_bytes_stay", "a\x01\x0Bz", "a\x01\x0Bz"},
        {"japanese", "注釈１\n注釈２", "注釈１"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstLine(c.text), c.line);
        // IsOneLine must agree with FirstLine: it is true exactly when nothing was cut off.
        EXPECT_EQ(IsOneLine(c.text), c.line == c.text);
    }
}

TEST(EditText, NumberTextReadsFullWidthDigitsAndBlanksAsAscii) {
    struct Case {
        const char* name;
        std::string text;
        std::string read;
    };
    // After a stray lead byte the reading resumes at the very next byte, so E3 EF BC 95 still
    // yields a 5. That result is two literals because \xE35 would be read as one escape.
    const Case cases[] = {
        {"ascii_stays", " 12\t", " 12\t"},
        {"every_full_width_digit", "０１２３４５６７８９", "0123456789"},
        {"ideographic_space", "\u3000７\u3000", " 7 "},
        {"mixed", "1５ ", "15 "},
        {"full_width_minus_stays", "－１", "－1"},
        {"full_width_letter_stays", "ｘ", "ｘ"},
        {"beside_the_digits", "\uFF0F\uFF1A", "\uFF0F\uFF1A"},  // the characters either side
        {"other_spaces_stay", "\u2003\u00A0", "\u2003\u00A0"},
        {"cut_sequence_stays", "\xEF\xBC", "\xEF\xBC"},
        {"lone_trail_bytes_stay", "\xBC\x95", "\xBC\x95"},
        {"stray_lead_then_digit", "\xE3\xEF\xBC\x95",
         "\xE3"
         "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumberText(c.text), c.read);
    }
}

TEST(EditText, AChosenPathKeepsTheBytesOfWhatWasShownUnchanged) {
    EXPECT_EQ(ShownText("ok\xFF\xFE"
                        "end \xE3\x83 テスト"),
              "ok\xEF\xBF\xBD\xEF\xBF\xBD"
              "end \xEF\xBF\xBD\xEF\xBF\xBD テスト");
    struct Case {
        const char* name;
        std::string chosen;
        std::string original;
        std::string path;
    };
    const std::string mark = "\xEF\xBF\xBD";
    // Folder and name are matched separately with the shown form of the original, and a part that
    // matches gets its old bytes back. A mark typed where the original had none stays a mark.
    const Case cases[] = {
        {"kept whole", "/d/bad" + mark + ".csv", "/d/bad\377.csv", "/d/bad\377.csv"},
        {"the name kept in another folder", "/e/bad" + mark + ".csv", "/d/bad\377.csv",
         "/e/bad\377.csv"},
        {"the folder kept with another name", "/d\377/new.csv", "/d\377/old.csv", "/d\377/new.csv"},
        {"the folder as shown with another name", "/d" + mark + "/new.csv", "/d\377/old.csv",
         "/d\377/new.csv"},
        {"a name typed anew", "/d/other.csv", "/d/bad\377.csv", "/d/other.csv"},
        {"a mark typed where the name had none", "/d/a" + mark + ".csv", "/d/a.csv",
         "/d/a" + mark + ".csv"},
        {"nothing shown before", "/d/x.csv", "", "/d/x.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TakeBackBytes(c.chosen, c.original), c.path);
    }
}

}  // namespace
