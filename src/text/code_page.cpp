// SPDX-License-Identifier: MIT
#include "text/code_page.h"

#include <iconv.h>

#include "text/edit_text.h"

namespace {

const char kCp932[] = "CP932";
const char kUtf8[] = "UTF-8";

// The whole of in converted, or false when any byte of it does not convert.
bool Convert(const char* to, const char* from, const std::string& in, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // A character of either side takes at most three bytes of the other for each of its bytes.
    std::string result(in.size() * 3 + 4, '\0');
    char* source = const_cast<char*>(in.data());
    std::size_t sourceLeft = in.size();
    char* target = &result[0];
    std::size_t targetLeft = result.size();
    bool ok = iconv(cd, &source, &sourceLeft, &target, &targetLeft) != static_cast<std::size_t>(-1);
    // A sequence cut at the end of in is no character: it fails here.
    ok = ok && sourceLeft == 0 &&
         iconv(cd, nullptr, nullptr, &target, &targetLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok)
        return false;
    result.resize(result.size() - targetLeft);
    out.swap(result);
    return true;
}

}  // namespace

bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t code;
        const int length = Utf8SequenceAt(text, i, code);
        if (length == 1 && static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

bool Cp932ToUtf8(const std::string& bytes, std::string& out) {
    return Convert(kUtf8, kCp932, bytes, out);
}

bool Utf8ToCp932(const std::string& text, std::string& out) {
    std::string bytes;
    std::string back;
    if (!Convert(kCp932, kUtf8, text, bytes) || !Convert(kUtf8, kCp932, bytes, back) ||
        back != text)
        return false;
    out.swap(bytes);
    return true;
}
