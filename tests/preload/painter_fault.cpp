// SPDX-License-Identifier: MIT
// Preloaded into a copy of the program by a test: while the file that QELT_PAINTER_FAULT names
// exists, every QPainter::begin that the program calls fails, as a drawing whose painter cannot
// start on its device. The PDF begins its painter in the program's own code; a PNG's bands are
// begun inside Qt, out of its reach, and an SVG is written without a painter. It stands in for that one symbol, without
// Qt's headers or libraries, and otherwise hands the call on to Qt's own; it needs only the C
// library, so the shell that starts the copy can load it too.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using Begin = bool (*)(void* painter, void* device);

bool Faulted() {
    const char* path = std::getenv("QELT_PAINTER_FAULT");
    return path && *path && ::access(path, F_OK) == 0;
}

}  // namespace

// QPainter::begin(QPaintDevice*), under its mangled name.
extern "C" bool PainterBegin(void* painter,
                             void* device) __asm__("_ZN8QPainter5beginEP12QPaintDevice");

extern "C" __attribute__((visibility("default"))) bool PainterBegin(void* painter, void* device) {
    if (Faulted())
        return false;
    static const Begin real =
        reinterpret_cast<Begin>(::dlsym(RTLD_NEXT, "_ZN8QPainter5beginEP12QPaintDevice"));
    return real && real(painter, device);
}
