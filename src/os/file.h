// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// Every file the program reads or writes goes through this layer.

// The content of a regular file, or its first bytes, held in one block.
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
    friend int ReadFileImage(const std::string& path, std::size_t limit, FileImage& image);
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

// Reads the file at path into image with one read. Returns 1, or 0 (with errno set) when the
// path is empty, the file is missing, is no regular file (a folder, a pipe or a device fails at
// once, without blocking), cannot be read, is larger than a 32-bit length, or no memory can be
// had for it.
int ReadWholeFile(const std::string& path, FileImage& image);

// As ReadWholeFile, but takes at most the first maxBytes bytes (at least one), so the cost is
// the same whatever the file's size; a file of any length opens.
int ReadFileHead(const std::string& path, std::size_t maxBytes, FileImage& image);

// A block of n bytes (at least one) for file contents, or nullptr when no memory can be had.
// Release it with FreeFileBlock.
char* AllocateFileBlock(std::size_t n);
void FreeFileBlock(char* block);

// The error of a write whose target is no regular file (a FIFO, a device, a socket), which no
// errno value names; it lies beyond them all.
constexpr int kNotRegularFile = 0x10000;
// What an error of this layer means, for a message: the system's text for an errno value, or
// "not a regular file".
std::string FileErrorText(int error);

// The file that a write to path writes, which need not exist yet: the links of path followed to
// the end of their chain as AtomicFileWriter follows them (see there). 0, or an errno value.
int ResolveWriteTarget(const std::string& path, std::string& target);

// Writes a file so that the target is either its old content or the complete new one: bytes go
// to a temporary file in the target's folder (opened once, name by name, as its links were
// judged, and written through that descriptor alone), which replaces the target only at Commit,
// once every byte has been written and synced. A writer destroyed before Commit leaves the target
// untouched and no temporary file; so does a process ended by SIGTERM, SIGINT, SIGHUP or
// SIGQUIT, and a file-size limit is a failed write, not a killed process.
//
// The target keeps what belongs to it:
// - A symbolic link keeps pointing where it did: the file at the end of its chain is written
//   (created when the chain ends at no file). In a sticky, world-writable folder a link is
//   followed only when it belongs to the user or to the folder's owner, as the kernel's own
//   protected_symlinks rule does, whether it stands for the file or for a folder on the way;
//   a loop is refused.
// - The new file gets the old one's permissions, owner, group and extended attributes. A file
//   with further hard links, or whose owner or group the user cannot give a new file, is
//   written in place instead, and so is a writable file where no temporary file can be made
//   (a folder the user cannot write to) or that cannot be replaced (another user's file in a
//   sticky folder, a file mounted over another). Such a write is not atomic: a failure while
//   writing may leave it incomplete, though no space or size limit is met after its first byte.
// - A read-only target, or one that is no regular file, is refused.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();

    // 1 when the target can be written, else 0.
    int Create(const std::string& path);
    // As Create, for a file that must not be there yet: a file at path, or one that comes
    // there before Commit, is never replaced; the failure is then EEXIST.
    int CreateNew(const std::string& path);
    // 1 when all n bytes were taken, else 0 (the writer stays open; Commit will then fail).
    int Write(const char* data, std::size_t n);
    // Flush, sync and put the new content in place. 1 on success; 0 on any failure, after which
    // the target is unchanged (unless written in place) and no temporary file is left. The
    // writer is closed either way.
    int Commit();
    // Drops what was written; the target is untouched.
    void Abort();
    bool IsOpen() const { return m_kind != Kind::kClosed; }
    // True while the target itself is being written (see above).
    bool WritesInPlace() const { return m_kind == Kind::kInPlace; }
    // For a run that writes many files: Commit then syncs neither the file nor its folder, so
    // no write waits for the disk, and the caller makes them all durable at once at its end
    // (SyncFileSystemOf). The file still takes its name only once it is complete. Kept for
    // every later write of this writer.
    void DeferSync(bool deferred) { m_syncDeferred = deferred; }

    // The errno value of the first failure since Create (never 0 after a failure), or 0. A link
    // refused in a shared folder is EACCES, as the kernel's own rule answers; a target that is
    // no regular file is kNotRegularFile.
    int GetError() const { return m_error; }

private:
    enum class Kind { kClosed, kUnnamed, kNamed, kInPlace };
    int Fail(int error);
    int OpenInFolder(bool noReplace);
    int OpenInPlace();
    int MakeTemporary(bool replacing);
    void HoldTemporaryName(const std::string& temp);
    int NameTemporary();
    int CopyToTarget();
    void DropTemporary();
    void CloseFolder();

    Kind m_kind = Kind::kClosed;
    int m_fd = -1;             // the temporary file, or the target when written in place
    int m_dir = -1;            // the target's folder, opened once its links were judged
    std::string m_targetPath;  // the file finally written, its links resolved
    std::string m_name;        // its name in that folder
    std::string m_tempName;    // the temporary file's name there, while it has one
    std::string m_pending;     // in place: the bytes, written out at Commit
    int m_removalSlot = -1;    // the temporary name's entry in the removal list
    bool m_failed = false;
    int m_error = 0;
    bool m_noReplace = false;
    bool m_syncDeferred = false;
};

// Makes everything written so far to the file system that holds path durable, as a run of
// deferred writes does once at its end. 0, or an errno value (a write-back error among them).
int SyncFileSystemOf(const std::string& path);

// The longest temporary name for a file named name in a folder whose names have at most
// nameMax bytes: a dot, name (shortened when needed, never inside a UTF-8 character), a dot and
// six characters.
std::string TemporaryNameStem(const std::string& name, long nameMax);

// Test seam: makes the n-th later call of an operation fail (n = 1 is the next call), or every
// later call with InjectLastingFileFault. Read is the read of a whole file, Alloc the allocation
// of a file block, UnnamedTemp the making of an unnamed temporary file.
enum class FileOp { Open, Write, Flush, Sync, Rename, Read, Alloc, UnnamedTemp, Count };
void InjectFileFault(FileOp op, int nth);
void InjectLastingFileFault(FileOp op);
void ClearFileFaults();
// How many times an operation was attempted since the last ClearFileFaults.
int FileOpCount(FileOp op);

// Test seam: runs hook at a moment of every later write, as another process could act there:
// once the links of the target were judged (before anything is opened), and before the new
// content takes the target's name. ClearFileFaults takes the hooks away.
enum class WriteMoment { AfterCheck, BeforeRename, Count };
void SetWriteHook(WriteMoment moment, std::function<void()> hook);
