#include "view/format_thousands.h"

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
