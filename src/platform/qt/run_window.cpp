#include <cstdio>

#include "platform/qt/program.h"

int RunWindow(int, char**, const ProgramOptions&) {
    std::fprintf(stderr, "qeltprint: the window is not built yet\n");
    return 1;
}

int RunDirectPrint(const ProgramOptions&) {
    std::fprintf(stderr, "qeltprint: printing is not built yet\n");
    return 1;
}
