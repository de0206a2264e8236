// SPDX-License-Identifier: MIT
#include <errno.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "document/file_encoding.h"
#include "document/qelt_print_doc.h"
#include "document/text_file.h"
#include "os/clock.h"
#include "text/edit_text.h"
#include "text/text.h"

namespace {

const int kFieldMax = 32;

// One field of a data line: up to a control byte, a comma or the end, at most 32 bytes.
// Returns the number of bytes taken.
int TakeField(const char* text, char (&field)[kFieldMax + 1]) {
    int n = 0;
    while (n < kFieldMax) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        if (c == '\0' || c < 0x20 || c == ',')
            break;
        field[n] = static_cast<char>(c);
        ++n;
    }
    field[n] = '\0';
    return n;
}

// Hands the 251 data lines of file to take, in order; how many there were before the first
// missing or empty one (or one that begins with a 0 byte), which ends the reading.
template <class Take>
int ReadDataLines(CTextFile& file, Take take) {
    std::string line;
    int i = 0;
    while (i < CQeltPrintDoc::kPointCount && file.ReadLine(line) > 0 && !line.empty()) {
        take(i, line);
        ++i;
    }
    return i;
}

// The working folder is a line of the settings file: a folder that no line can hold would shift
// or end the lines after it there, so the one before stays instead.
void TakeWorkingFolder(DisplayRecord& record, const std::string& path) {
    const std::string folder = FolderOfPath(path);
    if (IsOneLine(folder))
        record.workDir = folder;
}

std::string NowAsDateText() {
    const LocalTime t = GetLocalTime();
    return CQeltPrintDoc::FormatDateText(t.year, t.month, t.day, t.hour, t.minute);
}

}  // namespace

std::string CQeltPrintDoc::FormatDateText(int year, int month, int day, int hour, int minute) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d-%d-%d  %d:%02d", year, month, day, hour, minute);
    return buf;
}

int CQeltPrintDoc::ParseDataLine(const char* text) {
    // The tables hold 300 points; a caller beyond that must not write past them.
    if (m_pointCount < 0 || m_pointCount >= kTableSize)
        return m_pointCount;
    char freq[kFieldMax + 1];
    char level[kFieldMax + 1];
    const char* p = text;
    p += TakeField(p, freq);
    // The byte that ended the first field (or the 33rd byte of a full one) separates the two.
    if (*p != '\0')
        ++p;
    TakeField(p, level);
    m_freqs[m_pointCount] = TextToDouble(freq);
    m_levels[m_pointCount] = TextToDouble(level);
    return ++m_pointCount;
}

int CQeltPrintDoc::ImportDataFile(const std::string& path) {
    CTextFile file;
    // The 251 data lines, the date line and three comments are all the import takes.
    if (!file.Open(path, CTextFile::modeRead, kLineSlots)) {
        m_dataValid = 0;
        return 0;
    }
    m_pointCount = 0;
    // The lines are read as bytes first: the file's encoding is decided on all of them at once.
    std::vector<std::string> bytes(kPointCount);
    const int dataLines =
        ReadDataLines(file, [&bytes](int i, const std::string& line) { bytes[i] = line; });
    // The date line and the comments: the first missing or empty one ends the reading, and it
    // and every later one come back empty (the date as the moment of the import).
    std::string tail[4];
    int tailLines = 0;
    if (dataLines == kPointCount)
        while (tailLines < 4 && file.ReadLine(tail[tailLines]) > 0) ++tailLines;
    file.Close();
    // The decision is taken on the lines a save gives back to the next import: a text that
    // begins with a 0 byte is saved empty, and the texts after it are then not read again.
    bytes.resize(static_cast<std::size_t>(dataLines));
    for (int i = 0; i < tailLines && !tail[i].empty(); ++i) bytes.push_back(tail[i]);
    const FileEncoding encoding = EncodingOfLines(bytes.data(), static_cast<int>(bytes.size()));

    // What the lines before a missing one stored stays.
    for (int i = 0; i < dataLines; ++i) {
        m_lines[i] = TextOfLine(bytes[static_cast<std::size_t>(i)], encoding);
        ParseDataLine(bytes[static_cast<std::size_t>(i)].c_str());
    }
    if (dataLines < kPointCount) {
        // The lines held are texts of two files now: whatever writes them writes UTF-8.
        m_fileEncoding = FileEncoding::kUtf8;
        m_lineBytes.clear();
        m_dataValid = 0;
        return 0;
    }
    m_current.fileName = path;
    m_current.hasFileName = 1;
    TakeWorkingFolder(m_current, path);
    m_dataValid = 1;
    m_traceIndex = 0;

    std::string* const texts[4] = {&m_dateText, &m_current.comment1, &m_current.comment2,
                                   &m_current.comment3};
    for (int i = 0; i < 4; ++i) *texts[i] = i < tailLines ? TextOfLine(tail[i], encoding) : "";
    if (tailLines == 0)
        m_dateText = NowAsDateText();
    m_fileEncoding = encoding;
    m_lineBytes.clear();
    if (encoding == FileEncoding::kCp932) {
        bytes.resize(kPointCount);
        m_lineBytes.swap(bytes);
    }
    for (int i = 0; i < 4; ++i) {
        m_tailBytes[i] = i < tailLines ? tail[i] : "";
        m_tailText[i] = i < tailLines ? *texts[i] : "";
    }
    SetSavedComments();
    KeepForLastWords();
    return 1;
}

int CQeltPrintDoc::CheckDataFile(const std::string& path, int& error, int& missingLine) {
    error = 0;
    missingLine = 0;
    CTextFile file;
    if (!file.Open(path, CTextFile::modeRead, kLineSlots)) {
        error = file.GetError() ? file.GetError() : EIO;
        return 0;
    }
    const int lines = ReadDataLines(file, [](int, const std::string&) {});
    file.Close();
    if (lines < kPointCount) {
        missingLine = lines + 1;
        return 0;
    }
    return 1;
}

int CQeltPrintDoc::SaveDataFile(const std::string& path) {
    // The record names the new file even when the save then fails, so the next save tries the
    // same path again.
    m_current.fileName = path;
    TakeWorkingFolder(m_current, path);
    m_current.hasFileName = 1;
    KeepForLastWords();

    // A file read in code page 932 goes back in it, for the Windows program that reads it too;
    // a comment that code page cannot hold, or a file that would not read back as code page
    // 932, is saved whole in UTF-8 rather than lose or change a character.
    const std::string* const texts[4] = {&m_dateText, &m_current.comment1, &m_current.comment2,
                                         &m_current.comment3};
    FileEncoding encoding = m_fileEncoding;
    std::string tail[4];
    for (int i = 0; i < 4; ++i)
        if (!BytesOfText(*texts[i], encoding, m_tailText[i], m_tailBytes[i], tail[i])) {
            encoding = FileEncoding::kUtf8;
            for (int k = 0; k < 4; ++k) tail[k] = *texts[k];
            break;
        }
    // Bytes of the code page that all happen to be UTF-8 too would come back as UTF-8.
    if (encoding == FileEncoding::kCp932) {
        std::vector<std::string> written(m_lineBytes);
        for (int i = 0; i < 4 && !tail[i].empty(); ++i) written.push_back(tail[i]);
        if (!ReadsBackIn(written.data(), static_cast<int>(written.size()), encoding)) {
            encoding = FileEncoding::kUtf8;
            for (int k = 0; k < 4; ++k) tail[k] = *texts[k];
        }
    }
    const std::string* const lines =
        encoding == FileEncoding::kCp932 ? m_lineBytes.data() : m_lines;

    CTextFile file;
    int ok = file.Open(path, CTextFile::modeWrite);
    if (ok) {
        for (int i = 0; ok && i < kPointCount; ++i) ok = file.WriteLine(lines[i]) >= 0;
        for (const std::string& line : tail) ok = ok && file.WriteLine(line) >= 0;
        // Only a complete file replaces the old one; a failure at the end is a failed save.
        if (!file.Close())
            ok = 0;
    }
    // The reason goes with the failure, so that the user can be told why.
    m_saveError = ok ? 0 : (file.GetError() ? file.GetError() : EIO);
    m_savedInUtf8Instead = ok && encoding != m_fileEncoding;
    if (ok) {
        m_fileEncoding = encoding;
        if (encoding == FileEncoding::kUtf8)
            m_lineBytes.clear();
        for (int i = 0; i < 4; ++i) {
            m_tailBytes[i] = tail[i];
            m_tailText[i] = *texts[i];
        }
        SetSavedComments();
    }
    return ok;
}

namespace {
std::string g_newDataSource;
std::function<void()> g_newDataPathListener;
}  // namespace

void CQeltPrintDoc::SetNewDataSource(const std::string& path) {
    g_newDataSource = path;
}

const std::string& CQeltPrintDoc::NewDataSource() {
    return g_newDataSource;
}

void CQeltPrintDoc::SetNewDataPathListener(std::function<void()> listener) {
    g_newDataPathListener = std::move(listener);
}

void CQeltPrintDoc::TakeSettings(DisplayRecord record, const std::string& shownPath) {
    const std::string before = NewDataPath();
    // The dialog showed the file this run reads. Left as it was, a watched FILE stays this
    // run's own and the settings keep their path; a path the user typed or chose is the one the
    // settings, Ctrl+N and the watch take from now on.
    if (record.dataPath == shownPath)
        record.dataPath = m_current.dataPath;
    else
        g_newDataSource.clear();
    TakeRecord(record);
    if (NewDataPath() != before && g_newDataPathListener)
        g_newDataPathListener();
}

std::string CQeltPrintDoc::NewDataPath() const {
    return g_newDataSource.empty() ? m_current.dataPath : g_newDataSource;
}

int CQeltPrintDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return 0;
    const std::string workDir = m_current.workDir;
    ImportDataFile(NewDataPath());
    // The file at the data path is always new data: no file name, dated now, no comments, and
    // the working folder where it was.
    m_current.fileName.clear();
    m_current.hasFileName = 0;
    m_current.workDir = workDir;
    m_dateText = NowAsDateText();
    m_current.comment1.clear();
    m_current.comment2.clear();
    m_current.comment3.clear();
    // New data are written as the program's own files are, whatever the unit's file held.
    m_fileEncoding = FileEncoding::kUtf8;
    m_lineBytes.clear();
    for (int i = 0; i < 4; ++i) {
        m_tailBytes[i].clear();
        m_tailText[i].clear();
    }
    SetSavedComments();
    KeepForLastWords();
    return 1;
}
