// Derives the program folder and the settings path from any command line: the settings path
// is never the program file itself nor any other file than a ".ini" beside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "document/qelt_print_doc.h"
#include "fuzz_support.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string commandLine(reinterpret_cast<const char*>(data), size);
    std::string exeDir = "stale", iniPath = "stale";
    CQeltPrintDoc::DerivePaths(commandLine, exeDir, iniPath);

    const std::size_t open = commandLine.find('"');
    const std::size_t close =
        open == std::string::npos ? std::string::npos : commandLine.find('"', open + 1);
    if (close == std::string::npos) {
        FUZZ_CHECK(iniPath.empty());
        return 0;
    }
    const std::string program = commandLine.substr(open + 1, close - open - 1);
    FUZZ_CHECK(exeDir == FolderOfPath(program));
    if (iniPath.empty())
        return 0;
    FUZZ_CHECK(iniPath != program);
    FUZZ_CHECK(iniPath.size() >= 4 && iniPath.compare(iniPath.size() - 4, 4, ".ini") == 0);
    FUZZ_CHECK(FolderOfPath(iniPath) == exeDir);
    return 0;
}
