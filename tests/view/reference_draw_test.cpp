// SPDX-License-Identifier: MIT
#include <memory>
#include <string>
#include <vector>

#include "view/view_fixture.h"

namespace {

using Call = RecordingDC::Call;

double Flat(int) {
    return -20.0;
}

// The reference: -20 dB everywhere but at point 125, with the sweep's frequencies.
std::shared_ptr<ReferenceTrace> SweepReference(double at125, Tolerance tolerance) {
    auto ref = std::make_shared<ReferenceTrace>();
    ref->path = "/golden/unit-a.csv";
    for (int k = 0; k < ReferenceTrace::kPointCount; ++k) {
        ref->freqs[k] = 1000 + 40 * k;
        ref->levels[k] = -20.0;
    }
    ref->levels[125] = at125;
    ref->tolerance = tolerance;
    return ref;
}

std::vector<std::string> TextsOf(const std::vector<Call>& calls) {
    std::vector<std::string> out;
    for (const Call& c : OfKind(calls, RecordingDC::kTextOut)) out.push_back(c.text);
    return out;
}

// The calls of a drawing, each as one line, from the first call of kind `from` that draws with
// pen `pen` on.
std::string Describe(const Call& c) {
    switch (c.kind) {
        case RecordingDC::kCreatePen:
            return "pen " + std::to_string(c.width) + " " + std::to_string(c.color);
        case RecordingDC::kMoveTo:
            return "move " + std::to_string(c.x) + "," + std::to_string(c.y);
        case RecordingDC::kLineTo:
            return "line " + std::to_string(c.x) + "," + std::to_string(c.y);
        case RecordingDC::kTextOut:
            return "text " + std::to_string(c.x) + "," + std::to_string(c.y) + " " + c.text;
        default:
            return "";
    }
}

class ReferenceDrawTest : public ViewTest {};

TEST_F(ReferenceDrawTest, WithoutReferenceTheDrawingIsAsBefore) {
    ASSERT_EQ(LoadSweep(Flat), 1);
    const std::vector<Call> before = Draw();
    m_doc->SetReference(SweepReference(-20.0, {3, 3}));
    m_doc->SetReference(nullptr);
    const std::vector<Call> after = Draw();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Describe(after[i]), Describe(before[i]));
}

// The reference's band and curve go under the trace, the marks over it, the verdict into the
// blank line above the file name and the name into the margin above the title; the rest is as
// without.
TEST_F(ReferenceDrawTest, OverlayInBothLayouts) {
    const struct {
        const char* name;
        int printing;
        int refWidth, bandWidth, markWidth;
        int x0, fileY, step, referenceY;
    } layouts[] = {
        // The reference a step above the title (at 32 and 482).
        {"screen", 0, 3, 0, 1, 50, 475, 15, 17},
        {"printing", 1, 9, 0, 3, 370, 2995, 85, 397},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.name);
        ASSERT_EQ(LoadSweep(Flat), 1);
        m_view.SetPrinting(l.printing);
        const std::vector<Call> plain = Draw();
        // The measurement lies 4.2 dB under the reference at point 126 (from 1).
        m_doc->SetReference(SweepReference(-15.8, {3, 3}));
        const std::vector<Call> calls = Draw();
        m_doc->SetReference(nullptr);

        // Texts: those without a reference, in their places, and two more.
        std::vector<std::string> want = TextsOf(plain);
        want.push_back("判定 不合格  No. 126  6,000 Hz  -4.2 dB");
        want.push_back("基準 unit-a.csv  許容 +3.0 / -3.0 dB");
        EXPECT_EQ(TextsOf(calls), want);
        const std::vector<Call> texts = OfKind(calls, RecordingDC::kTextOut);
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(Describe(texts[texts.size() - 2]), "text " + std::to_string(l.x0) + "," +
                                                         std::to_string(l.fileY - l.step) + " " +
                                                         want[want.size() - 2]);
        EXPECT_EQ(Describe(texts.back()), "text " + std::to_string(l.x0) + "," +
                                              std::to_string(l.referenceY) + " " + want.back());

        // Pens: the record's three, then band, reference and marks, in grey-friendly colours.
        const std::vector<Call> pens = OfKind(calls, RecordingDC::kCreatePen);
        ASSERT_EQ(pens.size(), 6u);
        EXPECT_EQ(Describe(pens[3]), "pen " + std::to_string(l.bandWidth) + " " +
                                         std::to_string(MakeColor(128, 128, 128)));
        EXPECT_EQ(Describe(pens[4]), "pen " + std::to_string(l.refWidth) + " " +
                                         std::to_string(MakeColor(150, 180, 230)));
        EXPECT_EQ(Describe(pens[5]), "pen " + std::to_string(l.markWidth) + " " +
                                         std::to_string(MakeColor(220, 0, 0)));

        // Lines: the 3 × 250 of band and curve come before the trace's 250, the two strokes of
        // the one mark after them.
        std::vector<std::string> lines;
        for (const Call& c : calls)
            if (c.kind == RecordingDC::kLineTo || c.kind == RecordingDC::kMoveTo)
                lines.push_back(Describe(c));
        std::vector<std::string> plainLines;
        for (const Call& c : plain)
            if (c.kind == RecordingDC::kLineTo || c.kind == RecordingDC::kMoveTo)
                plainLines.push_back(Describe(c));
        // The grid: 18 lines of two calls each.
        const std::size_t grid = 36, curve = 251;
        ASSERT_EQ(lines.size(), plainLines.size() + 3 * curve + 4);
        const int y = m_view.LevelY(-15.8);
        const int y3 = m_view.LevelY(-15.8 + 3);
        EXPECT_EQ(lines[grid], "move " + std::to_string(m_view.PointX(0)) + "," +
                                   std::to_string(m_view.LevelY(-17.0)));
        EXPECT_EQ(lines[grid + 125],
                  "line " + std::to_string(m_view.PointX(125)) + "," + std::to_string(y3));
        EXPECT_EQ(lines[grid + 2 * curve + 125],
                  "line " + std::to_string(m_view.PointX(125)) + "," + std::to_string(y));
        for (std::size_t i = 0; i < curve; ++i)
            EXPECT_EQ(lines[grid + 3 * curve + i], plainLines[grid + i]);
        const int x = m_view.PointX(125), my = m_view.LevelY(-20.0);
        const int r = l.printing ? 15 : 2;
        EXPECT_EQ(lines[grid + 4 * curve],
                  "move " + std::to_string(x - r) + "," + std::to_string(my - r));
        EXPECT_EQ(lines[grid + 4 * curve + 1],
                  "line " + std::to_string(x + r) + "," + std::to_string(my + r));
    }
}

TEST_F(ReferenceDrawTest, AccessibleTextSaysTheVerdict) {
    ASSERT_EQ(LoadSweep(Flat), 1);
    m_doc->SetReference(SweepReference(-20.0, {1, 2}));
    const std::string text = m_view.AccessibleDescription();
    EXPECT_NE(
        text.find("。判定 合格  No. 1  1,000 Hz  0.0 dB。基準 unit-a.csv  許容 +1.0 / -2.0 dB"),
        std::string::npos)
        << text;
    m_doc->SetReference(nullptr);
    EXPECT_EQ(m_view.AccessibleDescription().find("判定"), std::string::npos);
}

}  // namespace
