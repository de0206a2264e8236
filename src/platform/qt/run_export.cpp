#include <cstdio>

#include "platform/qt/program.h"

int RunExport(const ProgramOptions&) {
    std::fprintf(stderr, "qeltprint: export is not built yet\n");
    return 1;
}
