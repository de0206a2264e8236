// SPDX-License-Identifier: MIT
// The input as the text of a number edit. Full-width digits and the ideographic space read as
// their ASCII forms, and nothing else changes: the text reads as the same number (or as none)
// with every such character replaced by its ASCII form, and an accepted text is blanks, digits
// and blanks whose value fits 32 bits; the same value written in full-width digits, between
// ideographic spaces, reads back as itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/data_exchange.h"
#include "fuzz_support.h"

namespace {

const char kFullWidthZero[] = "\xEF\xBC\x90";     // U+FF10
const char kIdeographicSpace[] = "\xE3\x80\x80";  // U+3000

// text with the three-byte UTF-8 forms of U+FF10-U+FF19 and U+3000 replaced by ASCII, where
// they stand as whole characters (a lead byte never follows a trail byte's place in UTF-8).
std::string Ascii(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 3, kIdeographicSpace) == 0) {
            out += ' ';
            i += 3;
        } else if (text.compare(i, 2, "\xEF\xBC") == 0 && i + 2 < text.size() &&
                   static_cast<unsigned char>(text[i + 2]) >= 0x90 &&
                   static_cast<unsigned char>(text[i + 2]) <= 0x99) {
            out += static_cast<char>('0' + (static_cast<unsigned char>(text[i + 2]) - 0x90));
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The reading of a text of ASCII blanks and digits alone.
bool ReadAscii(const std::string& text, std::uint64_t& value) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const std::size_t end = text.find_first_not_of("0123456789", first);
    if (end == first ||
        (end != std::string::npos && text.find_first_not_of(" \t", end) != std::string::npos))
        return false;
    const std::size_t digitsEnd = end == std::string::npos ? text.size() : end;
    value = 0;
    for (std::size_t i = first; i < digitsEnd; ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > UINT32_MAX)
            return false;
    }
    return true;
}

std::string FullWidth(unsigned value) {
    std::string out = kIdeographicSpace;
    for (char c : std::to_string(value)) {
        std::string digit = kFullWidthZero;
        digit[2] = static_cast<char>(digit[2] + (c - '0'));
        out += digit;
    }
    return out + kIdeographicSpace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    unsigned value = 12345, asAscii = 54321;
    const int read = ParseUnsignedText(text, value);
    const int readAscii = ParseUnsignedText(Ascii(text), asAscii);
    FUZZ_CHECK(read == 0 || read == 1);
    FUZZ_CHECK(read == readAscii);
    if (read)
        FUZZ_CHECK(value == asAscii);
    else
        FUZZ_CHECK(value == 12345);
    std::uint64_t expected = 0;
    FUZZ_CHECK(ReadAscii(Ascii(text), expected) == (read == 1));
    if (read) {
        FUZZ_CHECK(expected == value);
        unsigned again = 0;
        FUZZ_CHECK(ParseUnsignedText(FullWidth(value), again) == 1 && again == value);
    }
    return 0;
}
