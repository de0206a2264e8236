// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The texts of files written on Japanese Windows are code page 932 (Shift-JIS with the NEC and
// IBM rows and the half-width katakana); the program's own texts are UTF-8. The conversions are
// the C library's (iconv's "CP932"), which knows the code page whole.

// Whether text is well-formed UTF-8 from end to end (ASCII is).
bool IsUtf8(const std::string& text);

// The UTF-8 text of code page 932 bytes; false, out untouched, when they are not such bytes.
bool Cp932ToUtf8(const std::string& bytes, std::string& out);

// The code page 932 bytes of a UTF-8 text; false, out untouched, when a character has none
// that reads back as that same character (the code page maps a few, such as U+00A5 and
// U+2014, onto the bytes of others: they would come back changed).
bool Utf8ToCp932(const std::string& text, std::string& out);
