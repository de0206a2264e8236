// SPDX-License-Identifier: MIT
#include <cerrno>
#include <string>
#include <vector>

#include "framework/ui.h"
#include "os/file.h"
#include "os/file_identity.h"
#include "view/export_picture.h"
#include "view/qelt_print_view.h"

namespace {

// The types the export offers, in the chooser's order: each format of the command line's
// export, the PDF as the printed page only.
struct ExportType {
    const char* description;
    const char* suffix;
    int printingLayout;
};

const ExportType kExportTypes[] = {
    {"PDF 文書 (印刷ページ)", ".pdf", 1}, {"PNG 画像 (印刷ページ)", ".png", 1},
    {"PNG 画像 (画面)", ".png", 0},       {"SVG 画像 (印刷ページ)", ".svg", 1},
    {"SVG 画像 (画面)", ".svg", 0},
};
const int kExportTypeCount = sizeof kExportTypes / sizeof kExportTypes[0];

const unsigned kExportFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;

const char kSameAsDataText[] = "表示中のデータファイルと同じファイルが指定されています";
const char kSameAsDataCaption[] = "警告！！（ファイル名称）";
const char kNotMadeText[] = "図を作成できませんでした: ";
const char kNotMadeCaption[] = "警告！！（ファイル保存）";

PictureRenderer g_renderer = nullptr;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The suffix of path among the export's (in lower case), or empty.
std::string ExportSuffixOf(const std::string& path) {
    const std::string::size_type dot = path.rfind('.');
    const std::string::size_type slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string suffix = path.substr(dot);
    for (char& c : suffix) c = Lower(c);
    for (const ExportType& t : kExportTypes)
        if (suffix == t.suffix)
            return suffix;
    return std::string();
}

// "Description|*.pdf|..." for the chooser, and the suffixes in the same order.
std::string ExportFilter(std::vector<std::string>& suffixes) {
    std::string filter;
    for (const ExportType& t : kExportTypes) {
        filter += std::string(t.description) + " (*" + t.suffix + ")|*" + t.suffix + "|";
        suffixes.push_back(t.suffix);
    }
    return filter + "|";
}

}  // namespace

void SetPictureRenderer(PictureRenderer renderer) {
    g_renderer = renderer;
}

PictureRenderer GetPictureRenderer() {
    return g_renderer;
}

void CQeltPrintView::OnExport() {
    UiHost* host = GetUiHost();
    if (!host || !g_renderer)
        return;
    std::vector<std::string> suffixes;
    const std::string filter = ExportFilter(suffixes);
    int type = m_exportType >= 0 && m_exportType < kExportTypeCount ? m_exportType : 0;
    std::string path;
    if (!host->ChooseSaveFile(filter, suffixes, m_record.workDir,
                              ExportFileName(kExportTypes[type].suffix), kExportFlags, type, path))
        return;
    if (type < 0 || type >= kExportTypeCount)
        type = 0;
    m_exportType = type;
    // The name's own suffix, when it is one of the formats, says what is written; a name
    // without one gets the suffix of the type chosen.
    std::string suffix = ExportSuffixOf(path);
    if (suffix.empty())
        path += suffix = kExportTypes[type].suffix;
    const int printingLayout = suffix == kExportTypes[type].suffix
                                   ? kExportTypes[type].printingLayout
                                   : 1;  // the page, which every format has
    // A picture never takes the place of the measurement shown, nor of a file the program
    // itself reads.
    if (m_record.hasFileName == 1 && IsSameFile(path, m_record.fileName)) {
        host->MessageBox(kSameAsDataText, kSameAsDataCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    if (RefuseOwnFile(path))
        return;
    std::string bytes;
    if (!g_renderer(*this, path, printingLayout, bytes)) {
        host->MessageBox(kNotMadeText + path, kNotMadeCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    AtomicFileWriter writer;
    if (writer.Create(path) && writer.Write(bytes.data(), bytes.size()) && writer.Commit())
        return;
    const int error = writer.GetError() ? writer.GetError() : EIO;
    writer.Abort();
    ReportFailedSave(path, error);
}
