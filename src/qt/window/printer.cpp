// SPDX-License-Identifier: MIT
#include "qt/window/printer.h"

#include <QFile>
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

namespace {

// Gives printer the output file name, and then back the kind of output and the printer it had:
// naming a file makes a PDF writer of any printer.
void SetOutputFileKeepingDevice(QPrinter& printer, const QString& name) {
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QString device = printer.printerName();
    printer.setOutputFileName(name);
    if (printer.outputFormat() != format)
        printer.setOutputFormat(format);
    if (format == QPrinter::NativeFormat && !device.isEmpty() && printer.printerName() != device)
        printer.setPrinterName(device);
}

}  // namespace

int WithProposedOutputFile(QPrinter& printer, const std::string& proposal,
                           const std::function<int()>& dialog) {
    // The dialog offers the printer's output file as the name of a print to a file.
    if (proposal.empty())
        return dialog();
    const QString before = printer.outputFileName();
    SetOutputFileKeepingDevice(printer, QFile::decodeName(proposal.c_str()));
    if (const int chosen = dialog())
        return chosen;
    SetOutputFileKeepingDevice(printer, before);
    return 0;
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
