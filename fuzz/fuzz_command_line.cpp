// SPDX-License-Identifier: MIT
// Two readings of the input. As a command line: the settings path derived from it is never the
// program file itself nor any other file than a ".ini" beside it. As a program path and
// arguments separated by 0 bytes (what an argv can hold): the one-string command line built from
// them splits into the same list byte for byte, and gives the program's own folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/qelt_print_doc.h"
#include "fuzz_support.h"
#include "os/cmdline.h"
#include "text/text.h"

namespace {

void CheckDerivation(const std::string& commandLine) {
    std::string exeDir = "stale", iniPath = "stale";
    CQeltPrintDoc::DerivePaths(commandLine, exeDir, iniPath);

    const std::size_t open = commandLine.find('"');
    const std::size_t close =
        open == std::string::npos ? std::string::npos : FindClosingQuote(commandLine, open + 1);
    if (close == std::string::npos) {
        FUZZ_CHECK(iniPath.empty());
        return;
    }
    const std::string program = UnquoteText(commandLine.substr(open + 1, close - open - 1));
    FUZZ_CHECK(exeDir == FolderOfPath(program));
    if (iniPath.empty())
        return;
    FUZZ_CHECK(iniPath != program);
    FUZZ_CHECK(iniPath.size() >= 4 && iniPath.compare(iniPath.size() - 4, 4, ".ini") == 0);
    FUZZ_CHECK(FolderOfPath(iniPath) == exeDir);
}

void CheckRoundTrip(const std::string& bytes) {
    std::vector<std::string> list(1);
    for (char c : bytes) {
        if (c == '\0')
            list.emplace_back();
        else
            list.back() += c;
    }
    const std::vector<std::string> args(list.begin() + 1, list.end());
    const std::string line = BuildCommandLine(list.front(), args);
    FUZZ_CHECK(SplitCommandLine(line) == list);
    std::string exeDir, iniPath;
    CQeltPrintDoc::DerivePaths(line, exeDir, iniPath);
    FUZZ_CHECK(exeDir == FolderOfPath(list.front()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckDerivation(bytes);
    CheckRoundTrip(bytes);
    return 0;
}
