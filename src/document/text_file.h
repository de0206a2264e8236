#pragma once

#include <string>

#include "platform/file.h"

// Reads a text file whole and hands out its lines by the program's own line-end rules, or
// collects lines (each ended by CR LF) in a 64 KiB buffer and writes them out in large pieces.
// A written file replaces its target only at a successful Close.
class CTextFile {
public:
    enum { kMaxLine = 256, kOutputSize = 65536, kFlushMargin = 300 };
    enum { modeClosed = 0, modeRead = 1, modeWrite = 2 };

    CTextFile();
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;
    virtual ~CTextFile();

    int Open(const std::string& path, int mode);
    int ReadLine(std::string& line);
    int ReadInt(int& value);
    int WriteLine(const std::string& line);
    int WriteInt(int value);
    int Close();

    int GetMode() const { return m_mode; }
    int GetPos() const { return m_pos; }

private:
    int m_pos;
    char m_lineBuf[kMaxLine + 1];
    int m_size;
    int m_mode;
    char* m_buffer;           // writing: the output buffer
    FileImage m_image;        // reading: the file image
    AtomicFileWriter m_file;  // writing: the open target
    int m_writeFailed;        // a piece of the buffer could not be written
};
