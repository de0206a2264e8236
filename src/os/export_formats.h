// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// The kinds of file an export makes. This table is the one place that names them: the option
// parser and its help, the export runs, their refusals and the renderer all read it, and the
// manual page and the shell completion are checked against it.
enum class ExportFormat { kUnknown, kPdf, kPng, kSvg };

struct ExportFormatEntry {
    ExportFormat format;
    const char* name;       // the value of --format, "pdf"
    const char* extension;  // the file name's ending, ".pdf"
    bool screenLayout;      // the screen picture can be made in it, not only the printed page
    bool pages;             // several FILEs make one file of a page each
    // Drawn by one of Qt's paint engines, which need Qt's GUI application (its platform and
    // font database); the program writes the other formats itself.
    bool qtPainter;
};

// The formats, in the order the help and the messages name them.
const ExportFormatEntry* ExportFormats(std::size_t& count);
// The entry of a format, or of a --format value; null when there is none.
const ExportFormatEntry* ExportFormatEntryOf(ExportFormat format);
const ExportFormatEntry* ExportFormatNamed(const std::string& name);
// The format an output path asks for by its extension (any letter case).
ExportFormat ExportFormatOf(const std::string& path);
// The format of the pictures of a folder when no --format is given.
extern const ExportFormat kDefaultFolderFormat;

// The names of the formats that pass the filter, as a sentence lists them: "pdf, png or svg",
// or with their extensions ".pdf, .png or .svg".
enum class FormatFilter { kAll, kScreenLayout, kPages };
std::string FormatList(FormatFilter filter, bool extensions, const char* last = " or ");

// The one refusal of a screen picture in a format that only holds the printed page:
// "--layout screen makes a .png or .svg file, not a .pdf".
std::string ScreenLayoutRefusal(const ExportFormatEntry& format);
