#include "qt/window/toolbar_icons.h"

#include <QAction>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QToolBar>
#include <cmath>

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

QIcon DrawnIcon(const char* svg, const QColor& ink, const QSize& size) {
    QByteArray text(svg);
    text.replace("@ink", ink.name().toLatin1());
    QSvgRenderer renderer(text);
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (int ratio = 1; ratio <= 3; ++ratio) {
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size * ratio)));
        }
        image.setDevicePixelRatio(ratio);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

ToolbarIcons::ToolbarIcons(QToolBar& bar, QSize size) : QObject(&bar), m_bar(bar), m_size(size) {
    bar.installEventFilter(this);
}

void ToolbarIcons::Add(QAction* action, const char* svg) {
    m_images.emplace_back(action, svg);
    action->setIcon(DrawnIcon(svg, InkFor(BarColour(m_bar)), m_size));
}

void ToolbarIcons::DrawAll() {
    const QColor ink = InkFor(BarColour(m_bar));
    for (const auto& [action, svg] : m_images) action->setIcon(DrawnIcon(svg, ink, m_size));
}

bool ToolbarIcons::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_bar &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        DrawAll();
    return QObject::eventFilter(watched, event);
}
