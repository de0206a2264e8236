// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// The text rules of single-line edits. Limits count width as a double-byte code page counts
// bytes, so that a limit means the same number of characters it always meant: 1 for
// U+0000-U+007F and the half-width katakana U+FF61-U+FF9F, 2 for every other character. A byte
// that starts no valid UTF-8 sequence counts 1.

// The length in bytes of the well-formed UTF-8 sequence at text[i] (i within text) and its code
// point; 1 and U+FFFD when the bytes there are not one.
int Utf8SequenceAt(const std::string& text, std::size_t i, char32_t& code);

// The width of a UTF-8 text.
int TextWidth(const std::string& text);

// The longest leading part of text whose width is at most room; never splits a character.
std::string CutToWidth(const std::string& text, int room);

// The text up to its first line break (CR, LF or FF): a single-line edit holds no break. A
// Ctrl-Z ends it too, since reading a saved line stops for good at one, and every later line of
// the file would be lost; and so does a 0 byte, where every text on its way to a file ends.
std::string FirstLine(const std::string& text);
// Whether text is its own first line: a line of a text file holds it and reads it back whole.
bool IsOneLine(const std::string& text);

// The text of a number edit as it is read: the full-width digits U+FF10-U+FF19 and the
// ideographic space U+3000, which an input method gives for digits and blanks, become their
// ASCII forms; every other byte stays as it is.
std::string NumberText(const std::string& text);

// How a text is shown: every byte that starts no valid UTF-8 sequence as U+FFFD, each its own.
std::string ShownText(const std::string& bytes);
// The path chosen where a chooser showed original (ShownText): its folder and its name as the
// bytes of original's where they still show them, else as chosen. A name that is no UTF-8
// cannot be shown as it is, yet a user who keeps it means that file.
std::string TakeBackBytes(const std::string& chosen, const std::string& original);
