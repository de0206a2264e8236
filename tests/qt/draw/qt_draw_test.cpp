// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/qelt_print_doc.h"
#include "os/clock.h"
#include "os/cmdline.h"
#include "qt/draw/export_png.h"
#include "qt/draw/fonts.h"
#include "qt/draw/qt_dc.h"
#include "support/temp_folder.h"
#include "view/qelt_print_view.h"

namespace {

// Each test runs in a process of its own; those that draw text make the application first.
void MakeApplication() {
    static int argc = 1;
    static char name[] = "test_qt_draw";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// A document of 251 points at one level in a private program folder, and its view.
class QtDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeApplication();
        ASSERT_FALSE(m_dir.Path().empty());
        // The settings stay beside the program, in the test's own folder, when their file is
        // there.
        ASSERT_EQ(WriteBytes(m_dir.File("qeltprint.ini"), ""), 1);
        SetProcessCommandLine("\"" + m_dir.File("qeltprint") + "\"");
        m_doc.reset(new CQeltPrintDoc);
        m_view.SetDocument(m_doc.get());
    }
    void TearDown() override {
        m_doc.reset();
        SetProcessCommandLine(std::string());
    }

    void Load(const std::vector<std::string>& levels) {
        std::string bytes;
        for (int k = 0; k < 251; ++k) bytes += std::to_string(100 + k) + "," + levels[k] + "\n";
        ASSERT_EQ(WriteBytes(m_dir.File("m.csv"), bytes), 1);
        ASSERT_EQ(m_doc->ImportDataFile(m_dir.File("m.csv")), 1);
        m_view.OnInitialUpdate();
        // Frame red, grid green, trace blue.
        const COLORREF colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
        for (int i = 0; i < 3; ++i) {
            m_view.Record().colors[i] = colours[i];
            m_view.Record().widths[i] = 0;
        }
        m_view.Record().title = "QELT";
    }

    QImage Draw(int width = 430, int height = 500) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QtDC dc(painter, 96);
        m_view.OnDraw(&dc);
        return image;
    }

    TempFolder m_dir;
    std::unique_ptr<CQeltPrintDoc> m_doc;
    CQeltPrintView m_view;
};

TEST(ScreenResolution, IsNinetySixWithoutAnApplication) {
    if (QCoreApplication::instance())
        GTEST_SKIP() << "an application of an earlier test in this process";
    EXPECT_EQ(ScreenLogicalDpiY(), 96.0);
}

TEST(FontHeight, TruncatesTheScreenConversion) {
    MakeApplication();
    struct Case {
        double dpi;
        int size;
        int height;
    };
    const Case cases[] = {
        {96, 80, 10}, {96, 450, 60}, {120, 80, 13}, {120, 450, 75}, {144, 80, 16}};
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi, size " + std::to_string(c.size));
        QtDC dc(painter, c.dpi);
        const CDC::Handle font = dc.CreatePointFont(c.size, "x");
        EXPECT_EQ(dc.GetFontHeight(font), c.height);
        dc.SelectFont(font);
        EXPECT_EQ(painter.font().pixelSize(), c.height);
    }
    // Without a given resolution the screen's is taken.
    QtDC dc(painter);
    EXPECT_EQ(dc.GetFontHeight(dc.CreatePointFont(720, "x")),
              static_cast<int>(ScreenLogicalDpiY()));
}

TEST(Fonts, MissingFaceFallsBackToAJapaneseGothic) {
    MakeApplication();
    const QFont font = FontWithFallbacks(QString::fromUtf8("ＭＳ\u3000Ｐゴシック"), 20);
    const QStringList families = font.families();
    ASSERT_EQ(families.size(), 4);
    EXPECT_EQ(families[1], "IPAPGothic");
    EXPECT_EQ(families[2], "Noto Sans CJK JP");
    const QFontMetrics metrics(font);
    for (const char* text : {"有", "効", "ゴ", "Ｐ", "A"})
        EXPECT_TRUE(metrics.inFont(QString::fromUtf8(text).at(0))) << text;
    EXPECT_EQ(QFontInfo(font).pixelSize(), 20);
}

TEST_F(QtDrawTest, FrameGridAndTraceWhereTheyBelong) {
    // Level -45 with the window -100 ... 0 dB: the trace runs at y 205.
    Load(std::vector<std::string>(251, "-45"));
    const QImage image = Draw();
    struct Probe {
        const char* name;
        int x, y;
        QRgb colour;
    };
    const Probe probes[] = {
        {"frame_left", 50, 300, kRed},      {"frame_bottom", 200, 370, kRed},
        {"frame_top", 200, 70, kRed},       {"frame_right", 350, 100, kRed},
        {"grid_row_1", 65, 340, kGreen},    {"grid_column_3", 140, 300, kGreen},
        {"trace", 65, 205, kBlue},          {"trace_end", 345, 205, kBlue},
        {"inside_a_cell", 65, 300, kWhite}, {"above_trace", 65, 204, kWhite},
        {"below_trace", 65, 206, kWhite},   {"beside_frame", 49, 300, kWhite},
        {"frame_over_grid", 50, 340, kRed}, {"frame_over_trace", 350, 205, kRed},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(image.pixel(p.x, p.y), p.colour);
    }
}

TEST_F(QtDrawTest, TitleTextSitsInItsBox) {
    Load(std::vector<std::string>(251, "-45"));
    const QImage image = Draw();
    // The title's top-left corner is (50, 32) and the font 10 pixels high.
    auto inked = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += image.pixel(x, y) != kWhite;
        return n;
    };
    EXPECT_GT(inked(50, 32, 100, 42), 20) << "glyphs inside the box";
    EXPECT_EQ(inked(0, 20, 50, 50), 0) << "nothing left of the box";
    EXPECT_EQ(inked(50, 20, 120, 32), 0) << "nothing above the box";
    EXPECT_EQ(inked(50, 43, 120, 54), 0) << "nothing between the title and the date";
    // Black on white, smoothed: shades of grey only, no coloured fringes, and some between the
    // two (unsmoothed strokes of a small outline face merge).
    int between = 0;
    int darkest = 255;
    for (int y = 32; y < 42; ++y)
        for (int x = 50; x < 100; ++x) {
            const QRgb c = image.pixel(x, y);
            ASSERT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c))
                << "grey at " << x << "," << y;
            between += qRed(c) > 0 && qRed(c) < 255;
            darkest = std::min(darkest, qRed(c));
        }
    EXPECT_GT(between, 10) << "smoothed edges";
    EXPECT_LT(darkest, 64) << "the strokes' cores stay dark";
}

TEST_F(QtDrawTest, PenWidthsAsTheDeviceDrawsThem) {
    struct Case {
        const char* name;
        int width;
        int reach;  // pixels of the left frame line on each side of x 50
    };
    const Case cases[] = {
        {"zero_is_one_pixel", 0, 0},   {"one", 1, 0},  {"negative_draws_as_zero", -5, 0},
        {"most_negative", INT_MIN, 0}, {"five", 5, 2},
    };
    Load(std::vector<std::string>(251, "-45"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view.Record().widths[0] = c.width;
        const QImage image = Draw();
        EXPECT_EQ(image.pixel(50 - c.reach, 300), kRed);
        EXPECT_EQ(image.pixel(50 + c.reach, 300), kRed);
        EXPECT_EQ(image.pixel(50 - c.reach - 1, 300), kWhite);
        EXPECT_EQ(image.pixel(50 + c.reach + 1, 300), kWhite);
    }
}

TEST_F(QtDrawTest, HugeWidthsAndFarPointsStayBounded) {
    // Levels at both infinities send the trace to the ends of the 32-bit range.
    std::vector<std::string> levels(251, "-1e400");
    for (int k = 0; k < 251; k += 2) levels[static_cast<std::size_t>(k)] = "1e400";
    Load(levels);
    m_view.Record().widths[2] = INT_MAX;
    {
        QImage image(40, 30, QImage::Format_RGB32);
        QPainter painter(&image);
        QtDC dc(painter, 96);
        EXPECT_EQ(dc.MaxPenWidth(), 80);
        const CDC::Handle pen = dc.CreateSolidPen(INT_MAX, 0);
        dc.SelectPen(pen);
        EXPECT_EQ(painter.pen().width(), 80);
        EXPECT_EQ(painter.pen().capStyle(), Qt::RoundCap);
        EXPECT_EQ(painter.pen().joinStyle(), Qt::RoundJoin);
    }
    // The widest pen covers the whole picture from any line that crosses it.
    const QImage image = Draw();
    for (const QPoint p : {QPoint(0, 0), QPoint(429, 499), QPoint(200, 250)})
        EXPECT_EQ(image.pixel(p), kBlue) << p.x() << "," << p.y();

    // A PDF page takes the same far-off coordinates.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        QPainter painter(&writer);
        QtDC dc(painter, 96);
        m_view.Record().widths[2] = 3;
        m_view.OnBeginPrinting(&dc, nullptr);
        m_view.OnDraw(&dc);
        m_view.OnEndPrinting(&dc, nullptr);
    }
    EXPECT_TRUE(bytes.startsWith("%PDF"));
}

// The device draws a text in the first installed face alone when that face has all of it, and
// otherwise with the program's fallbacks: either way exactly as a painter with the whole list of
// faces draws it. The device draws first, so that it, not the reference, makes Qt's engines.
TEST(Fonts, TextsDrawAsTheWholeListOfFacesDrawsThem) {
    MakeApplication();
    const char* const texts[] = {"QELT Data Print", "テスト測定（ｶﾀｶﾅ）",
                                 "\xf0\xa0\xae\xb7野家 \xe2\x98\x83 Ω",
                                 "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4", "\xff\xfe"};
    const QString face = QString::fromUtf8("ＭＳ\u3000Ｐゴシック");
    std::vector<QImage> drawn;
    for (const char* text : texts) {
        QImage image(300, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QtDC dc(painter, 96);
        dc.SelectFont(dc.CreatePointFont(100, face.toStdString()));
        dc.TextOut(3, 5, text, static_cast<int>(std::strlen(text)));
        drawn.push_back(image);
    }
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        QImage image(300, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font = FontWithFallbacks(face, 13);
        font.setStyleStrategy(
            QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(QBrush(Qt::white));
        painter.setFont(font);
        painter.setPen(QPen(Qt::black));
        painter.drawText(QPointF(3, 5 + QFontMetrics(font, &image).ascent()),
                         QString::fromUtf8(texts[i]));
        painter.end();
        EXPECT_TRUE(drawn[i] == image);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) inked += image.pixel(x, y) != kWhite;
        EXPECT_GT(inked, 0);
    }
}

TEST_F(QtDrawTest, InvalidTextBytesStillDraw) {
    Load(std::vector<std::string>(251, "-45"));
    m_view.Record().title = std::string("\xFF\xFE", 2);
    const QImage image = Draw();
    int inked = 0;
    for (int y = 32; y < 42; ++y)
        for (int x = 50; x < 80; ++x) inked += image.pixel(x, y) != kWhite;
    EXPECT_GT(inked, 0) << "a replacement mark is shown";
}

}  // namespace

namespace {

TEST_F(QtDrawTest, PageDrawnInBandsEqualsOneWholeDrawing) {
    // A steep trace and wide pens cross every band boundary, as do some of the level labels.
    std::vector<std::string> levels;
    for (int k = 0; k < 251; ++k) levels.push_back(std::to_string(k % 2 ? -95 : -5));
    Load(levels);
    for (int i = 0; i < 3; ++i) m_view.Record().widths[i] = i * 2 + 1;
    // A grey grid between two of the text's levels: lines keep their colour exactly.
    m_view.Record().colors[1] = 0x7F7F7F;
    struct Case {
        const char* name;
        int printing;
        int width, height;
    };
    const Case cases[] = {{"screen", 0, 430, 500}, {"page", 1, 2480, 3508}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrintInfo info;
        if (c.printing)
            m_view.OnBeginPrinting(nullptr, &info);
        QByteArray png;
        ASSERT_EQ(EncodePng(
                      c.width, c.height, 300, [this](QtDC& dc) { m_view.OnDraw(&dc); }, png),
                  1);
        const QImage whole = Draw(c.width, c.height);
        m_view.OnEndPrinting(nullptr, &info);
        QImage banded;
        ASSERT_TRUE(banded.loadFromData(png, "png"));
        EXPECT_EQ(banded.format(), QImage::Format_Indexed8) << "a palette image";
        EXPECT_EQ(banded.dotsPerMeterY(), 11811);
        ASSERT_EQ(banded.size(), whole.size());
        // Lines and white exactly; the text's shades of grey at most one step away.
        int differing = 0;
        int shadesMoved = 0;
        int gridGrey = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb b = banded.pixel(x, y);
                const QRgb w = whole.pixel(x, y);
                gridGrey += b == qRgb(127, 127, 127);
                if (b == w)
                    continue;
                const bool grey = qRed(w) == qGreen(w) && qGreen(w) == qBlue(w) &&
                                  qRed(b) == qGreen(b) && qGreen(b) == qBlue(b);
                if (grey && std::abs(qRed(b) - qRed(w)) <= 1)
                    ++shadesMoved;
                else
                    ++differing;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(shadesMoved, 0) << "smoothed text in more shades than a palette takes";
        EXPECT_GT(gridGrey, 0) << "the grid's own grey, kept exactly";
    }
}

}  // namespace

namespace {

// Lines of `colours` different colours, some of them first met in the last band of the picture.
void DrawColourLines(QtDC& dc, int colours, int height) {
    for (int i = 0; i < colours; ++i) {
        const COLORREF c =
            static_cast<COLORREF>((i * 37 % 256) | ((i / 7 % 256) << 8) | ((255 - i % 256) << 16));
        const CDC::Handle pen = dc.CreateSolidPen(1, c);
        const CDC::Handle old = dc.SelectPen(pen);
        const int y = i % 2 ? height - 1 - i / 2 % (height / 2) : i / 2 % (height / 2);
        dc.MoveTo(i % 100, y);
        dc.LineTo(i % 100 + 50, y);
        dc.SelectPen(old);
        dc.DeleteObject(pen);
    }
}

// The entries of the PNG's palette chunk; 0 when it has none.
int PaletteEntries(const QByteArray& png) {
    for (int at = 8; at + 8 <= png.size();) {
        const quint32 length = (static_cast<quint32>(static_cast<uchar>(png[at])) << 24) |
                               (static_cast<quint32>(static_cast<uchar>(png[at + 1])) << 16) |
                               (static_cast<quint32>(static_cast<uchar>(png[at + 2])) << 8) |
                               static_cast<quint32>(static_cast<uchar>(png[at + 3]));
        if (png.mid(at + 4, 4) == "PLTE")
            return static_cast<int>(length / 3);
        at += 12 + static_cast<int>(length);
    }
    return 0;
}

TEST(PngEncoding, FewestBitsTheColoursNeedAndEveryPixelKept) {
    struct Case {
        const char* name;
        int colours;  // besides the white background
        int bitDepth, colourType;
    };
    // With white, the colours are one more than the lines: each depth is tried at exactly 2^n
    // colours, which it holds, and at 2^n + 1, which it does not.
    const Case cases[] = {
        {"one_colour_2_bits", 1, 2, 3},                   // 2 with white
        {"three_colours_2_bits", 3, 2, 3},                // 4
        {"four_colours_4_bits", 4, 4, 3},                 // 5
        {"ten_colours_4_bits", 10, 4, 3},                 // 11
        {"fifteen_colours_4_bits", 15, 4, 3},             // 16
        {"sixteen_colours_8_bits", 16, 8, 3},             // 17
        {"two_hundred_colours_8_bits", 200, 8, 3},        // 201
        {"255_colours_8_bits", 255, 8, 3},                // 256
        {"256_colours_full_colour", 256, 8, 2},           // 257
        {"three_hundred_colours_full_colour", 300, 8, 2}  // 301
    };
    const int width = 301;   // rows that do not end on a byte boundary at 2 or 4 bits
    const int height = 700;  // three bands, the last one short
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray png;
        ASSERT_EQ(
            EncodePng(
                width, height, 96, [&](QtDC& dc) { DrawColourLines(dc, c.colours, height); }, png),
            1);
        ASSERT_GT(png.size(), 26);
        EXPECT_EQ(png.at(24), c.bitDepth) << "IHDR bit depth";
        EXPECT_EQ(png.at(25), c.colourType) << "IHDR colour type";
        EXPECT_EQ(PaletteEntries(png), c.colourType == 3 ? c.colours + 1 : 0)
            << "one palette entry a colour";

        QImage whole(width, height, QImage::Format_RGB32);
        whole.fill(Qt::white);
        {
            QPainter painter(&whole);
            QtDC dc(painter, 96);
            DrawColourLines(dc, c.colours, height);
        }
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(png, "png"));
        ASSERT_EQ(decoded.size(), whole.size());
        EXPECT_NEAR(decoded.dotsPerMeterX(), 3780, 1);
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) differing += decoded.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
