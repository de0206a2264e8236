// SPDX-License-Identifier: MIT
#include <cmath>
#include <limits>

#include "text/format_thousands.h"
#include "view/view_fixture.h"

namespace {

// Checks the numbers shown along the frequency axis, first as plain formatting and then through an
// imported measurement. FormatThousands is fed doubles directly, while the label test loads files
// of 251 points through the fixture and asks the document for the start, middle, end and
// per-division texts. The last test walks the document's trace cursor, a position the document
// keeps between calls, so it is reset before each walk.
const double kInf = std::numeric_limits<double>::infinity();

TEST(FormatThousands, SeparatesTruncatedValues) {
    struct Case {
        double value;
        const char* text;
    };
    // The value is cut toward zero, so 1234.9 gives 1,234 and -0.9 gives 0 without a sign.
    // Separators appear only while the plain text, sign included, fits nine characters: -12345678
    // gets them, -123456789 with ten does not.
    const Case cases[] = {
        {999, "999"},
        {1000, "1,000"},
        {1234.9, "1,234"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {999999999, "999,999,999"},
        {1000000000, "1000000000"},
        {-1234, "-1,234"},
        {-123, "-123"},
        {-123456, "-123,456"},
        {-12345678, "-12,345,678"},
        {-123456789, "-123456789"},
        {0, "0"},
        {-0.9, "0"},
        {-999.9, "-999"},
        {99999.99, "99,999"},
        {-99999, "-99,999"},
        // Out of range: saturated, then too long for separators.
        {kInf, "2147483647"},
        {-kInf, "-2147483648"},
        {5e15, "2147483647"},
        {std::nan(""), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out = "old";
        FormatThousands(out, c.value);
        EXPECT_EQ(out, c.text);
    }
}

TEST_F(ViewTest, FrequencyLabelsFromTheirPoints) {
    struct Case {
        const char* name;
        const char* start;
        const char* mid;
        const char* end;
        const char* startLabel;
        const char* midLabel;
        const char* endLabel;
        const char* perDiv;
    };
    // A division is a tenth of end minus start, cut like the other labels: (101233.9 - 1234.9) /
    // 10 = 9999.9 gives 9,999. A falling sweep gives a negative one.
    const Case cases[] = {
        {"rising", "1000", "50500", "100000", "1,000", "50,500", "100,000", "9,900"},
        {"truncated", "1234.9", "1", "101233.9", "1,234", "1", "101,233", "9,999"},
        {"descending", "20000", "15000", "10000", "20,000", "15,000", "10,000", "-1,000"},
        {"small_descending", "2000", "1500", "770", "2,000", "1,500", "770", "-123"},
        {"infinite_span", "-1e400", "0", "1e400", "-2147483648", "0", "2147483647", "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> freqs(251, "7");
        freqs[0] = c.start;
        freqs[125] = c.mid;
        freqs[250] = c.end;
        ASSERT_EQ(Load(freqs, std::vector<std::string>(251, "-5")), 1);
        std::string label;
        m_doc->GetStartFreqLabel(label);
        EXPECT_EQ(label, c.startLabel);
        m_doc->GetMidFreqLabel(label);
        EXPECT_EQ(label, c.midLabel);
        m_doc->GetEndFreqLabel(label);
        EXPECT_EQ(label, c.endLabel);
        m_doc->GetHzPerDivLabel(label);
        EXPECT_EQ(label, c.perDiv);
    }
}

TEST_F(ViewTest, TraceCursorWalksTheLevelTable) {
    std::vector<std::string> levels;
    for (int k = 0; k < 251; ++k) levels.push_back(std::to_string(-k));
    ASSERT_EQ(Load(std::vector<std::string>(251, "1"), levels), 1);
    for (int pass = 0; pass < 2; ++pass) {
        m_doc->ResetTraceCursor();
        for (int k = 0; k < 251; ++k) ASSERT_EQ(m_doc->NextTraceLevel(), -k) << k;
        EXPECT_EQ(m_doc->GetTraceIndex(), 251);
    }
}

}  // namespace
