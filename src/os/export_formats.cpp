// SPDX-License-Identifier: MIT
#include "os/export_formats.h"

namespace {

// Answers questions about the export formats from one table, searched by enum value, by option
// name or by the ending of a path. A failed search gives null, except in ExportFormatOf, which
// gives kUnknown, a value without a row. Row order also sets the order of names in FormatList,
// whose text ScreenLayoutRefusal builds on.
const ExportFormatEntry kFormats[] = {
    {ExportFormat::kPdf, "pdf", ".pdf", false, true, true},
    {ExportFormat::kPng, "png", ".png", true, false, true},
    {ExportFormat::kSvg, "svg", ".svg", true, false, false},
};

// Folds only the letters A to Z, and only in text, so suffix must already be in lower case:
// "A.PNG" matches ".png", but nothing matches ".PNG".
bool EndsWithFolded(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = text[text.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

bool Passes(const ExportFormatEntry& f, FormatFilter filter) {
    switch (filter) {
        case FormatFilter::kScreenLayout:
            return f.screenLayout;
        case FormatFilter::kPages:
            return f.pages;
        default:
            return true;
    }
}

}  // namespace

const ExportFormat kDefaultFolderFormat = ExportFormat::kPng;

const ExportFormatEntry* ExportFormats(std::size_t& count) {
    count = sizeof kFormats / sizeof kFormats[0];
    return kFormats;
}

const ExportFormatEntry* ExportFormatEntryOf(ExportFormat format) {
    for (const ExportFormatEntry& f : kFormats)
        if (f.format == format)
            return &f;
    return nullptr;
}

const ExportFormatEntry* ExportFormatNamed(const std::string& name) {
    for (const ExportFormatEntry& f : kFormats)
        if (name == f.name)
            return &f;
    return nullptr;
}

ExportFormat ExportFormatOf(const std::string& path) {
    for (const ExportFormatEntry& f : kFormats)
        if (EndsWithFolded(path, f.extension))
            return f.format;
    return ExportFormat::kUnknown;
}

std::string FormatList(FormatFilter filter, bool extensions, const char* last) {
    std::string list;
    std::size_t n = 0, total = 0;
    // The total is needed first, to know which separator is the final one: of three names the
    // second follows ", " and the third follows last, while a single name gets no separator.
    for (const ExportFormatEntry& f : kFormats) total += Passes(f, filter);
    for (const ExportFormatEntry& f : kFormats) {
        if (!Passes(f, filter))
            continue;
        if (n > 0)
            list += n + 1 == total ? last : ", ";
        list += extensions ? f.extension : f.name;
        ++n;
    }
    return list;
}

std::string ScreenLayoutRefusal(const ExportFormatEntry& format) {
    return "--layout screen makes a " + FormatList(FormatFilter::kScreenLayout, true) +
           " file, not a " + format.extension;
}
