// SPDX-License-Identifier: MIT
#include "qt/window/toolbar_icons.h"

#include <QAction>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "app/images.h"
#include "qt/window/toolbar_pixels.h"

namespace {

double Luminance(const QColor& c) {
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor BarColour(const QToolBar& bar) {
    return bar.palette().color(bar.backgroundRole());
}

QColor Mix(const QColor& from, const QColor& to, double share) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
                            from.greenF() + (to.greenF() - from.greenF()) * share,
                            from.blueF() + (to.blueF() - from.blueF()) * share);
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor InkFor(const QColor& background) {
    return ContrastRatio(background, Qt::black) >= ContrastRatio(background, Qt::white)
               ? QColor(Qt::black)
               : QColor(Qt::white);
}

QColor DisabledInk(const QColor& ink, const QColor& bar) {
    // The colour between bar and ink that stands out from the bar by kDisabledContrast: found
    // by halving, as the contrast grows steadily on the way from the one to the other.
    double low = 0, high = 1;
    for (int i = 0; i < 20; ++i) {
        const double mid = (low + high) / 2;
        (ContrastRatio(Mix(bar, ink, mid), bar) < kDisabledContrast ? low : high) = mid;
    }
    return Mix(bar, ink, high);
}

QIcon DrawnIcon(const char* svg, const QColor& ink, const QSize& size, const QColor& bar) {
    QIcon icon;
    std::size_t index = 0;
    while (index < kToolbarImageCount && kToolbarImages[index] != svg) ++index;
    const bool whiteInk = ink == QColor(Qt::white);
    if (index == kToolbarImageCount || (!whiteInk && ink != QColor(Qt::black)))
        return icon;
    // The style would make the disabled image from the enabled one by the application's
    // palette, which may not be the bar's: on a dark bar white ink came out nearly white. Here
    // the image fades towards the bar: its outline in a faint ink, what is close to the bar in
    // colour gone into it, and no colour left.
    const QColor faint = DisabledInk(ink, bar);
    const double barLight = Luminance(bar);
    const double inkDistance = std::max(std::abs(Luminance(ink) - barLight), 1e-6);
    // An image has few colours (its fills, its ink and their smoothed edges): each is faded once,
    // and stored as the image would store it.
    QHash<QRgb, QRgb> faded;
    QImage one(1, 1, QImage::Format_ARGB32);
    for (int ratio = 1; ratio <= kBuiltToolbarRatios; ++ratio) {
        const QSize drawn = kBuiltToolbarSize * ratio;
        QImage image(reinterpret_cast<const uchar*>(BuiltToolbarImage(index, whiteInk, ratio)),
                     drawn.width(), drawn.height(), QImage::Format_ARGB32);
        if (size != kBuiltToolbarSize)
            image = image.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage disabled(image.size(), QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            QRgb* to = reinterpret_cast<QRgb*>(disabled.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                auto found = faded.constFind(from[x]);
                if (found == faded.constEnd()) {
                    const QColor c = QColor::fromRgba(from[x]);
                    const double share =
                        std::min(1.0, std::abs(Luminance(c) - barLight) / inkDistance);
                    QColor d = Mix(bar, faint, share);
                    d.setAlphaF(c.alphaF());
                    one.setPixelColor(0, 0, d);
                    found = faded.insert(from[x], one.pixel(0, 0));
                }
                to[x] = *found;
            }
        }
        image.setDevicePixelRatio(ratio);
        disabled.setDevicePixelRatio(ratio);
        icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
    }
    return icon;
}

ToolbarIcons::ToolbarIcons(QToolBar& bar, QSize size) : QObject(&bar), m_bar(bar), m_size(size) {
    bar.installEventFilter(this);
}

void ToolbarIcons::Add(QAction* action, const char* svg) {
    m_images.emplace_back(action, svg);
    const QColor bar = BarColour(m_bar);
    action->setIcon(DrawnIcon(svg, InkFor(bar), m_size, bar));
}

void ToolbarIcons::DrawAll() {
    const QColor bar = BarColour(m_bar);
    const QColor ink = InkFor(bar);
    for (const auto& [action, svg] : m_images) action->setIcon(DrawnIcon(svg, ink, m_size, bar));
}

bool ToolbarIcons::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_bar &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        DrawAll();
    return QObject::eventFilter(watched, event);
}
