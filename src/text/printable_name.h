// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// A name as it may be shown on a terminal: control characters, stray bytes that are no UTF-8
// and the backslash itself written as \xNN or \\, so no escape sequence in a name reaches the
// terminal and the name can still be read back.
std::string PrintableName(const std::string& name);
