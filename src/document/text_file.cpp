// SPDX-License-Identifier: MIT
#include "document/text_file.h"

#include <errno.h>

#include <cstring>

#include "text/text.h"

namespace {

const unsigned char kTab = 0x09;
const unsigned char kLf = 0x0A;
const unsigned char kFf = 0x0C;
const unsigned char kCr = 0x0D;
const unsigned char kCtrlZ = 0x1A;

}  // namespace

CTextFile::CTextFile()
    : m_pos(0),
      m_lineBuf(),
      m_size(0),
      m_mode(modeClosed),
      m_buffer(nullptr),
      m_writeFailed(0),
      m_linesLeft(-1),
      m_error(0) {}

CTextFile::~CTextFile() {
    // Waiting bytes are dropped on purpose: without Close the target keeps its old content and
    // the writer removes its temporary file.
    ReleaseAll();
}

void CTextFile::ReleaseAll() {
    FreeFileBlock(m_buffer);
    m_buffer = nullptr;
    m_image.Release();
    m_file.Abort();
    m_pos = 0;
    m_size = 0;
    m_mode = modeClosed;
    m_writeFailed = 0;
}

std::size_t CTextFile::ReadLimitFor(int maxLines) {
    return static_cast<std::size_t>(maxLines) * (kMaxLine + 2);
}

int CTextFile::Open(const std::string& path, int mode, int maxLines) {
    if (m_mode != modeClosed)
        return 0;
    m_error = 0;
    if (path.empty()) {
        m_error = ENOENT;
        return 0;
    }
    if (mode & 2) {
        char* buffer = AllocateFileBlock(kOutputSize);
        if (!buffer) {
            m_error = errno ? errno : ENOMEM;
            return 0;
        }
        if (!m_file.Create(path)) {
            m_error = m_file.GetError();
            FreeFileBlock(buffer);
            return 0;
        }
        m_buffer = buffer;
        m_size = kOutputSize;
        m_pos = 0;
        m_mode = modeWrite;
        m_writeFailed = 0;
        return 1;
    }
    // The file is held only for this one read; the lines come from the image.
    const int read = maxLines > 0 ? ReadFileHead(path, ReadLimitFor(maxLines), m_image)
                                  : ReadWholeFile(path, m_image);
    if (!read) {
        m_error = errno ? errno : EIO;
        return 0;
    }
    m_size = static_cast<int>(m_image.Size());
    m_pos = 0;
    m_mode = modeRead;
    m_linesLeft = maxLines > 0 ? maxLines : -1;
    return 1;
}

// The length of the line end that starts at pos, or 0 when the byte there belongs to the line.
// A lone CR or LF ends a line only before TAB or a byte from 0x21 to 0x7F; otherwise it is part
// of the line. A CR or LF as the very last byte of the file ends the line: a file whose last line
// ends with a bare CR or LF (as files edited elsewhere often do) keeps that line, and the scan
// never looks past the image.
int CTextFile::LineEndAt(int pos) const {
    return LineEndIn(reinterpret_cast<const unsigned char*>(m_image.Data()), pos, m_size);
}

int CTextFile::LineEndIn(const unsigned char* data, int pos, int size) {
    const unsigned char c = data[pos];
    if (c == kFf)
        return 1;
    if (c != kCr && c != kLf)
        return 0;
    if (pos + 1 >= size)
        return 1;
    const unsigned char next = data[pos + 1];
    if (c == kCr && next == kLf)
        return 2;
    if (next == kTab || (next >= 0x21 && next <= 0x7F))
        return 1;
    return 0;
}

// Scans the next line into m_lineBuf; its byte count, or -1 at the end of the data.
int CTextFile::ScanLine() {
    if (m_mode != modeRead || m_linesLeft == 0)
        return -1;
    const char* data = m_image.Data();
    const int start = m_pos;
    int n = 0;
    while (n < kMaxLine) {
        // A last line without a line end is never delivered.
        if (m_pos >= m_size)
            return -1;
        if (static_cast<unsigned char>(data[m_pos]) == kCtrlZ)
            return -1;  // stays in place, so every later call ends here too
        const int end = LineEndAt(m_pos);
        if (end > 0) {
            m_pos += end;
            break;
        }
        ++m_pos;
        ++n;
    }
    // A full line takes the line end that follows it, so that every line of at most 256 bytes
    // reads back as one line; a longer one goes on in the next line.
    if (n == kMaxLine && m_pos < m_size)
        m_pos += LineEndAt(m_pos);
    std::memcpy(m_lineBuf, data + start, static_cast<std::size_t>(n));
    m_lineBuf[n] = '\0';
    if (m_linesLeft > 0)
        --m_linesLeft;
    return n;
}

int CTextFile::ReadLine(std::string& line) {
    const int n = ScanLine();
    if (n < 0)
        return -1;
    line.assign(m_lineBuf, std::strlen(m_lineBuf));
    return n;
}

int CTextFile::ReadInt(int& value) {
    if (m_mode != modeRead)
        return -1;
    const int n = ScanLine();
    if (n < 0) {
        value = 0;
        return -1;
    }
    value = TextToInt(m_lineBuf);
    return n;
}

int CTextFile::WriteLine(const std::string& line) {
    // After a failed write the file cannot be completed any more, and the bytes that could not
    // be written still fill the buffer: take nothing further.
    if (m_mode != modeWrite || m_writeFailed)
        return -1;
    const std::size_t length = StoredLength(line);
    const int n = static_cast<int>(length);
    std::memcpy(m_buffer + m_pos, line.data(), length);
    m_pos += n;
    m_buffer[m_pos++] = static_cast<char>(kCr);
    m_buffer[m_pos++] = static_cast<char>(kLf);
    if (m_pos >= m_size - kFlushMargin) {
        if (!m_file.Write(m_buffer, static_cast<std::size_t>(m_pos))) {
            m_writeFailed = 1;
            m_error = m_file.GetError();
            return -1;
        }
        m_pos = 0;
    }
    return n;
}

std::size_t CTextFile::OneLineLength(const std::string& line) {
    // The stored bytes as they stand in the file, followed by the line end WriteLine adds.
    std::string stored = line.substr(0, StoredLength(line));
    const int n = static_cast<int>(stored.size());
    stored += "\r\n";
    const unsigned char* data = reinterpret_cast<const unsigned char*>(stored.data());
    for (int pos = 0; pos < n; ++pos)
        if (data[pos] == kCtrlZ || LineEndIn(data, pos, n + 2) > 0)
            return static_cast<std::size_t>(pos);
    return static_cast<std::size_t>(n);
}

std::size_t CTextFile::StoredLength(const std::string& line) {
    // The text ends at a 0 byte, as it would on reading back.
    const std::size_t length = std::strlen(line.c_str());
    const std::size_t most = kMaxLine;
    return length > most ? most : length;
}

int CTextFile::WriteInt(int value) {
    if (m_mode != modeWrite)
        return -1;
    return WriteLine(FormatDecimal(value));
}

int CTextFile::Close() {
    if (m_mode == modeClosed)
        return 0;
    int result = 1;
    if (m_mode == modeWrite) {
        if (!m_writeFailed && m_file.Write(m_buffer, static_cast<std::size_t>(m_pos)))
            result = m_file.Commit();
        else
            result = 0;
        if (!result && !m_error)
            m_error = m_file.GetError();
    }
    ReleaseAll();
    return result;
}
