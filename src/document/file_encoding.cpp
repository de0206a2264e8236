// SPDX-License-Identifier: MIT
#include "document/file_encoding.h"

#include "text/code_page.h"

FileEncoding EncodingOfLines(const std::string* lines, int count) {
    bool utf8 = true;
    for (int i = 0; utf8 && i < count; ++i) utf8 = IsUtf8(lines[i]);
    if (utf8)
        return FileEncoding::kUtf8;
    std::string text;
    for (int i = 0; i < count; ++i)
        if (!Cp932ToUtf8(lines[i], text))
            return FileEncoding::kUtf8;
    return FileEncoding::kCp932;
}

bool ReadsBackIn(const std::string* lines, int count, FileEncoding encoding) {
    if (encoding == FileEncoding::kUtf8 || EncodingOfLines(lines, count) == encoding)
        return true;
    for (int i = 0; i < count; ++i)
        for (const char c : lines[i])
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
    return true;
}

std::string TextOfLine(const std::string& bytes, FileEncoding encoding) {
    std::string text;
    if (encoding == FileEncoding::kCp932 && Cp932ToUtf8(bytes, text))
        return text;
    return bytes;
}

bool BytesOfText(const std::string& text, FileEncoding encoding, const std::string& readText,
                 const std::string& readBytes, std::string& bytes) {
    if (encoding == FileEncoding::kUtf8) {
        bytes = text;
        return true;
    }
    // A few characters have two forms in the code page (the NEC and the IBM rows hold some of
    // the same): an unchanged text goes back in the form it came in.
    if (text == readText) {
        bytes = readBytes;
        return true;
    }
    return Utf8ToCp932(text, bytes);
}
