// SPDX-License-Identifier: MIT
// Compiled into every test program: the machine's spooler and its printers are out of reach of
// the tests and of every program they start, since a printer there (a default one above all)
// changes what the print dialog proposes and where a print goes. CUPS_SERVER names a socket that
// nobody serves until a test points it at a spooler of its own.
#include <cstdlib>

namespace {

struct NoMachinePrinters {
    NoMachinePrinters() {
        ::setenv("CUPS_SERVER", QELT_NO_CUPS_SOCKET, 1);
        // A default printer named in the environment is the machine's too.
        ::unsetenv("PRINTER");
        ::unsetenv("LPDEST");
    }
};
const NoMachinePrinters g_noMachinePrinters;

}  // namespace
