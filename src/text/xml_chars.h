// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// Leaves out of the UTF-8 text at data what XML 1.0 cannot hold: the control characters other
// than tab, line feed and carriage return, and U+FFFE and U+FFFF. Works in place and returns the
// new length. The text of a picture comes from files and dialogs of any content; without this a
// single such character makes the whole document unreadable to XML parsers.
std::size_t DropNonXmlChars(char* data, std::size_t size);
