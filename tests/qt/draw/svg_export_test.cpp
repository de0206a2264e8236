// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <QSvgGenerator>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "document/qelt_print_doc.h"
#include "draw/label_face.h"
#include "os/cmdline.h"
#include "qt/draw/export_render.h"
#include "qt/draw/fonts.h"
#include "qt/draw/qt_dc.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "view/qelt_print_view.h"

namespace {

void MakeApplication() {
    static int argc = 1;
    static char name[] = "test_qt_draw";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

const char kRequestedFace[] = "ＭＳ\u3000Ｐゴシック";

// The face as the Qt device draws the labels: the requested face, which no Linux system has,
// with the program's fallbacks behind it.
QRawFont LabelFaceThroughQt(int pixelSize) {
    return QRawFont::fromFont(FontWithFallbacks(QString::fromUtf8(kRequestedFace), pixelSize));
}

// The table made from the face file against the face as Qt loads it: every character whose width
// the table holds and, of the rest, every character the face has, at the face's own size (one unit
// a pixel), so that each advance is compared exactly.
TEST(LabelFace, TableIsTheFacesOwnMetrics) {
    MakeApplication();
    const QRawFont face = LabelFaceThroughQt(kLabelFaceMetrics.unitsPerEm);
    ASSERT_TRUE(face.isValid());
    ASSERT_EQ(face.familyName(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(face.unitsPerEm(), kLabelFaceMetrics.unitsPerEm);
    int failures = 0;
    for (unsigned c = 0x20; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QChar ch(static_cast<char16_t>(c));
        if (!face.supportsCharacter(ch))
            continue;
        const QList<quint32> glyphs = face.glyphIndexesForString(QString(ch));
        ASSERT_EQ(glyphs.size(), 1);
        const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs);
        ASSERT_EQ(advances.size(), 1);
        if (advances[0].x() != LabelFaceAdvance(c)) {
            ADD_FAILURE() << "U+" << std::hex << c << ": the face " << advances[0].x()
                          << ", the table " << std::dec << LabelFaceAdvance(c);
            if (++failures > 20)
                return;
        }
    }
}

// What the Qt device works out for a label's text, its ascent and its white box, against what
// the SVG writer works out from the table, at the sizes the labels are drawn at.
TEST(LabelFace, MetricsAreTheQtDevicesAtEverySize) {
    MakeApplication();
    const char* const texts[] = {
        "QELT Data Print", "2001-02-03  04:05",         "-80db", "12,600", "2,500Hz/div",
        "New Data",        "テスト測定（ｶﾀｶﾅ）、注釈。"};
    for (const int pixelSize : {13, 16, 20, 60, 80}) {
        SCOPED_TRACE(pixelSize);
        const QFontMetricsF metrics(
            FontWithFallbacks(QString::fromUtf8(kRequestedFace), pixelSize));
        EXPECT_EQ(LabelAscent64(pixelSize) / 64.0, metrics.ascent());
        EXPECT_EQ(LabelDescent64(pixelSize) / 64.0, metrics.descent());
        EXPECT_EQ(LabelAscentPixels(pixelSize), qRound(metrics.ascent()));
        for (const char* text : texts) {
            SCOPED_TRACE(text);
            const QString s = QString::fromUtf8(text);
            EXPECT_EQ(LabelTextAdvance64(s.toStdU32String(), pixelSize) / 64.0,
                      metrics.horizontalAdvance(s));
        }
    }
}

// Where the lines of one colour lie in a picture: how much of each pixel is that colour (0 for
// white, grey and black, 1 for the pure colour, in between for a smoothed edge) summed along
// rows and along columns, and for each column the weighted mean row.
struct ColourProfile {
    std::vector<double> rows, columns, meanRow;
};

ColourProfile ProfileOf(const QImage& image, int channel) {
    ColourProfile p;
    p.rows.assign(static_cast<std::size_t>(image.height()), 0.0);
    p.columns.assign(static_cast<std::size_t>(image.width()), 0.0);
    std::vector<double> weightedRow(static_cast<std::size_t>(image.width()), 0.0);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int c[3] = {qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
            const int others = std::max(c[(channel + 1) % 3], c[(channel + 2) % 3]);
            const double w = std::max(c[channel] - others, 0) / 255.0;
            p.rows[static_cast<std::size_t>(y)] += w;
            p.columns[static_cast<std::size_t>(x)] += w;
            weightedRow[static_cast<std::size_t>(x)] += w * y;
        }
    }
    for (std::size_t x = 0; x < p.columns.size(); ++x)
        p.meanRow.push_back(p.columns[x] > 0 ? weightedRow[x] / p.columns[x] : -1.0);
    return p;
}

// The lines across a profile: each run of rows (or columns) that holds more than a fifth of the
// strongest one, as its centre and its whole weight.
struct Band {
    double centre, weight;
};

std::vector<Band> BandsOf(const std::vector<double>& profile) {
    const double strongest = *std::max_element(profile.begin(), profile.end());
    std::vector<Band> bands;
    for (std::size_t i = 0; i < profile.size();) {
        if (profile[i] <= strongest / 5) {
            ++i;
            continue;
        }
        double weight = 0, moment = 0;
        for (; i < profile.size() && profile[i] > strongest / 5; ++i) {
            weight += profile[i];
            moment += profile[i] * static_cast<double>(i);
        }
        bands.push_back({moment / weight, weight});
    }
    return bands;
}

// A measurement drawn as the PNG export draws it and as an SVG viewer draws the SVG export.
class SvgLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeApplication();
        ASSERT_FALSE(m_dir.Path().empty());
        ASSERT_EQ(WriteBytes(m_dir.File("qeltprint.ini"), ""), 1);
        SetProcessCommandLine("\"" + m_dir.File("qeltprint") + "\"");
        m_doc.reset(new CQeltPrintDoc);
        m_view.SetDocument(m_doc.get());
        // A trace that rises and falls across the window, so that every column has its level.
        std::string bytes;
        for (int k = 0; k < 251; ++k)
            bytes += std::to_string(100 + 100 * k) + "," +
                     std::to_string(-45 + 30 * std::sin(k / 23.0)) + "\r\n";
        bytes += "2001-02-03  04:05\r\nComment one\r\nComment two\r\nComment three\r\n";
        ASSERT_EQ(WriteBytes(m_dir.File("m.csv"), bytes), 1);
        ASSERT_EQ(m_doc->ImportDataFile(m_dir.File("m.csv")), 1);
        m_view.OnInitialUpdate();
        // Frame red, grid green, trace blue, each of its own width.
        const COLORREF colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
        const int widths[3] = {2, 0, 1};
        for (int i = 0; i < 3; ++i) {
            m_view.Record().colors[i] = colours[i];
            m_view.Record().widths[i] = widths[i];
        }
    }
    void TearDown() override {
        m_doc.reset();
        SetProcessCommandLine(std::string());
    }

    QImage Png(bool printingLayout) {
        QByteArray bytes;
        EXPECT_EQ(RenderPicture(m_view, ExportFormat::kPng, printingLayout, bytes, 96), 1);
        return QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
    }

    QImage SvgThroughRsvg(bool printingLayout, const QSize& size) {
        QByteArray bytes;
        EXPECT_EQ(RenderPicture(m_view, ExportFormat::kSvg, printingLayout, bytes, 96), 1);
        const std::string svg = m_dir.File("out.svg"), png = m_dir.File("rsvg.png");
        EXPECT_EQ(WriteBytes(svg, bytes.toStdString()), 1);
        const ProgramRun run = RunProgram(
            kRsvgConvert, {"-w", std::to_string(size.width()), "-h", std::to_string(size.height()),
                           "-b", "white", "-o", png, svg});
        EXPECT_EQ(run.status, 0) << run.err;
        QImage image(QString::fromStdString(png));
        return image.convertToFormat(QImage::Format_RGB32);
    }

    static constexpr const char* kRsvgConvert = "/usr/bin/rsvg-convert";
    TempFolder m_dir;
    std::unique_ptr<CQeltPrintDoc> m_doc;
    CQeltPrintView m_view;
};

// What an SVG draws, element by element, whatever groups its attributes come from: each line
// segment with its colour and width (and whether it keeps one unit whatever the scale), each
// text with its place, size and characters, and each filled box, to a hundredth of a unit.
struct SvgContent {
    std::vector<std::tuple<double, double, double, double, QString, double, bool>> segments;
    std::vector<std::tuple<double, double, QString, QString>> texts;
    std::vector<std::tuple<long, long, long, long, QString>> boxes;
    QString viewBox;
};

SvgContent ContentOf(const QByteArray& svg) {
    SvgContent content;
    QXmlStreamReader reader(svg);
    std::vector<std::map<QString, QString>> inherited(1);
    const auto hundredths = [](const QString& v) { return std::lround(v.toDouble() * 100); };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            inherited.pop_back();
            continue;
        }
        if (!reader.isStartElement())
            continue;
        std::map<QString, QString> a = inherited.back();
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            a[attribute.name().toString()] = attribute.value().toString();
        inherited.push_back(a);
        const QString name = reader.name().toString();
        if (name == "svg") {
            content.viewBox = a["viewBox"];
        } else if (name == "polyline") {
            const QStringList points = a["points"].split(' ', Qt::SkipEmptyParts);
            for (int i = 0; i + 1 < points.size(); ++i) {
                const QStringList p0 = points[i].split(','), p1 = points[i + 1].split(',');
                content.segments.emplace_back(p0[0].toDouble(), p0[1].toDouble(), p1[0].toDouble(),
                                              p1[1].toDouble(), a["stroke"],
                                              a["stroke-width"].toDouble(),
                                              a["vector-effect"] == "non-scaling-stroke");
            }
        } else if (name == "text") {
            content.texts.emplace_back(a["x"].toDouble(), a["y"].toDouble(), a["font-size"],
                                       reader.readElementText());
            inherited.pop_back();
        } else if (name == "rect") {
            content.boxes.emplace_back(hundredths(a["x"]), hundredths(a["y"]),
                                       hundredths(a["width"]), hundredths(a["height"]), a["fill"]);
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return content;
}

// The SVG as Qt's SVG generator makes it from the Qt device's drawing, as the program made it
// before it wrote its own.
QByteArray SvgThroughQt(CQeltPrintView& view, bool printingLayout) {
    const int w = printingLayout ? kPageWidth : kCanvasWidth;
    const int h = printingLayout ? kPageHeight : kCanvasHeight;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(w, h));
    generator.setViewBox(QRect(0, 0, w, h));
    generator.setResolution(printingLayout ? kPageDpi : kCanvasDpi);
    QPainter painter(&generator);
    painter.fillRect(QRect(0, 0, w, h), Qt::white);
    QtDC dc(painter, 96);
    CPrintInfo info;
    if (printingLayout)
        view.OnBeginPrinting(&dc, &info);
    view.OnDraw(&dc);
    if (printingLayout)
        view.OnEndPrinting(&dc, &info);
    painter.end();
    return out;
}

// The program's SVG holds what Qt's SVG generator made of the same drawing: the same view box,
// the same line segments in the same colours and widths, the same texts at the same places, the
// same white boxes under them.
TEST_F(SvgLayoutTest, SameElementsAsQtsSvgGeneratorMade) {
    m_view.Record().title = "Title & <more>";
    for (const bool printingLayout : {true, false}) {
        SCOPED_TRACE(printingLayout ? "page" : "screen");
        QByteArray ours;
        ASSERT_EQ(RenderPicture(m_view, ExportFormat::kSvg, printingLayout, ours, 96), 1);
        const SvgContent a = ContentOf(SvgThroughQt(m_view, printingLayout));
        const SvgContent b = ContentOf(ours);
        EXPECT_EQ(a.viewBox, b.viewBox);
        EXPECT_GT(a.segments.size(), 250u);
        EXPECT_TRUE(a.segments == b.segments);
        EXPECT_GT(a.texts.size(), 20u);
        EXPECT_TRUE(a.texts == b.texts);
        EXPECT_TRUE(a.boxes == b.boxes);
    }
}

// The frame, the grid lines and the trace stand in an SVG viewer's drawing of the SVG where the
// PNG has them, as wide as there; the texts, whose pixels depend on the text renderer, are not
// compared.
TEST_F(SvgLayoutTest, ViewersDrawTheLinesWhereThePngHasThem) {
    ASSERT_EQ(::access(kRsvgConvert, X_OK), 0)
        << "rsvg-convert is missing: install librsvg2-bin (scripts/setup-debian.sh --test)";
    for (const bool printingLayout : {true, false}) {
        SCOPED_TRACE(printingLayout ? "page" : "screen");
        const QImage png = Png(printingLayout);
        ASSERT_FALSE(png.isNull());
        const QImage viewer = SvgThroughRsvg(printingLayout, png.size());
        ASSERT_EQ(viewer.size(), png.size());
        struct Lines {
            const char* name;
            int channel;
        };
        for (const Lines& lines : {Lines{"frame", 0}, Lines{"grid", 1}}) {
            SCOPED_TRACE(lines.name);
            const ColourProfile a = ProfileOf(png, lines.channel);
            const ColourProfile b = ProfileOf(viewer, lines.channel);
            for (const bool across : {true, false}) {
                SCOPED_TRACE(across ? "rows" : "columns");
                const std::vector<Band> pa = BandsOf(across ? a.rows : a.columns);
                const std::vector<Band> pb = BandsOf(across ? b.rows : b.columns);
                ASSERT_EQ(pa.size(), pb.size());
                ASSERT_GE(pa.size(), 2u);
                for (std::size_t i = 0; i < pa.size(); ++i) {
                    SCOPED_TRACE(i);
                    EXPECT_NEAR(pa[i].centre, pb[i].centre, 0.75);
                    EXPECT_NEAR(pb[i].weight / pa[i].weight, 1.0, 0.25);
                }
            }
        }
        // The trace: its level in every column inside the frame.
        const ColourProfile a = ProfileOf(png, 2);
        const ColourProfile b = ProfileOf(viewer, 2);
        int columns = 0;
        double worst = 0;
        for (std::size_t x = 0; x < a.meanRow.size(); ++x) {
            if (a.meanRow[x] < 0 || b.meanRow[x] < 0)
                continue;
            ++columns;
            worst = std::max(worst, std::fabs(a.meanRow[x] - b.meanRow[x]));
        }
        EXPECT_GT(columns, png.width() / 2);
        EXPECT_LT(worst, 1.5);
    }
}

}  // namespace
