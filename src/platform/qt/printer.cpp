/*
 * Makes the run's one printer on first use and keeps it undeleted; KeepPrinterResolution changes
 * the resolution only when it differs.
 */
#include "platform/qt/printer.h"

#include <QPrinter>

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
