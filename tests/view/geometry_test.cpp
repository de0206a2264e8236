// SPDX-License-Identifier: MIT
#include <climits>
#include <cmath>
#include <limits>

#include "view/view_fixture.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every point has the same level, for tests that need a valid sweep but not its shape. A sweep
// with all levels at -2000 gives a scale top of 0.
double Flat(int) {
    return -2000.0;
}

// Screen columns are 30 apart from 50 and rows 30 apart upwards from 370; in print the step is 170
// from 370 and 2400. Indices -1 and 11 continue the same steps outside the grid. The 250 point
// intervals share ten columns and fractions are cut off: point 124 lies at 50 + 148.8, so 198, and
// in print at 370 + 843.2, so 1213.
TEST_F(ViewTest, GridAndPointPositionsInBothLayouts) {
    struct Case {
        const char* name;
        int printing;
        int column[4];  // ColumnX of -1, 0, 10, 11
        int row[4];     // RowY of -1, 0, 10, 11
        int point[7];   // PointX of 0, 1, 2, 124, 125, 249, 250
        int fontSize;
    };
    const Case cases[] = {
        {"screen", 0, {20, 50, 350, 380}, {400, 370, 70, 40}, {50, 51, 52, 198, 200, 348, 350}, 80},
        {"printing",
         1,
         {200, 370, 2070, 2240},
         {2570, 2400, 700, 530},
         {370, 376, 383, 1213, 1220, 2063, 2070},
         450},
        // Any set flag selects the printing layout.
        {"printing_flag_2",
         2,
         {200, 370, 2070, 2240},
         {2570, 2400, 700, 530},
         {370, 376, 383, 1213, 1220, 2063, 2070},
         450},
    };
    const int indices[4] = {-1, 0, 10, 11};
    const int points[7] = {0, 1, 2, 124, 125, 249, 250};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view.SetPrinting(c.printing);
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(m_view.ColumnX(indices[n]), c.column[n]) << "column " << indices[n];
            EXPECT_EQ(m_view.RowY(indices[n]), c.row[n]) << "row " << indices[n];
        }
        for (int n = 0; n < 7; ++n) EXPECT_EQ(m_view.PointX(points[n]), c.point[n]) << points[n];
        EXPECT_EQ(m_view.FontPointSize(), c.fontSize);
    }
}

// The product of index and step leaves the int range, so the result must stop at the limit instead
// of wrapping to the other side of the page. y grows downwards while rows count upwards, which is
// why RowY swaps the two limits.
TEST_F(ViewTest, PositionsOfExtremeIndicesSaturate) {
    for (int printing : {0, 1}) {
        SCOPED_TRACE(printing);
        m_view.SetPrinting(printing);
        EXPECT_EQ(m_view.ColumnX(INT_MAX), INT_MAX);
        EXPECT_EQ(m_view.ColumnX(INT_MIN), INT_MIN);
        EXPECT_EQ(m_view.RowY(INT_MIN), INT_MAX);
        EXPECT_EQ(m_view.RowY(INT_MAX), INT_MIN);
        EXPECT_EQ(m_view.PointX(INT_MAX), INT_MAX);
    }
}

// The height is the bottom row minus the offset, at 3 pixels per dB on screen and 17 in print. At
// -79.5 the offsets 1.5 and 8.5 become 1 and 8, giving 369 and 2392; at -80.5, -1.5 becomes -1,
// giving 371. Levels outside the window keep their true position, so 30 dB lands above the grid at
// 40.
TEST_F(ViewTest, LevelYTruncatesTowardZeroWithoutClamping) {
    // The highest level 9.99 puts the window at -80 ... 20 dB.
    ASSERT_EQ(Load(std::vector<std::string>(251, "1000"), std::vector<std::string>(251, "9.99")),
              1);
    // The heights in the table hold for this window alone, so the test stops here if the scale
    // differs.
    ASSERT_EQ(m_view.ScaleBottom(), -80.0);
    struct Case {
        const char* name;
        double level;
        int screen;
        int printing;
    };
    const Case cases[] = {
        {"bottom", -80.0, 370, 2400},
        {"half_above_bottom", -79.5, 369, 2392},
        {"half_below_bottom", -80.5, 371, 2408},
        {"top", 20.0, 70, 700},
        {"fifty_below_bottom", -130.0, 520, 3250},
        {"above_top", 30.0, 40, 530},
        {"third_of_a_db", -79.7, 370, 2395},
        {"nan_is_the_bottom", kNaN, 370, 2400},
        {"plus_infinity", kInf, 370 - INT_MAX, 2400 - INT_MAX},
        {"minus_infinity_saturates", -kInf, INT_MAX, INT_MAX},
        {"beyond_32_bits", 1e12, 370 - INT_MAX, 2400 - INT_MAX},
        {"far_below", -1e12, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view.SetPrinting(0);
        EXPECT_EQ(m_view.LevelY(c.level), c.screen);
        m_view.SetPrinting(1);
        EXPECT_EQ(m_view.LevelY(c.level), c.printing);
    }
}

// At 0 dB and above, the top is the level rounded down to a multiple of 10, plus 20: 9.99 gives 20
// and 10 gives 30. In the lowest cases it stays at 0. For "-3000" and "-1e400" the other points,
// at -2000, are the highest.
TEST_F(ViewTest, ScaleTopFromTheHighestLevel) {
    struct Case {
        const char* name;
        const char* highest;  // one level; all others -2000
        int top;
    };
    const Case cases[] = {
        {"9.99", "9.99", 20},
        {"10", "10", 30},
        {"0", "0", 20},
        {"-0.5", "-0.5", 20},
        {"-9", "-9", 10},
        {"-10.99", "-10.99", 10},
        {"-11", "-11", 0},
        {"-35", "-35", 0},
        {"all_at_floor", "-2000", 0},
        {"below_floor", "-3000", 0},
        {"large", "2147483000", 2147483020},
        // Beyond the 32-bit range the top saturates and stays a multiple of 10.
        {"int_max", "2147483647", 2147483640},
        {"infinite", "1e400", 2147483640},
        {"minus_infinite", "-1e400", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first, an inner and the last point, so a search that skips either end of the table
        // fails.
        for (int at : {0, 137, 250}) {
            std::vector<std::string> levels(251, "-2000");
            levels[static_cast<std::size_t>(at)] = c.highest;
            ASSERT_EQ(Load(std::vector<std::string>(251, "1000"), levels), 1);
            EXPECT_EQ(m_doc->ComputeScaleTop(), c.top) << "highest at " << at;
            // The view's bottom must agree with the document's top, exactly 100 dB lower.
            EXPECT_EQ(m_view.ScaleBottom(), c.top - 100.0);
        }
    }
}

// Loading fills the view's record from the document. Later edits go to the view's own copy, which
// is how other tests change titles, widths and colours without touching the document.
TEST_F(ViewTest, InitialUpdateTakesTheDocumentsRecord) {
    ASSERT_EQ(LoadSweep(Flat, {"2001-1-1  1:00", "one", "two", "three"}), 1);
    const DisplayRecord& r = m_view.Record();
    EXPECT_EQ(r.fileName, DataPath());
    EXPECT_EQ(r.hasFileName, 1);
    EXPECT_EQ(r.comment1, "one");
    EXPECT_EQ(r.comment3, "three");
    EXPECT_EQ(r.title, m_doc->Current().title);
    m_view.Record().title = "changed";
    EXPECT_NE(m_doc->Current().title, "changed") << "the view holds a copy";
}

// The flag is raised by OnBeginPrinting and dropped by OnEndPrinting. Positions follow it at once:
// column 0 moves from 50 to 370 and back, with no reload or redraw between.
TEST_F(ViewTest, PrintingFlagFollowsThePrintSequence) {
    TestView fresh;
    EXPECT_EQ(fresh.IsPrinting(), 0);
    RecordingDC dc;
    CPrintInfo info;
    m_view.OnBeginPrinting(&dc, &info);
    EXPECT_EQ(m_view.IsPrinting(), 1);
    EXPECT_EQ(m_view.ColumnX(0), 370);
    m_view.OnEndPrinting(&dc, &info);
    EXPECT_EQ(m_view.IsPrinting(), 0);
    EXPECT_EQ(m_view.ColumnX(0), 50);
    EXPECT_TRUE(dc.Calls().empty()) << "the flag alone changes; nothing is drawn";
}

TEST_F(ViewTest, PreparePrintingReturnsTheFrameworksAnswer) {
    // Stands in for the framework: it gives back a chosen answer and counts the requests, so the
    // test can tell a forwarded answer from a fixed one.
    struct Host : ViewHost {
        int answer = 0;
        int asked = 0;
        void InvalidateView(int) override {}
        int PreparePrinting(CPrintInfo&) override {
            ++asked;
            return answer;
        }
    } host;
    m_view.SetHost(&host);
    CPrintInfo info;
    for (int answer : {1, 0}) {
        host.answer = answer;
        EXPECT_EQ(m_view.OnPreparePrinting(&info), answer);
    }
    // Exactly one request for each call, whether the answer was 1 or 0.
    EXPECT_EQ(host.asked, 2);
    EXPECT_EQ(info.m_nMaxPage, 1) << "one page";
    // host is a local object while the view belongs to the fixture and outlives this function, so
    // the pointer must be cleared before returning. The checks above are EXPECTs, so this line is
    // reached even when one of them fails.
    m_view.SetHost(nullptr);
}

}  // namespace
