// SPDX-License-Identifier: MIT
#include <cstdio>

#include "view/qelt_print_view.h"

namespace {

// The number of one to four digits at text[i], moving i past it; -1 when there is none.
int TakeNumber(const std::string& text, std::size_t& i) {
    int n = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4; ++i, ++digits)
        n = n * 10 + (text[i] - '0');
    return digits == 0 || (i < text.size() && text[i] >= '0' && text[i] <= '9') ? -1 : n;
}

// Whether text[i] is c, moving i past it.
bool Take(const std::string& text, std::size_t& i, char c) {
    if (i >= text.size() || text[i] != c)
        return false;
    ++i;
    return true;
}

// "qelt-YYYY-MM-DD-HHMM" from a date text of the form the document gives a measurement
// ("2026-12-20  15:03"); "qelt" when the text is no such date.
std::string NameFromDate(const std::string& date) {
    std::size_t i = 0;
    const int year = TakeNumber(date, i);
    const int month = Take(date, i, '-') ? TakeNumber(date, i) : -1;
    const int day = Take(date, i, '-') ? TakeNumber(date, i) : -1;
    bool blank = false;
    while (Take(date, i, ' ')) blank = true;
    const int hour = blank ? TakeNumber(date, i) : -1;
    const int minute = Take(date, i, ':') ? TakeNumber(date, i) : -1;
    if (i != date.size() || year < 0 || month < 1 || month > 12 || day < 1 || day > 31 ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return "qelt";
    char name[32];
    std::snprintf(name, sizeof name, "qelt-%04d-%02d-%02d-%02d%02d", year, month, day, hour,
                  minute);
    return name;
}

// The file name of path without its suffix (the part from its last dot, a leading dot aside).
std::string Stem(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

std::string CQeltPrintView::PrintToFileName() const {
    return ExportFileName(".pdf");
}

std::string CQeltPrintView::ExportFileName(const std::string& suffix) const {
    std::string stem = m_record.hasFileName == 1 ? Stem(m_record.fileName) : std::string();
    if (stem.empty()) {
        std::string date;
        if (const CQeltPrintDoc* doc = GetDocument())
            doc->GetDateText(date);
        stem = NameFromDate(date);
    }
    std::string folder = m_record.workDir;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + stem + suffix;
}
