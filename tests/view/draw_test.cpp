// SPDX-License-Identifier: MIT
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "view/view_fixture.h"

namespace {

using Call = RecordingDC::Call;

// Levels swing between -50 and -10 dB. k / 20.0 reaches 12.5 at k = 250, just short of two full
// periods, so a trace that starts at another point gets visibly different heights. The division
// must stay in floating point: in integers, 20 neighbouring points would share one level.
double Sine(int k) {
    return -30.0 + 20.0 * std::sin(k / 20.0);
}
// The highest level 9.99 gives the window -80 ... 20 dB.
double TopAt999(int k) {
    // A single point carries the peak, so the window depends on finding the maximum and not on the
    // first or last level. 9.99 lies just below 10, where the top of the scale would step up from
    // 20 to 30.
    return k == 100 ? 9.99 : -40.0;
}

// One text output reduced to what the tests compare: the string and the position passed with it.
// Pens, fonts and lines are left out, so a text test does not depend on them.
struct Placed {
    std::string text;
    int x;
    int y;
};

// Keeps the order in which the texts were drawn, and keeps empty strings too. The tests rely on
// both, because they find a text by its index in the sequence.
std::vector<Placed> TextsOf(const std::vector<Call>& calls) {
    std::vector<Placed> out;
    for (const Call& c : OfKind(calls, RecordingDC::kTextOut)) out.push_back({c.text, c.x, c.y});
    return out;
}

// Compares the two sequences pairwise, so order matters as much as content. The size check comes
// first because the loop indexes got by the length of want. A failed ASSERT leaves just this
// helper, not the calling test, which goes on with its next statement.
void ExpectTexts(const std::vector<Placed>& got, const std::vector<Placed>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("text " + std::to_string(i) + " \"" + want[i].text + "\"");
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
    }
}

// Where each text of the graph lands, for one layout and one font height.
struct Layout {
    // Used as the trace label, so that a failure inside the loop over the layouts tells which row
    // it belongs to.
    const char* name;
    int printing;
    // The resolution decides the font height in pixels. Point sizes count tenths of a point, so 80
    // gives 80 * 96 / 720 = 10 pixels at 96 dpi and 13 at 120 dpi, while the printing size 450
    // gives 60 and 75.
    int dpi;
    int x0;             // title, date, comments and file name
    // Both lines are placed upwards from the grid's top edge by a share of the font height. On
    // screen the top is 70, so a height of 10 puts the date at 70 - 15 = 55 and a height of 13 at
    // 70 - 19 = 51.
    int titleY, dateY;  // the two lines above the grid
    int divX;           // "10db/div", on the date's line
    // The labels climb from the bottom row, one step for each 10 dB. levelY0 lies half a font
    // height above that row, which centres the text on its grid line: 370 - 5 = 365 on screen,
    // 2400 - 37 = 2363 for the 75-pixel font.
    int levelX, levelY0, levelStep;
    // The three frequency labels start half a division left of columns 0, 5 and 10. On screen that
    // is 50 - 15 = 35, 200 - 15 = 185 and 350 - 15 = 335. freqY moves down as the font grows, from
    // 378 to 380.
    int freqY, startX, midX, endX;
    int hzDivX, hzDivY;
    // These do not depend on the font height. The file name stands four steps below the first
    // comment, one blank step after the third: 415 + 4 * 15 = 475 on screen and 2655 + 4 * 85 =
    // 2995 in print.
    int comment1Y, commentStep, fileY;
};

// The expected positions are plain numbers and are not computed through the view, so a change to
// the view's geometry fails here instead of moving both sides together. Rows that differ just in
// dpi share the grid; their titleY, dateY, levelY0 and freqY differ.
const Layout kLayouts[] = {
    {"screen_h10", 0, 96, 50, 32, 55, 320, 357, 365, 30, 378, 35, 185, 335, 330, 400, 415, 15, 475},
    {"printing_h60", 1, 96, 370, 482, 610, 1900, 2112, 2370, 170, 2448, 285, 1135, 1985, 1959, 2570,
     2655, 85, 2995},
    {"screen_120dpi_h13", 0, 120, 50, 30, 51, 320, 357, 364, 30, 380, 35, 185, 335, 330, 400, 415,
     15, 475},
    {"printing_120dpi_h75", 1, 120, 370, 470, 588, 1900, 2112, 2363, 170, 2460, 285, 1135, 1985,
     1959, 2570, 2655, 85, 2995},
};

// Checks the complete text sequence: title, date, division label, eleven levels, three
// frequencies, Hz per division, three comments and the file name, 22 in total. Other tests in this
// namespace use these indices, so a new or moved text changes them as well.
TEST_F(ViewTest, EveryTextOfTheGraphInItsPlace) {
    ASSERT_EQ(LoadSweep(TopAt999, {"2001-2-3  4:05", "first", "second", "third"}), 1);
    // Set after loading, because the view takes its record from the document at that time and
    // would overwrite an earlier title.
    m_view.Record().title = "Title";
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        m_view.SetPrinting(l.printing);
        std::vector<Placed> want = {{"Title", l.x0, l.titleY},
                                    {"2001-2-3  4:05", l.x0, l.dateY},
                                    {"10db/div", l.divX, l.dateY}};
        // Ten divisions have eleven edges, hence the inclusive bound. For j = 3 on screen the
        // label is "-50db" at y = 365 - 90 = 275; j = 10 ends at "20db", the top of the window.
        for (int j = 0; j <= 10; ++j)
            want.push_back(
                {std::to_string(-80 + 10 * j) + "db", l.levelX, l.levelY0 - l.levelStep * j});
        want.push_back({"1,000", l.startX, l.freqY});
        want.push_back({"6,000", l.midX, l.freqY});
        want.push_back({"11,000", l.endX, l.freqY});
        // The sweep spans 1,000 to 11,000 Hz over ten columns, so one column covers 10,000 / 10 =
        // 1,000 Hz.
        want.push_back({"1,000Hz/div", l.hzDivX, l.hzDivY});
        want.push_back({"first", l.x0, l.comment1Y});
        want.push_back({"second", l.x0, l.comment1Y + l.commentStep});
        want.push_back({"third", l.x0, l.comment1Y + 2 * l.commentStep});
        want.push_back({DataPath(), l.x0, l.fileY});
        ExpectTexts(TextsOf(Draw(l.dpi)), want);
        EXPECT_EQ(m_view.DrawnDateText(), "2001-2-3  4:05");
    }
}

// Without valid data the drawing is reduced to the title, the date, the eleven notice lines and
// the frame. The exact text and line counts also prove that no scale labels, grid or trace appear.
TEST_F(ViewTest, NoDataNoticeInsideAnEmptyFrame) {
    const char* const notice[] = {
        "\xE3\x80\x80有効な表示データがありません。\xE3\x80\x80",
        "  ",
        "[考えられる原因]",
        "本プログラム(QeltPrint)は QELT が出力した csv ファイル",
        "を読み込み、それをグラフ表示させています。",
        "この関係上、QeltPrintを行う際は QELT 本体側で事前に",
        "[SEVE DATA] を行い、csv ファイルの出力を行なっておく",
        "必要があります。",
        "また、QeltPrnt を QELT と異なるフォルダにインストール",
        "した場合は、csv ファイルの場所を再設定しないと表示が",
        "正しく行なわれません。",
    };
    // 250 lines: the import fails and the document holds no valid data.
    ASSERT_EQ(Load(std::vector<std::string>(250, "1000"), std::vector<std::string>(250, "-5")), 0);
    m_view.Record().title = "Title";
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        m_view.SetPrinting(l.printing);
        const std::vector<Call> calls = Draw(l.dpi);
        // The notice is laid out on the grid's own measures: it starts half a division right of
        // the left edge (50 + 15, or 370 + 85) and at the height of row 9 (370 - 270 = 100, or
        // 2400 - 1530 = 870). Its lines are half a division apart.
        const int noticeX = l.printing ? 455 : 65;
        const int noticeY = l.printing ? 870 : 100;
        const int step = l.printing ? 85 : 15;
        // A failed first import leaves the date text empty: nothing shows at its place.
        std::vector<Placed> want = {{"Title", l.x0, l.titleY}, {"", l.x0, l.dateY}};
        for (int n = 0; n < 11; ++n) want.push_back({notice[n], noticeX, noticeY + step * n});
        ExpectTexts(TextsOf(calls), want);

        // Only the frame, with the frame pen (the first pen made).
        const std::vector<Call> lines = OfKind(calls, RecordingDC::kLineTo);
        // Must be an ASSERT, since the loop below indexes four lines.
        ASSERT_EQ(lines.size(), 4u);
        const int left = l.printing ? 370 : 50, right = l.printing ? 2070 : 350;
        const int bottom = l.printing ? 2400 : 370, top = l.printing ? 700 : 70;
        // The frame is one closed path from the bottom left corner, through bottom right, top
        // right and top left. The start is repeated as the fifth entry so that side n can run from
        // corner n to corner n + 1 without a special case.
        const int corners[5][2] = {
            {left, bottom}, {right, bottom}, {right, top}, {left, top}, {left, bottom}};
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(lines[n].pen, 1);
            EXPECT_EQ(lines[n].fromX, corners[n][0]);
            EXPECT_EQ(lines[n].fromY, corners[n][1]);
            EXPECT_EQ(lines[n].x, corners[n + 1][0]);
            EXPECT_EQ(lines[n].y, corners[n + 1][1]);
        }
    }
}

// Order matters because later lines paint over earlier ones: the trace covers the grid, and the
// frame covers the ends of both. The recorded lines fall into fixed blocks: 0 to 8 rows, 9 to 17
// columns, 18 to 267 trace, 268 to 271 frame.
TEST_F(ViewTest, GridThenTraceThenFrame) {
    ASSERT_EQ(LoadSweep(Sine), 1);
    for (int printing : {0, 1}) {
        SCOPED_TRACE(printing);
        m_view.SetPrinting(printing);
        const std::vector<Call> calls = Draw();
        const std::vector<Call> lines = OfKind(calls, RecordingDC::kLineTo);
        // Pens are made frame, grid, trace: handles 1, 3, 5.
        ASSERT_EQ(lines.size(), 9u + 9u + 250u + 4u);
        for (std::size_t n = 0; n < lines.size(); ++n) {
            // The bounds are running totals: 9 + 9 = 18 grid lines, then 250 trace lines up to
            // 268. The trace has one line fewer than its 251 points.
            const int want = n < 18 ? 3 : (n < 268 ? 5 : 1);
            ASSERT_EQ(lines[n].pen, want) << "line " << n;
        }
        // The inner grid leaves rows and columns 0 and 10 to the frame.
        for (int j = 1; j <= 9; ++j) {
            const Call& row = lines[static_cast<std::size_t>(j - 1)];
            EXPECT_EQ(row.fromY, m_view.RowY(j));
            EXPECT_EQ(row.fromX, m_view.ColumnX(0));
            EXPECT_EQ(row.x, m_view.ColumnX(10));
            const Call& column = lines[static_cast<std::size_t>(8 + j)];
            EXPECT_EQ(column.fromX, m_view.ColumnX(j));
            EXPECT_EQ(column.fromY, m_view.RowY(0));
            EXPECT_EQ(column.y, m_view.RowY(10));
        }
        // The trace: point k at (PointX(k), LevelY(level k)), in table order.
        for (int k = 1; k <= 250; ++k) {
            const Call& line = lines[static_cast<std::size_t>(17 + k)];
            EXPECT_EQ(line.fromX, m_view.PointX(k - 1));
            EXPECT_EQ(line.fromY, m_view.LevelY(m_doc->GetLevel(k - 1)));
            EXPECT_EQ(line.x, m_view.PointX(k));
            ASSERT_EQ(line.y, m_view.LevelY(m_doc->GetLevel(k))) << "point " << k;
        }
        // The cursor has moved past point 250, so the drawing read each of the 251 levels once
        // from the document.
        EXPECT_EQ(m_doc->GetTraceIndex(), 251);
        // The pens and the font are made and selected before any drawing.
        const std::vector<Call> fonts = OfKind(calls, RecordingDC::kCreateFont);
        ASSERT_EQ(fonts.size(), 1u);
        // The size follows the layout, in tenths of a point: 8 points on screen and 45 in print,
        // where the grid is more than five times as large.
        EXPECT_EQ(fonts[0].pointSize, printing ? 450 : 80);
        EXPECT_EQ(fonts[0].text,
                  "\xEF\xBC\xAD\xEF\xBC\xB3\xE3\x80\x80\xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3"
                  "\x83\x83\xE3\x82\xAF");
    }
}

// The cursor belongs to the document and outlives a drawing, so each drawing has to rewind it
// before the trace.
TEST_F(ViewTest, TraceCursorIsResetForEveryDrawing) {
    ASSERT_EQ(LoadSweep(Sine), 1);
    m_doc->ResetTraceCursor();
    // Leaves the cursor in the middle of the table. A drawing that did not rewind would begin its
    // trace at point 40.
    for (int n = 0; n < 40; ++n) m_doc->NextTraceLevel();
    const std::vector<Call> first = OfKind(Draw(), RecordingDC::kLineTo);
    const std::vector<Call> second = OfKind(Draw(), RecordingDC::kLineTo);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(first[18].fromY, m_view.LevelY(m_doc->GetLevel(0)));
    for (std::size_t n = 0; n < first.size(); ++n) ASSERT_EQ(first[n].y, second[n].y) << n;
}

// The widths are tripled when the printing flag is exactly 1. Flags 2 and -1 leave them unchanged,
// although a flag of 2 does select the printing layout. The limit is 715827882, since 3 *
// 715827882 = 2147483646 still fits in 32 bits; 1000000000 would give 3000000000 and stops at
// INT_MAX.
TEST_F(ViewTest, PenWidthsAndTheirPrintingFactor) {
    ASSERT_EQ(LoadSweep(Sine), 1);
    struct Case {
        const char* name;
        int printing;
        int widths[3];
        int pens[3];
    };
    const Case cases[] = {
        {"screen", 0, {1, 2, 3}, {1, 2, 3}},
        {"printing", 1, {1, 2, 3}, {3, 6, 9}},
        {"printing_zero_stays_zero", 1, {0, 0, 0}, {0, 0, 0}},
        {"flag_2_layout_without_factor", 2, {1, 2, 3}, {1, 2, 3}},
        {"flag_minus_1", -1, {4, 5, 6}, {4, 5, 6}},
        {"printing_negative", 1, {-1, -7, -100}, {-3, -21, -300}},
        // The factor is taken in 64 bits and saturates.
        {"printing_near_limit",
         1,
         {715827882, 1000000000, INT_MAX},
         {2147483646, INT_MAX, INT_MAX}},
        {"printing_near_lower_limit",
         1,
         {-715827882, -1000000000, INT_MIN},
         {-2147483646, INT_MIN, INT_MIN}},
        {"screen_extremes_untouched", 0, {INT_MAX, INT_MIN, -1}, {INT_MAX, INT_MIN, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view.SetPrinting(c.printing);
        for (int i = 0; i < 3; ++i) m_view.Record().widths[i] = c.widths[i];
        // A value that no case expects: it would stand out if the fourth width ever reached a pen.
        m_view.Record().widths[3] = 99;
        Draw();
        ASSERT_EQ(m_lastPens.size(), 3u) << "widths 3 and 4 draw nothing";
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m_lastPens[static_cast<std::size_t>(i)], c.pens[i]);
    }
}

// Colours 0, 1 and 2 go to the frame, grid and trace pens in the order the pens are made. The last
// two entries are given distinct values and must not produce a pen. COLORREF keeps red in the
// lowest byte, so 0x0000FF is red.
TEST_F(ViewTest, PenColoursByRole) {
    ASSERT_EQ(LoadSweep(Sine), 1);
    const COLORREF colours[5] = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0x654321};
    for (int i = 0; i < 5; ++i) m_view.Record().colors[i] = colours[i];
    const std::vector<Call> pens = OfKind(Draw(), RecordingDC::kCreatePen);
    ASSERT_EQ(pens.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(pens[i].color, colours[i]) << i;
}

// The path is shown when hasFileName is exactly 1, even if it is empty; 0, 2 and -1 give "New
// Data" whatever the path holds. Empty texts are still output, so the later indices do not shift.
TEST_F(ViewTest, FileLineAndEmptyTexts) {
    ASSERT_EQ(LoadSweep(Sine), 1);
    struct Case {
        const char* name;
        int hasFileName;
        const char* fileName;
        const char* shown;
    };
    const Case cases[] = {
        {"named", 1, "/data/a.csv", "/data/a.csv"}, {"named_but_empty", 1, "", ""},
        {"new_data", 0, "/data/a.csv", "New Data"}, {"other_flag", 2, "/data/a.csv", "New Data"},
        {"negative_flag", -1, "", "New Data"},
    };
    m_view.Record().title.clear();
    m_view.Record().comment1.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view.Record().hasFileName = c.hasFileName;
        m_view.Record().fileName = c.fileName;
        const std::vector<Placed> texts = TextsOf(Draw());
        ASSERT_EQ(texts.size(), 22u) << "an empty text keeps its place in the sequence";
        EXPECT_EQ(texts[0].text, "");
        EXPECT_EQ(texts[0].y, 32);
        // Index 18 is the first comment: title, date and division label take 0 to 2, the levels 3
        // to 13, the frequencies 14 to 16 and Hz per division 17.
        EXPECT_EQ(texts[18].text, "");
        EXPECT_EQ(texts[18].y, 415);
        EXPECT_EQ(texts[21].text, c.shown);
        EXPECT_EQ(texts[21].y, 475);
    }
}

TEST_F(ViewTest, ExtremeLevelsAndFrequenciesDrawWithoutOverflow) {
    // Infinite and huge values from a data file: every position and label saturates.
    std::vector<std::string> freqs(251, "5000");
    // 1e400 exceeds the range of a double, so these strings are read as infinities. Together with
    // the finite 3e9 they cover both ways of leaving the 32-bit range.
    std::vector<std::string> levels(251, "-1e400");
    freqs[0] = "-1e400";
    freqs[125] = "1e300";
    freqs[250] = "1e400";
    levels[3] = "1e400";
    levels[4] = "3e9";
    ASSERT_EQ(Load(freqs, levels), 1);
    // The top saturates at 2147483640, the highest multiple of 10 that fits in an int, and the
    // bottom lies 100 below. This leaves room for the eleven labels without overflow.
    EXPECT_EQ(m_view.ScaleBottom(), 2147483540.0);
    for (int printing : {0, 1}) {
        SCOPED_TRACE(printing);
        m_view.SetPrinting(printing);
        const std::vector<Call> calls = Draw();
        const std::vector<Placed> texts = TextsOf(calls);
        ASSERT_EQ(texts.size(), 22u);
        for (int j = 0; j <= 10; ++j)
            EXPECT_EQ(texts[static_cast<std::size_t>(3 + j)].text,
                      std::to_string(2147483540LL + 10 * j) + "db");
        // Labels 14 to 16 show points 0, 125 and 250, each limited to the int range. Unlike
        // "1,000" in the ordinary sweep, these values appear without separators.
        EXPECT_EQ(texts[14].text, "-2147483648");
        EXPECT_EQ(texts[15].text, "2147483647");
        EXPECT_EQ(texts[16].text, "2147483647");
        EXPECT_EQ(texts[17].text, "2147483647Hz/div");
        const std::vector<Call> lines = OfKind(calls, RecordingDC::kLineTo);
        EXPECT_EQ(lines[18].fromY, INT_MAX) << "minus infinity lies far below";
        EXPECT_EQ(lines[20].y, m_view.RowY(0) - INT_MAX);
    }
}

TEST_F(ViewTest, NaNSpanAndTopOfTheRange) {
    // A span between two equal infinite frequencies is NaN: the division label reads 0. Levels at
    // the 32-bit limit put the top label at the highest multiple of 10 in range.
    std::vector<std::string> freqs(251, "1");
    freqs[0] = "1e400";
    freqs[250] = "1e400";
    ASSERT_EQ(Load(freqs, std::vector<std::string>(251, "2147483647")), 1);
    const std::vector<Placed> texts = TextsOf(Draw());
    ASSERT_EQ(texts.size(), 22u);
    EXPECT_EQ(texts[3].text, "2147483540db");
    EXPECT_EQ(texts[13].text, "2147483640db");
    EXPECT_EQ(texts[17].text, "0Hz/div");
}

}  // namespace
