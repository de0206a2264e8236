// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>
#include <QToolBar>
#include <algorithm>

#include "app/images.h"
#include "qt/window/app_run.h"
#include "qt/window/toolbar_icons.h"

namespace {

// Pins the helper that the legibility tests below measure with. Black on white gives (1 + 0.05) /
// (0 + 0.05) = 21, and swapping the colours must not give 1/21: the lighter one is the numerator
// in either order.
TEST(ToolbarImages, ContrastRatioAsTheGuidelinesDefineIt) {
    struct Row {
        const char* name;
        QColor a, b;
        double ratio;
    };
    const Row rows[] = {
        {"black on white", Qt::black, Qt::white, 21.0},
        {"either order", Qt::white, Qt::black, 21.0},
        {"same colour", QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80), 1.0},
        {"mid grey on white", QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(ContrastRatio(row.a, row.b), row.ratio, 0.01);
    }
}

// The images the build drew are those an SVG renderer draws of the drawings at run time, pixel
// for pixel, in both inks, at every scale the icon holds; and the icon shows them.
TEST(ToolbarImages, BuiltImagesAreTheDrawingsAsARendererDrawsThem) {
    // QPixmap needs a GUI application to exist, so a run is started although the test uses neither
    // its window nor its document.
    AppRun run;
    ASSERT_TRUE(run.Start());
    // The same number of buttons is expected on the bar in the tests below; a new image means
    // changing all three places.
    ASSERT_EQ(kToolbarImageCount, 7u);
    for (std::size_t i = 0; i < kToolbarImageCount; ++i) {
        SCOPED_TRACE(i);
        for (const QColor& ink : {QColor(Qt::black), QColor(Qt::white)}) {
            SCOPED_TRACE(ink.name().toStdString());
            // The ink is put into a copy, so the drawing still has its placeholder when the second
            // ink's turn comes.
            QByteArray text(kToolbarImages[i]);
            text.replace("@ink", ink.name().toLatin1());
            QSvgRenderer renderer(text);
            // An invalid renderer would paint nothing and leave a blank image to compare with, so
            // the test stops here instead.
            ASSERT_TRUE(renderer.isValid());
            const QIcon icon =
                DrawnIcon(kToolbarImages[i], ink, QSize(16, 15), QColor(0xEF, 0xEF, 0xEF));
            // Gives 16x15, 32x30 and 48x45 device pixels.
            for (int ratio = 1; ratio <= 3; ++ratio) {
                SCOPED_TRACE(ratio);
                QImage drawn(QSize(16, 15) * ratio, QImage::Format_ARGB32);
                // A new QImage holds uninitialised memory; without the fill, pixels the drawing
                // leaves bare would differ at random.
                drawn.fill(Qt::transparent);
                {
                    // The inner block ends the painter before the image is read.
                    QPainter painter(&drawn);
                    renderer.render(&painter, QRectF(0, 0, 16 * ratio, 15 * ratio));
                }
                // Converted to the format of the drawn image, so that equal pixels compare as
                // equal numbers.
                const QImage shown = icon.pixmap(QSize(16, 15), ratio)
                                         .toImage()
                                         .convertToFormat(QImage::Format_ARGB32);
                // Must hold before the loop, which uses the drawn image's bounds to read both
                // images.
                ASSERT_EQ(shown.size(), drawn.size());
                // Mismatches are summed, so a failure reports one number, not a message for each
                // pixel.
                int differ = 0;
                for (int y = 0; y < drawn.height(); ++y)
                    for (int x = 0; x < drawn.width(); ++x)
                        differ += drawn.pixel(x, y) != shown.pixel(x, y);
                EXPECT_EQ(differ, 0);
            }
        }
    }
}

// The image of a button as it shows on a bar of the colour, at the device pixel ratio.
QImage OnBar(const QAction& action, const QColor& bar, qreal ratio,
             QIcon::Mode mode = QIcon::Normal) {
    const QPixmap pixmap = action.icon().pixmap(QSize(16, 15), ratio, mode);
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // The result is opaque: the bar's colour is already mixed in, so contrast can be taken from
    // its pixels directly.
    QImage shown(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // Each channel is ink * a + bar * (1 - a): black at half alpha on a bar of 0xEF comes
            // to about half of 0xEF, while a fully transparent pixel gives the bar itself.
            const double a = c.alphaF();
            shown.setPixelColor(x, y,
                                QColor::fromRgbF(c.redF() * a + bar.redF() * (1 - a),
                                                 c.greenF() * a + bar.greenF() * (1 - a),
                                                 c.blueF() * a + bar.blueF() * (1 - a)));
        }
    return shown;
}

TEST(ToolbarImages, LegibleOnLightAndDarkBarsAndSharpAtTwiceTheScale) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    QToolBar* bar = run.Window()->ToolBar();
    ASSERT_NE(bar, nullptr);
    struct Row {
        const char* name;
        QColor bar;
    };
    const Row rows[] = {{"light theme", QColor(0xEF, 0xEF, 0xEF)},
                        {"dark theme", QColor(0x2D, 0x2D, 0x2D)},
                        {"dark blue-grey theme", QColor(0x31, 0x36, 0x3B)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The new colours go to the bar alone, and the icons are read with no event loop run in
        // between, so they must have followed the palette by the time setPalette returns.
        QPalette palette = bar->palette();
        palette.setColor(bar->backgroundRole(), row.bar);
        palette.setColor(QPalette::Button, row.bar);
        bar->setPalette(palette);
        // Counted because the loop skips actions without an icon: if the icons went missing, the
        // checks inside would pass without having looked at anything.
        int buttons = 0;
        for (QAction* action : bar->actions()) {
            if (action->isSeparator() || action->icon().isNull())
                continue;
            ++buttons;
            SCOPED_TRACE(action->toolTip().toStdString());
            // An image made for each scale, not one enlarged: sharp at twice the size too.
            EXPECT_TRUE(action->icon().availableSizes().contains(QSize(32, 30)));
            for (const qreal ratio : {1.0, 2.0}) {
                SCOPED_TRACE(ratio);
                const QImage shown = OnBar(*action, row.bar, ratio);
                ASSERT_EQ(shown.size(), QSize(16, 15) * ratio);
                // The outline stands out at 3:1 or more and goes round the whole image.
                QRect outlined;
                // Grows a bounding box around the pixels that reach 3:1, starting from an empty
                // rectangle. At ratio 2 it must span 18 of the 32 by 30 device pixels each way, so
                // a few strong pixels in one corner are not enough.
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < shown.width(); ++x)
                        if (ContrastRatio(shown.pixelColor(x, y), row.bar) >= 3.0)
                            outlined |= QRect(x, y, 1, 1);
                EXPECT_GE(outlined.width(), 9 * ratio);
                EXPECT_GE(outlined.height(), 9 * ratio);
            }
        }
        EXPECT_EQ(buttons, 7);
    }
}

// The strongest contrast of any pixel of the image with the bar: how plainly its outline shows.
double OutlineContrast(const QImage& shown, const QColor& bar) {
    // 1 is the lowest ratio there is, that of a colour with itself, so an image that cannot be
    // seen on the bar returns 1.
    double most = 1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            most = std::max(most, ContrastRatio(shown.pixelColor(x, y), bar));
    return most;
}

TEST(ToolbarImages, DisabledImagesLookDisabledOnLightAndDarkBars) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    QToolBar* bar = run.Window()->ToolBar();
    ASSERT_NE(bar, nullptr);
    // The application's palette outlives this test's run, so it is kept here and put back at the
    // end for the tests that follow in the same process.
    const QPalette before = QApplication::palette();
    struct Row {
        const char* name;
        QColor bar;
    };
    const Row rows[] = {{"light theme", QColor(0xEF, 0xEF, 0xEF)},
                        {"dark theme", QColor(0x23, 0x21, 0x21)},
                        {"dark blue-grey theme", QColor(0x31, 0x36, 0x3B)},
                        {"mid grey", QColor(0x80, 0x80, 0x80)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The whole desktop in the theme's colours, as a dark theme sets them.
        QPalette palette = before;
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
            palette.setColor(role, row.bar);
        QApplication::setPalette(palette);
        // Lets the events that follow the palette change be handled before the bar's colour and
        // icons are read.
        AppRun::Pump();
        const QColor shownOn = bar->palette().color(bar->backgroundRole());
        // Contrast is measured against row.bar, which means something only if the bar really took
        // that colour.
        ASSERT_EQ(shownOn, row.bar);
        int buttons = 0;
        for (QAction* action : bar->actions()) {
            if (action->isSeparator() || action->icon().isNull())
                continue;
            ++buttons;
            SCOPED_TRACE(action->toolTip().toStdString());
            for (const qreal ratio : {1.0, 2.0}) {
                SCOPED_TRACE(ratio);
                const double enabled = OutlineContrast(OnBar(*action, row.bar, ratio), row.bar);
                const double disabled =
                    OutlineContrast(OnBar(*action, row.bar, ratio, QIcon::Disabled), row.bar);
                // Still there to see, and far fainter than the enabled image.
                EXPECT_GE(disabled, 1.5);
                // The limits work together: a disabled image at 1.8 needs an enabled one of at
                // least 3.6, so fading the image is not enough if the enabled one is weak too.
                EXPECT_LE(disabled, 2.5);
                EXPECT_GE(enabled / disabled, 2.0) << enabled << " against " << disabled;
            }
        }
        EXPECT_EQ(buttons, 7);
    }
    QApplication::setPalette(before);
}

TEST(ToolbarImages, DisabledInkStandsOutByTheSameMeasureOnEveryBar) {
    struct Row {
        const char* name;
        QColor ink, bar;
        double contrast;  // what the disabled ink's contrast with the bar comes to
    };
    // The first three rows expect one constant on light, dark and mid grey bars: the ink is faded
    // to a target contrast, not by a fixed share. In the last row the ink reaches about 1.24
    // against its bar, less than the target, and must come back no stronger than it was.
    const Row rows[] = {
        {"black on light", Qt::black, QColor(0xEF, 0xEF, 0xEF), kDisabledContrast},
        {"white on dark", Qt::white, QColor(0x23, 0x21, 0x21), kDisabledContrast},
        {"white on mid grey", Qt::white, QColor(0x80, 0x80, 0x80), kDisabledContrast},
        // Where the ink itself stands out less, the disabled ink is the ink.
        {"ink near the bar", QColor(0x90, 0x90, 0x90), QColor(0x80, 0x80, 0x80),
         ContrastRatio(QColor(0x90, 0x90, 0x90), QColor(0x80, 0x80, 0x80))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(ContrastRatio(DisabledInk(row.ink, row.bar), row.bar), row.contrast, 0.01);
    }
}

}  // namespace
