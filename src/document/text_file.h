// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

#include "os/file.h"

// Reads a text file whole and hands out its lines by the program's own line-end rules, or
// collects lines (each ended by CR LF) in a 64 KiB buffer and writes them out in large pieces.
// A written file replaces its target only at a successful Close; until then, and whenever a
// write fails, the target keeps its old content.
class CTextFile {
public:
    enum { kMaxLine = 256, kOutputSize = 65536, kFlushMargin = 300 };
    enum { modeClosed = 0, modeRead = 1, modeWrite = 2 };

    CTextFile();
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;
    virtual ~CTextFile();

    // 1 when open. A mode with the bit of value 2 opens for writing, any other for reading.
    // A reader that takes at most maxLines lines (0: every line) reads no more of the file than
    // those lines can span, so a huge file costs no more than a small one; its first maxLines
    // lines are exactly those of the whole file, and the reading ends after them.
    int Open(const std::string& path, int mode, int maxLines = 0);
    // The byte count of the next line (0 for an empty one), or -1 at the end of the data or
    // when not reading. line is assigned only when the result is not -1, up to a 0 byte.
    int ReadLine(std::string& line);
    // As ReadLine, converting the line as atoi does; -1 at the end sets value to 0.
    int ReadInt(int& value);
    // The number of bytes taken (at most 256), or -1 when not writing or a write failed.
    int WriteLine(const std::string& line);
    int WriteInt(int value);
    // Reading: 1. Writing: 1 when every byte reached the target and it was replaced, else 0.
    // A closed object answers 0. The object is closed afterwards either way.
    int Close();

    // The bytes a reader of maxLines lines takes: a line spans at most 256 bytes and a line end
    // of two, and the byte that the rules look at after a lone CR or LF lies within those two.
    static std::size_t ReadLimitFor(int maxLines);
    // How many bytes of line WriteLine takes: up to a 0 byte, at most 256.
    static std::size_t StoredLength(const std::string& line);
    // How many of those bytes read back as one line, the same bytes: up to where the reading
    // rules would end the line (FF, a CR or LF they take for a line end) or stop (Ctrl-Z).
    static std::size_t OneLineLength(const std::string& line);

    int GetMode() const { return m_mode; }
    // Why the last Open, WriteLine or Close of a written file failed, as an errno value; 0 when
    // none of them has failed since the last Open.
    int GetError() const { return m_error; }
    int GetPos() const { return m_pos; }

private:
    int ScanLine();
    int LineEndAt(int pos) const;
    // The line-end rule, for the size bytes at data.
    static int LineEndIn(const unsigned char* data, int pos, int size);
    void ReleaseAll();

    int m_pos;
    char m_lineBuf[kMaxLine + 1];
    int m_size;
    int m_mode;
    char* m_buffer;           // writing: the output buffer
    FileImage m_image;        // reading: the file image
    AtomicFileWriter m_file;  // writing: the open target
    int m_writeFailed;        // a piece of the buffer could not be written
    int m_linesLeft;          // reading: lines still to hand out, or -1 for no limit
    int m_error;              // errno value of the write's first failure
};
