// SPDX-License-Identifier: MIT
#include <cerrno>
#include <string>
#include <vector>

#include "framework/ui.h"
#include "os/export_formats.h"
#include "os/file.h"
#include "os/file_identity.h"
#include "view/export_picture.h"
#include "view/qelt_print_view.h"

namespace {

// A type the export offers: a format of the export's table, in the printing or the screen
// layout.
struct ExportType {
    std::string description;
    std::string suffix;
    int printingLayout;
};

// The export's formats in its table's order, each as the printed page and, where the format
// holds it, as the screen picture: "PNG (印刷ページ)", "PNG (画面)".
std::vector<ExportType> ExportTypes() {
    std::vector<ExportType> types;
    std::size_t count = 0;
    const ExportFormatEntry* formats = ExportFormats(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = formats[i].name;
        for (char& c : name)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        types.push_back({name + " (印刷ページ)", formats[i].extension, 1});
        if (formats[i].screenLayout)
            types.push_back({name + " (画面)", formats[i].extension, 0});
    }
    return types;
}

const unsigned kExportFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;

const char kSameAsDataText[] = "表示中のデータファイルと同じファイルが指定されています";
const char kSameAsDataCaption[] = "警告！！（ファイル名称）";
const char kNotMadeText[] = "図を作成できませんでした: ";
const char kNotMadeCaption[] = "警告！！（ファイル保存）";

PictureRenderer g_renderer = nullptr;

// The export's suffix of path (".png", in lower case), or empty when it has none of them.
std::string ExportSuffixOf(const std::string& path) {
    const ExportFormatEntry* entry = ExportFormatEntryOf(ExportFormatOf(path));
    return entry ? std::string(entry->extension) : std::string();
}

// "Description|*.pdf|..." for the chooser, and the suffixes in the same order.
std::string ExportFilter(const std::vector<ExportType>& types, std::vector<std::string>& suffixes) {
    std::string filter;
    for (const ExportType& t : types) {
        filter += t.description + " (*" + t.suffix + ")|*" + t.suffix + "|";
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
    const std::vector<ExportType> types = ExportTypes();
    const int typeCount = static_cast<int>(types.size());
    std::vector<std::string> suffixes;
    const std::string filter = ExportFilter(types, suffixes);
    int type = m_exportType >= 0 && m_exportType < typeCount ? m_exportType : 0;
    std::string path;
    if (!host->ChooseSaveFile(filter, suffixes, m_record.workDir,
                              ExportFileName(types[type].suffix), kExportFlags, type, path))
        return;
    if (type < 0 || type >= typeCount)
        type = 0;
    m_exportType = type;
    // The name's own suffix, when it is one of the formats, says what is written; a name
    // without one gets the suffix of the type chosen.
    std::string suffix = ExportSuffixOf(path);
    if (suffix.empty())
        path += suffix = types[type].suffix;
    const int printingLayout = suffix == types[type].suffix
                                   ? types[type].printingLayout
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
