#include "app/launch_switch.h"

int ReadLaunchSwitch(const std::string& commandLine) {
    // A double quote byte never occurs inside a multi-byte character, so plain byte searches
    // step over them correctly.
    const std::size_t open = commandLine.find('"');
    if (open == std::string::npos)
        return 0;
    const std::size_t close = commandLine.find('"', open + 1);
    if (close == std::string::npos || close == open + 1)
        return 0;
    std::string rest = commandLine.substr(close + 1);
    if (rest.empty())
        return 0;
    std::size_t quote = rest.find('"');
    if (quote != std::string::npos)
        rest.erase(0, quote + 1);
    quote = rest.find('"');
    if (quote != std::string::npos)
        rest.erase(quote);
    if (rest.empty())
        return 0;
    std::string packed;
    for (char c : rest)
        if (c != ' ')
            packed += c;
    return packed == "-D" || packed == "-d" ? 1 : 0;
}
