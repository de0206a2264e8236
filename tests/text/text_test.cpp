// SPDX-License-Identifier: MIT
#include "text/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Checks the number and path helpers: TextToInt and TextToDouble read a leading number and ignore
// what follows, FormatDecimal writes an int, TruncToInt32 narrows a double, and FolderOfPath keeps
// a path up to its last slash. Input that is too large ends at the nearest limit, INT_MAX or
// INT_MIN for int and plus or minus HUGE_VAL for double, and text without a number gives 0. One
// test switches the process to a comma locale to show that the results do not depend on it.
struct IntCase {
    const char* name;
    const char* text;
    int value;
};

TEST(TextToInt, BehavesAsAtoiAndSaturates) {
    const IntCase cases[] = {
        {"plain", "42", 42},
        {"blanks_sign_trailing", "  -12abc", -12},
        {"plus", "+7", 7},
        {"tab_newline", "\t\n9", 9},
        {"empty", "", 0},
        {"letters", "abc", 0},
        {"lone_sign", "-", 0},
        {"hex_is_zero", "0x1F", 0},
        {"max", "2147483647", INT_MAX},
        {"min", "-2147483648", INT_MIN},
        {"above_max", "2147483648", INT_MAX},
        {"below_min", "-2147483649", INT_MIN},
        {"thirty_digits", "123456789012345678901234567890", INT_MAX},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextToInt(c.text), c.value);
    }
}

struct DoubleCase {
    const char* name;
    const char* text;
    double value;
};

TEST(TextToDouble, TakesOnlyTheDecimalForm) {
    // An exponent counts only when a digit follows it, so "4e+" is 4.0 while "25E-1x" is 2.5. In
    // "0x1p3" the number ends before the x, which leaves 0.
    const DoubleCase cases[] = {
        {"plain", "1000", 1000.0},
        {"fraction", " -3.5 ", -3.5},
        {"point_first", ".25", 0.25},
        {"point_last", "7.", 7.0},
        {"exponent", "1.5e3", 1500.0},
        {"exponent_sign", "25E-1x", 2.5},
        {"bare_exponent_ignored", "4e", 4.0},
        {"exponent_without_digits", "4e+", 4.0},
        {"stops_at_semicolon", "1000;-3.5", 1000.0},
        {"comma_is_no_point", "1,5", 1.0},
        {"hex_reads_its_zero", "0x1p3", 0.0},
        {"inf_word", "inf", 0.0},
        {"nan_word", "nan", 0.0},
        {"signed_inf_word", "-inf", 0.0},
        {"lone_point", ".", 0.0},
        {"empty", "", 0.0},
        {"underflow", "1e-400", 0.0},
        {"all_parts", "  +.5e+2", 50.0},
        {"leading_controls", "\n\v\f\r 3", 3.0},
        {"exponent_letter_only", "1.5e", 1.5},
        {"point_then_exponent", "1.e2", 100.0},
        {"sign_then_point_only", "-.", 0.0},
        {"leading_zeros", "007.50", 7.5},
        {"no_break_space_is_no_blank",
         "\xc2\xa0"
         "5",
         0.0},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextToDouble(c.text), c.value);
    }
    EXPECT_EQ(TextToDouble("1e309"), HUGE_VAL);
    EXPECT_EQ(TextToDouble("-1e400"), -HUGE_VAL);
    EXPECT_EQ(TextToDouble("1e99999999999999999999"), HUGE_VAL);
    EXPECT_EQ(TextToDouble(("1" + std::string(400, '0')).c_str()), HUGE_VAL);
    // 0.0 and -0.0 compare equal, so only the sign bit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(TextToDouble("-0")));
    // Around the length at which the number text needs a block of its own.
    EXPECT_EQ(TextToDouble(("1" + std::string(62, '0') + "x").c_str()), 1e62);
    // With 63 zeros the number is 64 digits long, one more than in the line before; the x behind
    // it is not part of it.
    EXPECT_EQ(TextToDouble(("1" + std::string(63, '0') + "x").c_str()), 1e63);
}

TEST(FormatDecimal, PercentDForm) {
    EXPECT_EQ(FormatDecimal(0), "0");
    EXPECT_EQ(FormatDecimal(-5), "-5");
    EXPECT_EQ(FormatDecimal(65536), "65536");
    EXPECT_EQ(FormatDecimal(INT_MIN), "-2147483648");
    EXPECT_EQ(FormatDecimal(INT_MAX), "2147483647");
}

// Restores the C locale however the test ends.
struct LocaleGuard {
    ~LocaleGuard() { std::setlocale(LC_ALL, "C"); }
};

TEST(TextConversions, IgnoreACommaDecimalLocale) {
    // setlocale changes the whole process, so the guard has to stand before the switch: a failing
    // ASSERT returns from the test, and the destructor still restores "C".
    LocaleGuard guard;
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing (scripts/setup-debian.sh installs locales-all)";
    // The C library itself now reads a comma: the locale really took effect.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    ASSERT_EQ(std::atof("20.66"), 20.0);

    EXPECT_EQ(TextToDouble("20.66"), 20.66);
    EXPECT_EQ(TextToDouble("-3.25e1"), -32.5);
    EXPECT_EQ(TextToDouble("20,66"), 20.0);
    EXPECT_EQ(TextToDouble("1e309"), HUGE_VAL);
    // The German locale groups thousands with a point, yet this must stay 1 and not become 1234.
    EXPECT_EQ(TextToInt("1.234"), 1);
    EXPECT_EQ(TextToInt("-1234567"), -1234567);
    EXPECT_EQ(FormatDecimal(-1234567), "-1234567");
}

TEST(TruncToInt32, TruncatesAndSaturates) {
    EXPECT_EQ(TruncToInt32(1.9), 1);
    EXPECT_EQ(TruncToInt32(-1.9), -1);
    EXPECT_EQ(TruncToInt32(std::nan("")), 0);
    EXPECT_EQ(TruncToInt32(HUGE_VAL), INT_MAX);
    EXPECT_EQ(TruncToInt32(-HUGE_VAL), INT_MIN);
    // The fraction goes first: 2147483647.9 truncates to INT_MAX, which still fits.
    EXPECT_EQ(TruncToInt32(2147483647.9), INT_MAX);
    EXPECT_EQ(TruncToInt32(-2147483648.9), INT_MIN);
    EXPECT_EQ(TruncToInt32(1e300), INT_MAX);
}

TEST(FolderOfPath, CutsAfterTheLastSlash) {
    EXPECT_EQ(FolderOfPath("/opt/qelt/data.csv"), "/opt/qelt/");
    EXPECT_EQ(FolderOfPath("/data.csv"), "/");
    EXPECT_EQ(FolderOfPath("data.csv"), "");
    EXPECT_EQ(FolderOfPath("/opt/qelt/"), "/opt/qelt/");
    EXPECT_EQ(FolderOfPath("/opt/計測/データ.csv"), "/opt/計測/");
}

}  // namespace
