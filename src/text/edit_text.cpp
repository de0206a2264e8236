// SPDX-License-Identifier: MIT
// Our own widths, not wcwidth: a limit counts as the double-byte code page did, whatever the
// locale (docs/architecture.md).
#include "text/edit_text.h"

#include "text/text.h"

// Measures, cuts and cleans UTF-8 text that may hold broken bytes, and maps a chosen path back to
// its original bytes. The walks over text rest on this decoder, which returns at least 1, so a
// loop that adds the length moves on even over bad input. A broken sequence gives up just its
// first byte, and the next call starts at the byte after it. A length of 1 therefore means either
// ASCII or a stray byte, and callers tell them apart by the byte's value.
int Utf8SequenceAt(const std::string& text, std::size_t i, char32_t& code) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int length;
    char32_t min;
    if (lead < 0x80) {
        code = lead;
        // C0 and C1 are left out, since they could only begin overlong forms of ASCII.
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        code = 0xFFFD;
        return 1;
    }
    if (i + length > text.size()) {
        code = 0xFFFD;
        return 1;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char trail = static_cast<unsigned char>(text[i + k]);
        if ((trail & 0xC0) != 0x80) {
            code = 0xFFFD;
            return 1;
        }
        // Each trail byte adds six bits: E3 80 80 starts as 3, becomes 0xC0 and ends as 0x3000.
        code = (code << 6) | (trail & 0x3F);
    }
    // Well-shaped bytes can still be invalid: E0 80 80 gives 0, below its minimum of 0x800; ED A0
    // 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000, past the last code point.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = 0xFFFD;
        return 1;
    }
    return length;
}

namespace {

int WidthAt(const std::string& text, std::size_t i, int& length) {
    char32_t code;
    length = Utf8SequenceAt(text, i, code);
    // Covers ASCII and stray bytes alike.
    if (length == 1)
        return 1;
    return code >= 0xFF61 && code <= 0xFF9F ? 1 : 2;
}

}  // namespace

int TextWidth(const std::string& text) {
    int width = 0;
    for (std::size_t i = 0; i < text.size();) {
        int length;
        width += WidthAt(text, i, length);
        i += length;
    }
    return width;
}

// Stops at the first character that does not fit, even if a narrower one follows: "aあb" with room
// 2 gives "a", as あ would bring the width to 3.
std::string CutToWidth(const std::string& text, int room) {
    int width = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        int length;
        const int w = WidthAt(text, i, length);
        if (width + w > room)
            break;
        width += w;
        i += length;
    }
    return text.substr(0, i);
}

std::string FirstLine(const std::string& text) {
    // The length is given because the set ends in a 0 byte, which a plain C string would lose.
    // With none of the five found, npos makes substr return the whole text.
    static const std::string kEnds("\r\n\f\x1A\0", 5);
    return text.substr(0, text.find_first_of(kEnds));
}

bool IsOneLine(const std::string& text) {
    return FirstLine(text).size() == text.size();
}

std::string NumberText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t code;
        const int length = Utf8SequenceAt(text, i, code);
        // U+FF15 lies 5 above U+FF10 and so becomes '5'.
        if (length == 3 && code >= 0xFF10 && code <= 0xFF19)
            out += static_cast<char>('0' + (code - 0xFF10));
        else if (length == 3 && code == 0x3000)
            out += ' ';
        else
            out.append(text, i, static_cast<std::size_t>(length));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string ShownText(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t code;
        const int length = Utf8SequenceAt(bytes, i, code);
        // Tests the length, not the code: a real U+FFFD in the input is three bytes long and is
        // copied as it stands.
        if (length == 1 && static_cast<unsigned char>(bytes[i]) >= 0x80)
            out += "\xEF\xBF\xBD";
        else
            out.append(bytes, i, static_cast<std::size_t>(length));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Folder and name are compared apart, so a user who changes one keeps the other's bytes. With
// original "/a/\xFF.csv", choosing the shown name in "/b/" gives "/b/\xFF.csv".
std::string TakeBackBytes(const std::string& chosen, const std::string& original) {
    const std::string folder = FolderOfPath(original);
    const std::string name = original.substr(folder.size());
    const std::string chosenFolder = FolderOfPath(chosen);
    const std::string chosenName = chosen.substr(chosenFolder.size());
    return (chosenFolder == ShownText(folder) ? folder : chosenFolder) +
           (chosenName == ShownText(name) ? name : chosenName);
}
