// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// How a file holds its text. The files of the Windows program hold code page 932; the program's
// own hold UTF-8. A file is read in one of them whole, never half in one and half in the other,
// and a file read in code page 932 is written back in it.
enum class FileEncoding { kUtf8, kCp932 };

// The encoding of the count lines of a file, as they were read: UTF-8 when every line is UTF-8
// (ASCII is both), code page 932 when some line is not UTF-8 and every line is code page 932.
// Lines that are neither are UTF-8 too: their bytes are kept as they are.
FileEncoding EncodingOfLines(const std::string* lines, int count);

// Whether the count lines of a file written in encoding read back in it: a file of code page
// 932 whose lines are all UTF-8 reads as UTF-8 unless they are ASCII, which is both.
bool ReadsBackIn(const std::string* lines, int count, FileEncoding encoding);

// The text of a line of a file in encoding, as the record holds it (UTF-8).
std::string TextOfLine(const std::string& bytes, FileEncoding encoding);

// The bytes of a text for a file in encoding: the bytes it was read from when it is still the
// text those gave, else the text converted. false when a character has no form there.
bool BytesOfText(const std::string& text, FileEncoding encoding, const std::string& readText,
                 const std::string& readBytes, std::string& bytes);
