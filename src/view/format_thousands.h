#pragma once

#include <string>

// The label text of a number: its value truncated toward zero, with "," before the last three
// (and six) digits when the text is 4 to 9 characters long.
void FormatThousands(std::string& out, double value);
