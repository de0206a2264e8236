// SPDX-License-Identifier: MIT
#include "text/xml_chars.h"

std::size_t DropNonXmlChars(char* data, std::size_t size) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            continue;
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF; no other character has these bytes.
        if (c == 0xEF && i + 2 < size && static_cast<unsigned char>(data[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(data[i + 2]) & 0xFE) == 0xBE) {
            i += 2;
            continue;
        }
        data[kept++] = data[i];
    }
    return kept;
}
