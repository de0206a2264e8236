// SPDX-License-Identifier: MIT
#include "text/printable_name.h"

#include <cstdio>

// Scans the name once from the front: printable ASCII is copied, a backslash is doubled, and a
// multi-byte sequence is copied only after all its bytes and its code point have passed the
// checks. Whatever fails is escaped one byte at a time.
std::string PrintableName(const std::string& name) {
    std::string out;
    char hex[8];
    const auto escape = [&](unsigned char c) {
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
    };
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Doubling keeps a name that really contains the characters \x1b distinct from one with an
        // escaped control byte.
        if (c == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            escape(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A whole UTF-8 sequence, not overlong, no surrogate, and no C1 control character
        // (U+0080-U+009F), which terminals take as the start of an escape sequence.
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        // The size test comes before the loop, which reads up to length - 1 bytes past i.
        bool whole = length > 0 && c <= 0xF4 && i + length <= name.size();
        unsigned long code = length == 4 ? c & 0x07u : length == 3 ? c & 0x0Fu : c & 0x1Fu;
        for (int k = 1; whole && k < length; ++k) {
            const unsigned char t = static_cast<unsigned char>(name[i + k]);
            whole = (t & 0xC0) == 0x80;
            code = (code << 6) | (t & 0x3Fu);
        }
        // The two-byte minimum is 0xA0 rather than 0x80, which shuts out the C1 controls: C2 85
        // becomes \xc2\x85, the second byte being escaped on the next round as no valid lead.
        const unsigned long least = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0xA0;
        whole = whole && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!whole) {
            escape(c);
            ++i;
            continue;
        }
        out.append(name, i, static_cast<std::size_t>(length));
        i += static_cast<std::size_t>(length);
    }
    return out;
}
