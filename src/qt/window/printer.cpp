#include "qt/window/printer.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "qt/draw/qt_dc.h"

QPrinter& SharedPrinter() {
    static QPrinter* printer = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        p->setFullPage(false);
        KeepPrinterResolution(*p);
        return p;
    }();
    return *printer;
}

void KeepPrinterResolution(QPrinter& printer) {
    if (printer.resolution() != kPrinterDpi)
        printer.setResolution(kPrinterDpi);
}

LayoutPlacement PlacePrintingLayout(int width, int height) {
    LayoutPlacement place;
    if (width <= 0 || height <= 0)
        return place;
    if (width >= kPrintingLayoutWidth && height >= kPrintingLayoutHeight)
        return place;
    place.scale = std::min(static_cast<double>(width) / kPrintingLayoutWidth,
                           static_cast<double>(height) / kPrintingLayoutHeight);
    place.dx = (width - kPrintingLayoutWidth * place.scale) / 2.0;
    place.dy = (height - kPrintingLayoutHeight * place.scale) / 2.0;
    return place;
}

std::unique_ptr<QtDC> PrintingDC(QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const int width = device ? device->width() : 0;
    const int height = device ? device->height() : 0;
    const LayoutPlacement place = PlacePrintingLayout(width, height);
    if (place.scale == 1.0)
        return std::make_unique<QtDC>(painter);
    painter.translate(place.dx, place.dy);
    painter.scale(place.scale, place.scale);
    // The printable area in the layout's own units: the part of the picture that can show.
    const QRect visible = QRectF(-place.dx / place.scale, -place.dy / place.scale,
                                 width / place.scale, height / place.scale)
                              .toAlignedRect();
    return std::make_unique<QtDC>(painter, 0.0, visible, visible.size());
}
