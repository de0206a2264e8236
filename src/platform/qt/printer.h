#pragma once

class QPrinter;

// The printer of the run: printer setup changes it, and every print and preview uses it. It
// works at 300 dots per inch, its origin the top-left corner of the printable area.
QPrinter& SharedPrinter();
// Puts the resolution back after a dialog or a caller changed the printer.
void KeepPrinterResolution(QPrinter& printer);
constexpr int kPrinterDpi = 300;
