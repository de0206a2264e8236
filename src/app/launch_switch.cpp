// SPDX-License-Identifier: MIT
#include "app/launch_switch.h"

#include <algorithm>

#include "os/cmdline.h"

namespace {

struct SwitchText {
    std::string text;        // the part of the line that counts, blanks removed
    bool wholeRest = false;  // it is all that follows the program path
};

// The part of the command line that the switch rule reads; empty when there is none.
SwitchText CountedText(const std::string& commandLine) {
    SwitchText counted;
    // A double quote byte never occurs inside a multi-byte character, so plain byte searches
    // step over them correctly.
    const std::size_t open = commandLine.find('"');
    if (open == std::string::npos)
        return counted;
    const std::size_t close = FindClosingQuote(commandLine, open + 1);
    if (close == std::string::npos || close == open + 1)
        return counted;
    std::string rest = commandLine.substr(close + 1);
    // When the rest holds a quoted text, that text alone counts, read as the quoting rule says.
    const std::size_t quote = rest.find('"');
    counted.wholeRest = quote == std::string::npos;
    if (!counted.wholeRest) {
        const std::size_t end = FindClosingQuote(rest, quote + 1);
        rest = UnquoteText(
            rest.substr(quote + 1, end == std::string::npos ? std::string::npos : end - quote - 1));
    }
    for (char c : rest)
        if (c != ' ')
            counted.text += c;
    return counted;
}

bool IsSwitch(const std::string& packed) {
    return packed == "-D" || packed == "-d";
}

}  // namespace

int ReadLaunchSwitch(const std::string& commandLine) {
    return IsSwitch(CountedText(commandLine).text) ? 1 : 0;
}

void CQeltCommandLineInfo::ParseParam(const std::string& param, int flag, int last) {
    const SwitchText counted = CountedText(GetProcessCommandLine());
    if (IsSwitch(counted.text)) {
        if (counted.wholeRest)
            return;  // every argument is a piece of the switch
        std::string packed = flag ? "-" + param : param;
        packed.erase(std::remove(packed.begin(), packed.end(), ' '), packed.end());
        if (IsSwitch(packed))
            return;
    }
    CCommandLineInfo::ParseParam(param, flag, last);
}
