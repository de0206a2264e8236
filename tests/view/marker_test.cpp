// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "framework/window_styles.h"
#include "view/view_fixture.h"

namespace {

// A sweep of 100 Hz steps from 100 Hz, every level -7.44 dB but point 125's -3.2.
class MarkerTest : public ViewTest {
protected:
    // The base call comes first because it creates the document that the load imports into.
    void SetUp() override {
        ViewTest::SetUp();
        ASSERT_EQ(LoadHundredHzSteps([](int k) { return k == 125 ? "-3.2" : "-7.44"; }), 1);
    }
    // Each call draws onto a fresh recording context, so the returned calls belong to this one
    // overlay alone. The drawing must also leave the stock pen and font selected.
    std::vector<RecordingDC::Call> Overlay() {
        RecordingDC dc(96);
        m_view.OnDrawOverlay(&dc);
        EXPECT_EQ(dc.LiveObjects(), 0) << "every pen and font is released";
        EXPECT_EQ(dc.SelectedPen(), RecordingDC::kStockPen);
        EXPECT_EQ(dc.SelectedFont(), RecordingDC::kStockFont);
        return dc.Calls();
    }
};

TEST_F(MarkerTest, KeysMoveTheMarkerFromPointToPoint) {
    struct Step {
        const char* name;
        unsigned key;
        int used;    // the view took the key
        int marked;  // the marked point afterwards, -1 hidden
    };
    // The steps run on one view, so each starts where the one before it ended. The page keys move
    // 25 points, 124 to 149 and back, and moves stop at 0 and 250. Hiding keeps the point: an
    // arrow then only shows the marker again, while Home shows it and moves it at once.
    const Step steps[] = {
        {"Escape with nothing to hide is the window's", VK_ESCAPE, 0, -1},
        {"Up is not the marker's", VK_UP, 0, -1},
        {"the first Right shows the marker on the middle point", VK_RIGHT, 1, 125},
        {"Right", VK_RIGHT, 1, 126},
        {"Left", VK_LEFT, 1, 125},
        {"Left again", VK_LEFT, 1, 124},
        {"Page Up", VK_PRIOR, 1, 149},
        {"Page Down", VK_NEXT, 1, 124},
        {"Home", VK_HOME, 1, 0},
        {"Left at the first point", VK_LEFT, 1, 0},
        {"Page Down at the first point", VK_NEXT, 1, 0},
        {"End", VK_END, 1, 250},
        {"Right at the last point", VK_RIGHT, 1, 250},
        {"Page Up near the end", VK_PRIOR, 1, 250},
        {"Escape hides it", VK_ESCAPE, 1, -1},
        {"Left shows it where it stood", VK_LEFT, 1, 250},
        {"Escape", VK_ESCAPE, 1, -1},
        {"Home shows it on the first point", VK_HOME, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(m_view.OnKeyDown(s.key), s.used);
        EXPECT_EQ(m_view.MarkerPoint(), s.marked);
    }
}

TEST_F(MarkerTest, ThePointerMarksTheNearestPointOverThePlot) {
    // Point k lies at x = 50 + 1.2 * k, so x = 200 is point 125, which reads as number 126 at 100
    // * 126 Hz.
    m_view.OnMouseMove(200, 100);
    EXPECT_EQ(m_view.MarkerPoint(), 125);
    EXPECT_EQ(m_view.MarkerReadout(), "No. 126  12,600 Hz  -3.2 dB");
    // Off the plot the marker stays where the pointer left it.
    m_view.OnMouseMove(200, 380);
    EXPECT_EQ(m_view.MarkerPoint(), 125);
    // Point 2 lies at 52.4, cut to 52, so this is number 3 at 300 Hz.
    m_view.OnMouseMove(52, 300);
    EXPECT_EQ(m_view.MarkerReadout(), "No. 3  300 Hz  -7.44 dB");
    // The keys go on from there.
    EXPECT_EQ(m_view.OnKeyDown(VK_RIGHT), 1);
    EXPECT_EQ(m_view.MarkerReadout(), "No. 4  400 Hz  -7.44 dB");
}

// The name is the title alone while the marker is hidden, and the title, a separator and the
// marker's readout while it is shown, so it has to change with each key here.
TEST_F(MarkerTest, TheAccessibleNameFollowsTheMarker) {
    m_view.Record().title = "測定 A";
    EXPECT_EQ(m_view.AccessibleName(), "測定 A");
    m_view.OnKeyDown(VK_HOME);
    EXPECT_EQ(m_view.AccessibleName(), "測定 A、No. 1  100 Hz  -7.44 dB");
    m_view.OnKeyDown(VK_RIGHT);
    EXPECT_EQ(m_view.AccessibleName(), "測定 A、No. 2  200 Hz  -7.44 dB");
    m_view.OnKeyDown(VK_ESCAPE);
    EXPECT_EQ(m_view.AccessibleName(), "測定 A");
}

// The marker's line runs across the plot at the point, a square marks the point itself, and
// the readout stands in the plot's top corner away from the marker, a line for each part.
TEST_F(MarkerTest, OverlayDrawsTheMarkerAndItsReadoutInsideThePlot) {
    EXPECT_TRUE(Overlay().empty()) << "nothing while the marker is hidden";
    struct Case {
        const char* name;
        unsigned key;
        int x;      // the marker's line
        int y;      // the marked level
        int textX;  // where the readout's lines begin
        const char* texts[3];
    };
    const Case cases[] = {
        {"the first point: the readout on the right",
         VK_HOME,
         50,
         370 - 7 * 3 + 1,
         264,
         {"No. 1", "100 Hz", "-7.44 dB"}},
        {"the last point: the readout on the left",
         VK_END,
         350,
         370 - 7 * 3 + 1,
         54,
         {"No. 251", "25,100 Hz", "-7.44 dB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Home shows the hidden marker on point 0 and End then moves it to point 250, so the
        // readout has to change sides between the two cases.
        m_view.OnKeyDown(c.key);
        std::vector<RecordingDC::Call> lines, texts;
        for (const RecordingDC::Call& call : Overlay()) {
            if (call.kind == RecordingDC::kLineTo)
                lines.push_back(call);
            if (call.kind == RecordingDC::kTextOut)
                texts.push_back(call);
        }
        // One line for the marker and four for the sides of its square. The second line starts 3
        // pixels left of and above the point, at the square's corner.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0].fromX, c.x);
        EXPECT_EQ(lines[0].fromY, 70);
        EXPECT_EQ(lines[0].x, c.x);
        EXPECT_EQ(lines[0].y, 370);
        EXPECT_EQ(lines[1].fromX, c.x - 3);
        EXPECT_EQ(lines[1].fromY, m_view.LevelY(-7.44) - 3);
        ASSERT_EQ(texts.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(texts[i].text, c.texts[i]);
            EXPECT_EQ(texts[i].x, c.textX);
            EXPECT_EQ(texts[i].y, 74 + 12 * i);
        }
    }
    // Never on a page being printed.
    m_view.SetPrinting(1);
    EXPECT_TRUE(Overlay().empty());
    // The last case left the marker on point 250, yet the view reports it as hidden while
    // printing.
    EXPECT_EQ(m_view.MarkerPoint(), -1);
}

TEST_F(ViewTest, NoMarkerWithoutValidData) {
    // A single data line is no valid measurement: the import returns 0, and the view then takes
    // neither the key nor the pointer.
    ASSERT_EQ(Load({"1000"}, {"-3"}), 0);
    EXPECT_EQ(m_view.OnKeyDown(VK_HOME), 0);
    EXPECT_EQ(m_view.MarkerPoint(), -1);
    m_view.OnMouseMove(200, 200);
    EXPECT_EQ(m_view.MarkerPoint(), -1);
}

}  // namespace
