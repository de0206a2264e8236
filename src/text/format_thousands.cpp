// SPDX-License-Identifier: MIT
#include "text/format_thousands.h"

#include <cmath>
#include <cstdint>

#include "text/text.h"

void FormatThousands(std::string& out, double value) {
    out = FormatDecimal(TruncToInt32(value));
    const std::size_t length = out.size();
    if (length >= 4 && length <= 9) {
        out.insert(length - 3, ",");
        if (length >= 7)
            out.insert(length - 6, ",");
    }
    // A leading minus sign counts as a character; a comma never follows it directly.
    if (out.size() > 1 && out[0] == '-' && out[1] == ',')
        out.erase(1, 1);
}

std::string FormatTenths(double value) {
    const std::int64_t tenths = TruncToInt32(std::round(value * 10.0));
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
    return (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." +
           std::to_string(magnitude % 10);
}
