#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

// Every file the program reads or writes goes through this layer.

// The whole content of a regular file, held in one block.
class FileImage {
public:
    FileImage() = default;
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;
    FileImage(FileImage&& other) noexcept;
    FileImage& operator=(FileImage&& other) noexcept;
    ~FileImage();

    const char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    void Release();

private:
    friend int ReadWholeFile(const std::string& path, FileImage& image);
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

// Reads the file at path into image with one read. Returns 1, or 0 when the path is empty, the
// file is missing, is no regular file (a folder, a pipe or a device fails at once, without
// blocking), cannot be read, is larger than a 32-bit length, or no memory can be had for it.
int ReadWholeFile(const std::string& path, FileImage& image);

// A block of n bytes (at least one) for file contents, or nullptr when no memory can be had.
// Release it with FreeFileBlock.
char* AllocateFileBlock(std::size_t n);
void FreeFileBlock(char* block);

// Writes a file so that the target is either its old content or the complete new one: bytes go
// to a temporary file in the target's folder, which replaces the target only at Commit, once
// every byte has been written and synced. A writer destroyed before Commit removes its temporary
// file and leaves the target untouched. A target that is a symbolic link keeps the link: the
// file it points to is replaced. An existing target's permissions carry over; a read-only
// target is refused.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();

    // 1 when the temporary file was created, else 0.
    int Create(const std::string& path);
    // 1 when all n bytes were taken, else 0 (the writer stays open; Commit will then fail).
    int Write(const char* data, std::size_t n);
    // Flush, sync and rename over the target. 1 on success; 0 on any failure, after which the
    // target is unchanged and the temporary file is gone. The writer is closed either way.
    int Commit();
    // Drops the temporary file; the target is untouched.
    void Abort();
    bool IsOpen() const { return m_file != nullptr; }
    // The errno value of the first failure since Create (never 0 after a failure), or 0.
    int GetError() const { return m_error; }

private:
    // Keeps the first failure's reason; returns 0 for the caller to hand on.
    int Fail(int error);

    std::FILE* m_file = nullptr;
    std::string m_tempPath;
    std::string m_targetPath;
    bool m_failed = false;
    int m_error = 0;
};

// Test seam: makes the n-th later call of an operation fail (n = 1 is the next call).
// Read is the read of a whole file, Alloc the allocation of a file block.
enum class FileOp { Open, Write, Flush, Sync, Rename, Read, Alloc, Count };
void InjectFileFault(FileOp op, int nth);
void ClearFileFaults();
// How many times an operation was attempted since the last ClearFileFaults.
int FileOpCount(FileOp op);
