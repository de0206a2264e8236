// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The label text of a number: its value truncated toward zero, with "," before the last three
// (and six) digits when the text is 4 to 9 characters long.
void FormatThousands(std::string& out, double value);

// The text of a level in tenths: rounded to the nearest tenth (halves away from zero) and
// saturated to the 32-bit range of tenths, always with one decimal after a '.' ("-3.2", "0.0").
std::string FormatTenths(double value);
