// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// Number conversions that behave the same in every locale: the decimal point is always '.',
// and only the decimal form counts (no hexadecimal, no "inf" or "nan" words).

// Leading white space, an optional sign, decimal digits up to the first other byte; no digits
// give 0. Values beyond the 32-bit range saturate.
int TextToInt(const char* text);

// Leading white space, then the longest leading decimal number (sign, digits, point, fraction,
// exponent); 0.0 when there is none. Too large a magnitude gives an infinity.
double TextToDouble(const char* text);

// Truncates toward zero and saturates to the 32-bit range; NaN gives 0.
int TruncToInt32(double value);

// Brings a 64-bit value into the 32-bit range.
int SaturateToInt32(std::int64_t value);

// The "%d" text of a value.
std::string FormatDecimal(int value);

// The text of a path up to and including its last '/'; empty when it holds none.
std::string FolderOfPath(const std::string& path);
// A folder as the system calls take it: the current folder for the empty folder of a bare name.
std::string FolderOrDot(const std::string& folder);
