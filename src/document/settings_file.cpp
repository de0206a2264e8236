// SPDX-License-Identifier: MIT
// Our own reader and writer, not QSettings: the file is the program's own fixed 14-line format
// (docs/architecture.md).
#include <cerrno>

#include "document/file_encoding.h"
#include "document/qelt_print_doc.h"
#include "document/text_file.h"
#include "os/cmdline.h"
#include "os/settings_place.h"
#include "text/text.h"

namespace {

const char kSettingsHeader[] = "Qelt Print Data V1.001";
const char kDataFileName[] = "qelt_data.csv";
const char kDefaultTitle[] = "QELT Data Print";
const int kDefaultWidths[5] = {2, 0, 1, 0, 0};
// The header, five colours with their widths, the data path, the title and the working folder.
const int kSettingsLines = 14;

// The settings file of a program file: a trailing ".exe" or ".EXE" becomes ".ini", any other
// name gets ".ini" appended, so the result never names the program file itself. A path that
// names no file gives no settings path.
std::string SettingsPathOf(const std::string& programPath) {
    const std::string folder = FolderOfPath(programPath);
    std::string name = programPath.substr(folder.size());
    if (name.empty())
        return std::string();
    const std::string::size_type n = name.size();
    if (n >= 4 && (name.compare(n - 4, 4, ".exe") == 0 || name.compare(n - 4, 4, ".EXE") == 0))
        name.erase(n - 4);
    return folder + name + ".ini";
}

// A path of the Windows program: a drive letter or backslashes, and no slash.
bool IsWindowsPath(const std::string& path) {
    if (path.find('/') != std::string::npos)
        return false;
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return drive || path.find('\\') != std::string::npos;
}

}  // namespace

void CQeltPrintDoc::DerivePaths(const std::string& commandLine, std::string& exeDir,
                                std::string& iniPath) {
    iniPath.clear();
    // The first quoted text is the program path, read by the line's one quoting rule.
    const std::string::size_type open = commandLine.find('"');
    if (open == std::string::npos) {
        exeDir = FolderOfPath(commandLine);
        return;
    }
    const std::string::size_type close = FindClosingQuote(commandLine, open + 1);
    if (close == std::string::npos) {
        exeDir = FolderOfPath(UnquoteText(commandLine.substr(open + 1)));
        return;
    }
    const std::string programPath = UnquoteText(commandLine.substr(open + 1, close - open - 1));
    exeDir = FolderOfPath(programPath);
    iniPath = SettingsPathOf(programPath);
}

void CQeltPrintDoc::ApplyDefaultSettings() {
    for (int i = 0; i < 5; ++i) {
        m_current.colors[i] = 0;
        m_current.widths[i] = kDefaultWidths[i];
    }
    m_current.dataPath = m_defaultDir + kDataFileName;
    m_current.title = kDefaultTitle;
    m_current.comment1.clear();
    m_current.comment2.clear();
    m_current.comment3.clear();
    m_current.fileName.clear();
    m_current.hasFileName = 0;
    m_current.workDir = m_defaultDir;
}

void CQeltPrintDoc::LoadSettings() {
    m_current.comment1.clear();
    m_current.comment2.clear();
    m_current.comment3.clear();
    m_current.fileName.clear();
    m_current.hasFileName = 0;

    CTextFile file;
    if (!file.Open(m_iniPath, CTextFile::modeRead, kSettingsLines)) {
        ApplyDefaultSettings();
        return;
    }
    // All or nothing: a bad line anywhere gives every setting its default.
    bool ok = true;
    std::string header;
    ok = file.ReadLine(header) >= 1 && header == kSettingsHeader;
    for (int i = 0; ok && i < 5; ++i) {
        int color = 0;
        ok = file.ReadInt(color) >= 1;
        m_current.colors[i] = static_cast<COLORREF>(color);
        ok = ok && file.ReadInt(m_current.widths[i]) >= 1;
    }
    // A text may be empty (a cleared print title must not cost the other settings); only a
    // missing line is damage. The three are read as bytes and the file's encoding decided on
    // them together.
    std::string* const texts[] = {&m_current.dataPath, &m_current.title, &m_current.workDir};
    for (int i = 0; i < 3; ++i) ok = ok && file.ReadLine(m_settingsBytes[i]) >= 0;
    file.Close();
    m_settingsEncoding = FileEncoding::kUtf8;
    if (!ok) {
        ApplyDefaultSettings();
        return;
    }
    m_settingsEncoding = EncodingOfLines(m_settingsBytes, 3);
    for (int i = 0; i < 3; ++i) {
        m_settingsText[i] = TextOfLine(m_settingsBytes[i], m_settingsEncoding);
        *texts[i] = m_settingsText[i];
    }
    // The Windows program's file names its unit's file and its folder as Windows paths, which
    // name nothing here: the user's own defaults stand in for them.
    if (IsWindowsPath(m_current.dataPath))
        m_current.dataPath = m_defaultDir + kDataFileName;
    if (IsWindowsPath(m_current.workDir))
        m_current.workDir = m_defaultDir;
}

void CQeltPrintDoc::SaveSettings() {
    WriteSettings(m_current);
}

void CQeltPrintDoc::WriteSettings(const DisplayRecord& record) {
    m_settingsSaveError = 0;
    if (m_iniPath.empty())
        return;
    errno = 0;
    if (m_settingsInUserConfig && !MakeFoldersFor(m_iniPath)) {
        m_settingsSaveError = errno ? errno : EIO;
        return;
    }
    CTextFile file;
    if (!file.Open(m_iniPath, CTextFile::modeWrite)) {
        m_settingsSaveError = file.GetError() ? file.GetError() : EIO;
        return;
    }
    // A failed write leaves the old file in place: Close then replaces nothing.
    bool ok = file.WriteLine(kSettingsHeader) >= 1;
    for (int i = 0; ok && i < 5; ++i) {
        ok = file.WriteInt(static_cast<int>(record.colors[i])) >= 1;
        ok = ok && file.WriteInt(record.widths[i]) >= 1;
    }
    // A text goes in only up to a byte that would end or stop its line when read: whatever
    // reached the record, the file keeps its 14 lines and the next start reads every other
    // setting, while a text read from the file goes back as it was. A file loaded in code page
    // 932 goes back in it, unless a text has no form there or the file would not read back as
    // code page 932: then it is UTF-8 whole.
    const std::string* const texts[] = {&record.dataPath, &record.title, &record.workDir};
    std::string lines[3];
    const auto linesIn = [&](FileEncoding encoding) {
        for (int i = 0; i < 3; ++i) {
            if (!BytesOfText(*texts[i], encoding, m_settingsText[i], m_settingsBytes[i], lines[i]))
                return false;
            lines[i].resize(CTextFile::OneLineLength(lines[i]));
        }
        return ReadsBackIn(lines, 3, encoding);
    };
    if (!linesIn(m_settingsEncoding))
        linesIn(FileEncoding::kUtf8);
    for (const std::string& line : lines) ok = ok && file.WriteLine(line) >= 0;
    const int closed = file.Close();
    if (!closed || !ok)
        m_settingsSaveError = file.GetError() ? file.GetError() : EIO;
}
