// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>

class QPainter;
class QPrinter;
class QtDC;

// The printer of the run: printer setup changes it, and every print and preview uses it. It
// works at 300 dots per inch, its origin the top-left corner of the printable area.
QPrinter& SharedPrinter();
// Puts the resolution back after a dialog or a caller changed the printer.
void KeepPrinterResolution(QPrinter& printer);
constexpr int kPrinterDpi = 300;

// Runs dialog, a print dialog on printer, offering proposal (a path in UTF-8) as the file of a
// print to a file instead of Qt's "print.pdf" in the home folder; an empty proposal leaves the
// dialog its own. When the dialog chooses nothing (its result 0), the printer keeps the output
// it had. dialog's result.
int WithProposedOutputFile(QPrinter& printer, const std::string& proposal,
                           const std::function<int()>& dialog);

// The printing layout reaches x 2360 (the level and division labels) and y 3060 (the file-name
// line) in printer dots, from the origin of the printable area.
constexpr int kPrintingLayoutWidth = 2360;
constexpr int kPrintingLayoutHeight = 3060;

// Where the printing layout goes on a printable area of width x height dots: unchanged, at the
// area's origin, when it fits (an A4 or Letter page upright); otherwise scaled down uniformly and
// centred, so that nothing of it is cut off (a page on its side, a smaller sheet).
struct LayoutPlacement {
    double scale = 1.0;
    double dx = 0.0;
    double dy = 0.0;
};
LayoutPlacement PlacePrintingLayout(int width, int height);

// A device on a painter that is open on the printer (a print job or the preview), with the
// printing layout placed on the printable area.
std::unique_ptr<QtDC> PrintingDC(QPainter& painter);
