// SPDX-License-Identifier: MIT
#include "text/text.h"

#include <locale.h>
#include <stdlib.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Converts between text and numbers independently of the process locale, narrows wide values by
// saturating, and splits folders off paths. Both text readers scan by hand with these character
// tests; TextToDouble then passes just the scanned piece to strtod_l.
bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

locale_t CLocale() {
    // Made on the first call and kept for the rest of the run, so callers must not free it.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

}  // namespace

int TextToInt(const char* text) {
    const char* p = text;
    while (IsCSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = (*p == '-');
        ++p;
    }
    long long value = 0;
    // The negative limit is one larger: "-2147483648" is read exactly, while "2147483648" stops at
    // 2147483647. Negating in long long avoids the overflow that -INT_MIN has in int.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; IsDigit(*p); ++p) {
        // value is at most limit before each step, so ten times it plus a digit fits a long long.
        value = value * 10 + (*p - '0');
        if (value > limit) {
            value = limit;
            // Every further digit would only saturate again.
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

double TextToDouble(const char* text) {
    const char* p = text;
    while (IsCSpace(*p)) ++p;
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    const char* digits = p;
    while (IsDigit(*p)) ++p;
    bool any = p != digits;
    if (*p == '.') {
        ++p;
        const char* frac = p;
        while (IsDigit(*p)) ++p;
        any = any || p != frac;
    }
    // A digit on either side of the point is enough: "5." and ".5" are numbers, "." and "-" give
    // 0.
    if (!any)
        return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-')
            ++e;
        // An exponent counts only with a digit in it; "12e+" leaves p after the 12 and gives 12.
        if (IsDigit(*e)) {
            while (IsDigit(*e)) ++e;
            p = e;
        }
    }
    // Only the scanned decimal text reaches the C library, read in the C locale. A measured
    // value is short; only an unusually long one needs a block of its own.
    const std::size_t length = static_cast<std::size_t>(p - start);
    char small[64];
    // Strictly less leaves room for the closing 0 byte, so up to 63 characters fit.
    if (length < sizeof small) {
        std::memcpy(small, start, length);
        small[length] = '\0';
        return strtod_l(small, nullptr, CLocale());
    }
    const std::string number(start, p);
    return strtod_l(number.c_str(), nullptr, CLocale());
}

int TruncToInt32(double value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

int SaturateToInt32(std::int64_t value) {
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string FormatDecimal(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return buf;
}

std::string FolderOfPath(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // The slash stays, so a file name can be appended directly: "a/b.txt" gives "a/", and "/b"
    // gives "/".
    return path.substr(0, slash + 1);
}

std::string FolderOrDot(const std::string& folder) {
    return folder.empty() ? std::string(".") : folder;
}
