// SPDX-License-Identifier: MIT
// The graph as the window shows it at its default size, resized, maximised and made small.
#include "qt/window/picture_fit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <string>

#include "qt/window/app_run.h"
#include "qt/window/qt_view_widget.h"
#include "support/temp_folder.h"

namespace {

// A saved measurement, so that the picture carries a date and comments of its own rather than
// the moment of the run.
std::string SavedMeasurement() {
    return QeltFile(-7.44) + "2026-12-20  15:03\r\n第１回 測定\r\nｽﾋﾟｰｶｰ A-2\r\n\r\n";
}

// The program opened on the saved measurement at its default size.
void StartOnMeasurement(AppRun& run) {
    const std::string file = run.folder.File("measure.csv");
    ASSERT_TRUE(WriteBytes(file, SavedMeasurement()));
    ASSERT_TRUE(WriteBytes(run.SettingsPath(),
                           SettingsFile(run.DataPath(), "周波数特性 A", run.folder.Path())));
    ASSERT_TRUE(run.Start(" " + file));
    // The file line without the test's own folder, whose name changes from run to run.
    run.View()->Record().fileName = "measure.csv";
    run.View()->Invalidate();
    AppRun::Pump();
}

const char kDefaultReference[] = QELT_TEST_DATA "/window/default-size-graph.png";

// The window at its default size shows the picture exactly as it always has, pixel for pixel:
// the reference was grabbed from the window before the picture learnt to fit the window.
TEST(PictureFit, DefaultSizeDrawsThePictureAsItAlwaysWas) {
    AppRun run;
    ASSERT_NO_FATAL_FAILURE(StartOnMeasurement(run));
    QtViewWidget* graph = run.Window()->ViewWidget();
    ASSERT_NE(graph, nullptr);
    const QImage grab = graph->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage reference = QImage(kDefaultReference).convertToFormat(QImage::Format_RGB32);
    if (reference.isNull() || grab != reference)
        grab.save(QStringLiteral("default-size-graph.actual.png"));  // beside the test, to compare
    ASSERT_FALSE(reference.isNull()) << kDefaultReference;
    EXPECT_EQ(grab.size(), reference.size());
    EXPECT_TRUE(grab == reference) << "the grab differs from the reference";
}

// The box of the frame's red lines in a picture of the graph: left, top, right, bottom.
QRect RedBox(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST(PictureFit, FitsThePictureWholeCentredAndNeverBelowTheLegibleScale) {
    const QSize natural(430, 500);
    struct Row {
        const char* name;
        QSize area;
        double scale;
        QPoint offset;
    };
    const Row rows[] = {
        {"the natural size", QSize(430, 500), 1.0, QPoint(0, 0)},
        {"twice as large", QSize(860, 1000), 2.0, QPoint(0, 0)},
        {"wider: centred across", QSize(1000, 500), 1.0, QPoint(285, 0)},
        {"taller: centred down", QSize(430, 700), 1.0, QPoint(0, 100)},
        {"a maximised window", QSize(1920, 1000), 2.0, QPoint(530, 0)},
        {"a little smaller", QSize(387, 450), 0.9, QPoint(0, 0)},
        {"at the legible scale", QSize(344, 400), 0.8, QPoint(0, 0)},
        {"smaller still: the legible scale", QSize(200, 200), 0.8, QPoint(0, 0)},
        {"no area yet", QSize(0, 0), 1.0, QPoint(0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PictureFit fit = FitPicture(row.area, natural);
        EXPECT_DOUBLE_EQ(fit.scale, row.scale);
        EXPECT_EQ(fit.offset, row.offset);
    }
    EXPECT_EQ(LegibleSize(natural), QSize(344, 400));
}

// Resized, the window draws the same picture at the scale that fits: the frame's box grows
// with the window, centred, its lines as thin as they were; made small, it stops at the legible
// scale and the scroll bars take over.
TEST(PictureFit, ResizedWindowsDrawThePictureToFit) {
    AppRun run;
    ASSERT_NO_FATAL_FAILURE(StartOnMeasurement(run));
    QtFrameWindow* w = run.Window();
    QtViewWidget* graph = w->ViewWidget();
    ASSERT_NE(graph, nullptr);
    const QSize natural = graph->size();
    const QRect box = RedBox(graph->grab().toImage());
    ASSERT_FALSE(box.isNull());
    const QSize frame = w->size();
    struct Row {
        const char* name;
        QSize grow;  // added to the window's default size
        double scale;
        bool scrolls;
    };
    const Row rows[] = {
        {"twice as large", natural, 2.0, false},
        {"three times as wide, twice as tall", QSize(2 * natural.width(), natural.height()), 2.0,
         false},
        {"a tenth smaller",
         QSize(-natural.width() / 10 - (natural.width() % 10 ? 1 : 0), -natural.height() / 10), 0.9,
         false},
        {"half the size", QSize(-natural.width() / 2, -natural.height() / 2), kLegibleScale, true},
        {"the default size again", QSize(0, 0), 1.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        w->resize(frame + row.grow);
        AppRun::Pump();
        const QSize area = w->ViewArea()->size();
        ASSERT_EQ(area, natural + row.grow);
        EXPECT_EQ(w->ViewArea()->verticalScrollBar()->isVisible(), row.scrolls);
        EXPECT_EQ(w->ViewArea()->horizontalScrollBar()->isVisible(), row.scrolls);
        const PictureFit fit = graph->Fit();
        EXPECT_NEAR(fit.scale, row.scale, 0.01);
        // The frame where the scale and the centring put it, give or take its pen.
        const QRect drawn = RedBox(graph->grab().toImage());
        const double s = fit.scale;
        const QSize shown = row.scrolls ? LegibleSize(natural) : area;
        const double dx = (shown.width() - s * natural.width()) / 2;
        const double dy = (shown.height() - s * natural.height()) / 2;
        EXPECT_NEAR(drawn.left(), dx + s * box.left(), 2);
        EXPECT_NEAR(drawn.top(), dy + s * box.top(), 2);
        EXPECT_NEAR(drawn.right(), dx + s * box.right(), 2 + s);
        EXPECT_NEAR(drawn.bottom(), dy + s * box.bottom(), 2 + s);
        EXPECT_EQ(graph->size(), shown);
    }
    // Back at the default size, the picture is the one it always was.
    const QImage reference = QImage(kDefaultReference).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(graph->grab().toImage().convertToFormat(QImage::Format_RGB32) == reference);
}

}  // namespace
