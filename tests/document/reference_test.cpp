// SPDX-License-Identifier: MIT
#include "document/reference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A reference at 0 dB everywhere from 1000 Hz in steps of 40 Hz, the band +2 / -3 dB.
ReferenceTrace FlatReference() {
    ReferenceTrace ref;
    for (int k = 0; k < ReferenceTrace::kPointCount; ++k) {
        ref.freqs[k] = 1000 + 40 * k;
        ref.levels[k] = 0.0;
    }
    ref.tolerance = {2.0, 3.0};
    return ref;
}

// The point counts from 0, and the level replaces the one at that point; it is not an offset.
struct Change {
    int point;
    double level;
};

// One row of the table. The members point, deviation and outside are not looked at when kind is
// kOtherFrequencies. A row that changes the reference is also judged with a band of +3 / -3 dB
// instead of +2 / -3 dB.
struct JudgeCase {
    const char* name;
    std::vector<Change> levels;  // the measurement: the reference with these points changed
    int otherFreqAt;             // a point of another frequency, or -1
    Verdict::Kind kind;
    int point;
    double deviation;
    std::vector<int> outside;
    std::vector<Change> reference = {};  // points of the reference changed
};

// A deviation is the measured level minus the reference, with its sign. The verdict names the
// point whose deviation is largest in size, on a pass too: in "inside", -2.5 at point 20 outweighs
// 1.5 at point 10. A level exactly on a limit passes, and of two equal sizes the lower point is
// named. The outside list holds each point beyond its own limit, so in "largest_inside" it is
// point 7 (2.5 over 2), not the named point 8.
const JudgeCase kJudgeCases[] = {
    {"inside", {{10, 1.5}, {20, -2.5}}, -1, Verdict::kPass, 20, -2.5, {}},
    {"touching_both_limits", {{10, 2.0}, {200, -3.0}}, -1, Verdict::kPass, 200, -3.0, {}},
    {"above_at_one_point", {{125, 2.1}}, -1, Verdict::kFail, 125, 2.1, {125}},
    {"below_at_one_point", {{250, -4.2}, {3, 1.0}}, -1, Verdict::kFail, 250, -4.2, {250}},
    // The largest deviation may lie inside the band on the side that allows more.
    {"largest_inside", {{7, 2.5}, {8, -2.9}}, -1, Verdict::kFail, 8, -2.9, {7}},
    {"equal_deviations_first", {{30, -3.5}, {40, 3.5}}, -1, Verdict::kFail, 30, -3.5, {30, 40}},
    // -1.9 - -4.9 and -6.9 - -3.9 come out a little beyond 3 in binary; the limits hold as
    // the files write them.
    {"touching_after_subtraction",
     {{50, -1.9}, {60, -6.9}},
     -1,
     Verdict::kPass,
     50,
     -1.9 - -4.9,
     {},
     {{50, -4.9}, {60, -3.9}}},
    {"other_frequencies", {{10, 9.0}}, 100, Verdict::kOtherFrequencies, 0, 0.0, {}},
};

TEST(JudgeMeasurementTest, TableOfMeasurements) {
    for (const JudgeCase& c : kJudgeCases) {
        SCOPED_TRACE(c.name);
        ReferenceTrace ref = FlatReference();
        ref.tolerance = {3.0, 3.0};
        // Rows with a changed reference keep the upper limit of 3: point 50 of
        // "touching_after_subtraction" deviates by -1.9 + 4.9 = +3, which a limit of 2 would fail.
        if (c.reference.empty())
            ref.tolerance = {2.0, 3.0};
        // The reference must be changed before it is copied below, so that points the row doesn't
        // mention measure a deviation of 0.
        for (const Change& change : c.reference) ref.levels[change.point] = change.level;
        double freqs[ReferenceTrace::kPointCount];
        double levels[ReferenceTrace::kPointCount];
        for (int k = 0; k < ReferenceTrace::kPointCount; ++k) {
            freqs[k] = ref.freqs[k];
            levels[k] = ref.levels[k];
        }
        for (const Change& change : c.levels) levels[change.point] = change.level;
        // A shift of 1 Hz at one point, here from 5000 to 5001 Hz, is enough to refuse the
        // comparison, even with a level 9 dB off elsewhere.
        if (c.otherFreqAt >= 0)
            freqs[c.otherFreqAt] += 1.0;
        const Verdict v = JudgeMeasurement(freqs, levels, ref);
        EXPECT_EQ(v.kind, c.kind);
        if (c.kind == Verdict::kOtherFrequencies)
            continue;
        EXPECT_EQ(v.point, c.point);
        EXPECT_DOUBLE_EQ(v.freq, ref.freqs[c.point]);
        EXPECT_DOUBLE_EQ(v.deviation, c.deviation);
        // Collected in rising order, which is why the rows list their points that way.
        std::vector<int> outside;
        for (int k = 0; k < ReferenceTrace::kPointCount; ++k)
            if (v.outside[k])
                outside.push_back(k);
        EXPECT_EQ(outside, c.outside);
    }
}

// The text numbers points from 1, so point 125 reads "No. 126"; it groups the digits of the
// frequency and rounds the deviation to one decimal, 1.04 giving 1.0. VerdictWord gives the
// point's frequency and deviation for a failure but not for a pass.
TEST(VerdictTextTest, WordsOfEachKind) {
    Verdict fail;
    fail.kind = Verdict::kFail;
    fail.point = 125;
    fail.freq = 12600;
    fail.deviation = -4.2;
    Verdict pass = fail;
    pass.kind = Verdict::kPass;
    pass.deviation = 1.04;
    Verdict other;
    other.kind = Verdict::kOtherFrequencies;
    const struct {
        const char* name;
        Verdict verdict;
        std::string text;
        std::string word;
    } cases[] = {
        {"fail", fail, "不合格  No. 126  12,600 Hz  -4.2 dB", "fail, -4.2 dB at 12,600 Hz"},
        {"pass", pass, "合格  No. 126  12,600 Hz  1.0 dB", "pass"},
        {"other", other, "判定不可（周波数が基準と異なります）",
         "not compared, the frequencies differ from the reference"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VerdictText(c.verdict), c.text);
        EXPECT_EQ(VerdictWord(c.verdict), c.word);
    }
}

// One number sets both limits. The lower limit may be written with or without a minus and is
// stored as a positive size, so "+2,-4" gives 2 and 4, while "-3" and "2,+4" are refused.
TEST(ReadToleranceTest, OneOrTwoLimits) {
    const struct {
        const char* text;
        int ok;
        double upper, lower;
    } cases[] = {
        {"3", 1, 3, 3},     {"1.5", 1, 1.5, 1.5}, {"2,4", 1, 2, 4},  {"+2,-4", 1, 2, 4},
        {"0", 1, 0, 0},     {"", 0, 0, 0},        {"x", 0, 0, 0},    {"2,", 0, 0, 0},
        {",4", 0, 0, 0},    {"-3", 0, 0, 0},      {"2,+4", 0, 0, 0}, {"1.2.3", 0, 0, 0},
        {"2,4,5", 0, 0, 0}, {"1e3", 0, 0, 0},     {" 3", 0, 0, 0},   {".", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // No row expects 9, so finding it afterwards proves that refused text leaves the caller's
        // tolerance untouched.
        Tolerance t{9, 9};
        EXPECT_EQ(ReadTolerance(c.text, t), c.ok);
        EXPECT_DOUBLE_EQ(t.upper, c.ok ? c.upper : 9);
        EXPECT_DOUBLE_EQ(t.lower, c.ok ? c.lower : 9);
    }
    // ToleranceText is for display, with signs and one decimal. ToleranceValue keeps the digits
    // needed to read the limits back, as 1.25 shows.
    EXPECT_EQ(ToleranceText({2, 4}), "+2.0 / -4.0 dB");
    Tolerance back;
    EXPECT_EQ(ToleranceValue({1.25, 4}), "1.25,4");
    ASSERT_EQ(ReadTolerance(ToleranceValue({1.25, 4}), back), 1);
    EXPECT_DOUBLE_EQ(back.upper, 1.25);
    EXPECT_DOUBLE_EQ(back.lower, 4);
}

}  // namespace
