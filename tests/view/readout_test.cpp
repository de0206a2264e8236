// SPDX-License-Identifier: MIT
#include <cmath>
#include <limits>

#include "text/format_thousands.h"
#include "view/view_fixture.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();

TEST(FormatTenths, RoundsToTheNearestTenth) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {-3.2, "-3.2"},
        {-5.49, "-5.5"},
        {-5.44, "-5.4"},
        {0, "0.0"},
        {-0.04, "0.0"},  // no "-0.0"
        {-0.05, "-0.1"},
        {0.25, "0.3"},  // halves away from zero
        {-0.25, "-0.3"},
        {12, "12.0"},
        {-100, "-100.0"},
        {99.96, "100.0"},
        // Out of range: saturated in tenths.
        {1e300, "214748364.7"},
        {kInf, "214748364.7"},
        {-kInf, "-214748364.8"},
        {std::nan(""), "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatTenths(c.value), c.text);
    }
}

// A sweep of 100 Hz steps from 100 Hz. Even points lie at -20 dB and odd ones at -40 dB, so two
// points equally far away across the picture are told apart by their height; points 199 and 200
// (numbers 200 and 201) share -30 dB, and point 125 lies at -3.2 dB.  Point 0 is written with
// two decimals, point 250 with blanks and an exponent.
class ReadoutTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ASSERT_EQ(LoadHundredHzSteps([](int k) {
                      const char* level = k % 2 ? "-40" : "-20";
                      if (k == 199 || k == 200)
                          level = "-30";
                      if (k == 125)
                          level = "-3.2";
                      if (k == 0)
                          level = "-7.44";
                      if (k == 250)
                          level = "  -2.0e1";
                      return level;
                  }),
                  1);
    }
    int Y(int k) const { return m_view.LevelY(m_doc->GetLevel(k)); }
};

TEST_F(ReadoutTest, NamesTheNearestPointInTheLabelsFormats) {
    struct Case {
        const char* name;
        int x, y;
        const char* text;  // empty: no readout
    };
    // Points lie at x = 50 + k * 1.2 (truncated): 4 at 54, 5 at 56, 199 at 288, 200 at 290.
    const Case cases[] = {
        {"on_the_middle_point", 200, Y(125), "No. 126  12,600 Hz  -3.2 dB"},
        {"above_the_middle_point", 200, 75, "No. 126  12,600 Hz  -3.2 dB"},
        {"left_edge", 50, Y(0), "No. 1  100 Hz  -7.44 dB"},
        {"right_edge", 350, 200, "No. 251  25,100 Hz  -2.0e1 dB"},
        {"nearer_the_left_one", 54, Y(5), "No. 5  500 Hz  -20 dB"},
        {"midway_at_the_odd_ones_height", 55, Y(5), "No. 6  600 Hz  -40 dB"},
        {"midway_at_the_even_ones_height", 55, Y(4), "No. 5  500 Hz  -20 dB"},
        {"midway_at_the_same_height", 289, Y(200), "No. 200  20,000 Hz  -30 dB"},
        {"top_left_corner", 50, 70, "No. 1  100 Hz  -7.44 dB"},
        {"bottom_right_corner", 350, 370, "No. 251  25,100 Hz  -2.0e1 dB"},
        {"left_of_the_frame", 49, 200, ""},
        {"right_of_the_frame", 351, 200, ""},
        {"above_the_frame", 200, 69, ""},
        {"below_the_frame", 200, 371, ""},
        {"on_a_label", 200, 380, ""},
        {"far_away", -100000, 2147483647, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_view.ReadoutAt(c.x, c.y), c.text);
    }
}

// The readout reads the levels without the trace cursor, which the drawing relies on.
TEST_F(ReadoutTest, LeavesTheTraceCursorAlone) {
    m_doc->ResetTraceCursor();
    m_doc->NextTraceLevel();
    EXPECT_EQ(m_view.ReadoutAt(200, 200), "No. 126  12,600 Hz  -3.2 dB");
    EXPECT_EQ(m_doc->GetTraceIndex(), 1);
}

// The level is the file's own text, never rounded; where the field holds no plain number (the
// import reads such a field as 0 or as what its number part says) the level is given in tenths.
TEST_F(ViewTest, ReadoutGivesTheLevelAsTheFileWritesIt) {
    struct Case {
        const char* field;
        const char* level;
    };
    const Case cases[] = {
        {"-7.44", "-7.44"}, {"-7.440", "-7.440"}, {" -7.44", "-7.44"},  {"+3", "+3"},
        {"-.5", "-.5"},     {"12.", "12."},       {"-7.44dB", "-7.44"}, {"1e", "1"},
        {"abc", "0.0"},     {"", "0.0"},          {"-", "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_EQ(
            Load(std::vector<std::string>(251, "1000"), std::vector<std::string>(251, c.field)), 1);
        EXPECT_EQ(m_view.PointReadout(125), std::string("No. 126  1,000 Hz  ") + c.level + " dB");
    }
}

TEST_F(ViewTest, NoReadoutWithoutValidDataOrWhilePrinting) {
    ASSERT_EQ(LoadFlat("-3"), 1);
    EXPECT_EQ(m_view.ReadoutAt(200, 200), "No. 126  1,000 Hz  -3 dB");
    m_view.SetPrinting(1);
    EXPECT_EQ(m_view.ReadoutAt(200, 200), "");
    m_view.SetPrinting(0);
    ASSERT_EQ(Load({"1000"}, {"-3"}), 0);
    EXPECT_EQ(m_view.ReadoutAt(200, 200), "");
}

}  // namespace
