/*
 * Reads whole files into one heap block, and replaces files by way of a temporary one in the same
 * folder. A save runs Create, then Write as often as needed, then Commit; the first error stays in
 * m_error, and a failed Write makes Commit drop the temporary file instead of renaming it. The
 * open, read, allocate, write, flush, sync and rename steps first ask shared fault counters, so a
 * test can make a chosen attempt fail.
 */
#include "platform/file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/text.h"

namespace {

// Both arrays are indexed by FileOp, with Count as their size. A countdown of 0 means that no
// fault is armed.
struct FaultState {
    int countdown[static_cast<int>(FileOp::Count)] = {};
    int attempts[static_cast<int>(FileOp::Count)] = {};
};
FaultState g_faults;

// True when this attempt of op is to fail.
bool Faulted(FileOp op) {
    const int i = static_cast<int>(op);
    ++g_faults.attempts[i];
    // With a countdown of 2, the next attempt lowers it to 1 and passes, and the one after lowers
    // it to 0 and fails. At 0 the first test stops short, so later attempts pass again.
    if (g_faults.countdown[i] > 0 && --g_faults.countdown[i] == 0) {
        errno = EIO;
        return true;
    }
    return false;
}

int OpenForRead(const std::string& path) {
    if (Faulted(FileOp::Open))
        return -1;
    // O_NONBLOCK: opening a pipe with no writer must not wait.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

// The path that the writer finally replaces: a symbolic link is followed to its file.
std::string ResolveTarget(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Given no buffer, realpath allocates the result, which is freed below. It fails when the
        // link's target does not exist.
        char* real = ::realpath(path.c_str(), nullptr);
        if (real) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
        // A dangling link: write the file it names.
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
        if (n > 0) {
            std::string link(buf, static_cast<std::size_t>(n));
            // A relative link counts from the folder that holds it: /a/b pointing to c gives /a/c.
            if (link[0] != '/')
                link = FolderOfPath(path) + link;
            return link;
        }
    }
    return path;
}

}  // namespace

FileImage::FileImage(FileImage&& other) noexcept : m_data(other.m_data), m_size(other.m_size) {
    other.m_data = nullptr;
    other.m_size = 0;
}

FileImage& FileImage::operator=(FileImage&& other) noexcept {
    // Without this test, moving an image onto itself would free the block it is about to keep.
    if (this != &other) {
        Release();
        m_data = other.m_data;
        m_size = other.m_size;
        other.m_data = nullptr;
        other.m_size = 0;
    }
    return *this;
}

FileImage::~FileImage() {
    Release();
}

void FileImage::Release() {
    FreeFileBlock(m_data);
    m_data = nullptr;
    m_size = 0;
}

int ReadWholeFile(const std::string& path, FileImage& image) {
    // Emptied before the first check, so a failed read never leaves the previous content behind.
    image.Release();
    if (path.empty())
        return 0;
    const int fd = OpenForRead(path);
    if (fd < 0)
        return 0;
    struct stat st;
    // The open descriptor is examined, not the path, so the file judged here is the one read below
    // even if the name changes hands meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || st.st_size > INT_MAX) {
        ::close(fd);
        return 0;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const std::size_t want = static_cast<std::size_t>(st.st_size);
    char* block = AllocateFileBlock(want);
    if (!block) {
        ::close(fd);
        return 0;
    }
    // One read normally takes it all; a short read (a file that shrank) ends the image there.
    std::size_t got = 0;
    bool ok = !Faulted(FileOp::Read);
    // The size seen at opening is the limit: a file that grows meanwhile is read only that far.
    while (ok && got < want) {
        const ssize_t n = ::read(fd, block + got, want - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!ok) {
        FreeFileBlock(block);
        return 0;
    }
    // The image owns the block from here on and frees it in Release.
    image.m_data = block;
    image.m_size = got;
    return 1;
}

char* AllocateFileBlock(std::size_t n) {
    if (Faulted(FileOp::Alloc))
        return nullptr;
    // malloc(0) may return null, which would make an empty file look like a lack of memory.
    return static_cast<char*>(std::malloc(n ? n : 1));
}

void FreeFileBlock(char* block) {
    std::free(block);
}

AtomicFileWriter::~AtomicFileWriter() {
    Abort();
}

int AtomicFileWriter::Fail(int error) {
    if (m_error == 0)
        m_error = error ? error : EIO;
    return 0;
}

int AtomicFileWriter::Create(const std::string& path) {
    if (m_file)
        return Fail(EBUSY);
    m_error = 0;
    if (path.empty())
        return Fail(ENOENT);
    // Links are resolved before the path is split, so the temporary file lies beside the real
    // file; rename cannot cross file systems.
    m_targetPath = ResolveTarget(path);
    std::string folder = FolderOfPath(m_targetPath);
    std::string name = m_targetPath.substr(folder.size());
    if (name.empty())
        return Fail(EISDIR);
    struct stat st;
    if (::stat(m_targetPath.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        // The rename would replace even a read-only file; a file its owner made read-only
        // (to keep its settings, say) is refused as it would be without the temporary file.
        if ((st.st_mode & 0222) == 0 || ::access(m_targetPath.c_str(), W_OK) != 0)
            return Fail(EACCES);
    }
    if (Faulted(FileOp::Open))
        return Fail(errno);
    // For d/a.txt this gives d/.a.txt.XXXXXX, whose X's mkstemp replaces to get an unused name.
    std::string temp = folder + "." + name + ".XXXXXX";
    const int fd = ::mkstemp(&temp[0]);
    if (fd < 0)
        return Fail(errno);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // The new file gets the old one's permissions, or those a newly created file would get.
    mode_t mode;
    if (::stat(m_targetPath.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
        // The owner is set before the mode, because a change of owner can clear the set-user-ID
        // and set-group-ID bits that the mode carries over.
        if (::geteuid() == 0) {
            if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
                // Keeping the owner is a courtesy; the content matters more.
            }
        }
    } else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        Fail(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return 0;
    }
    m_tempPath = temp;
    m_failed = false;
    return 1;
}

int AtomicFileWriter::Write(const char* data, std::size_t n) {
    if (!m_file)
        return Fail(EBADF);
    if (Faulted(FileOp::Write) || (n > 0 && std::fwrite(data, 1, n, m_file) != n)) {
        // Part of the data may already be in the file, so the flag stays set even if later writes
        // succeed.
        m_failed = true;
        return Fail(errno);
    }
    return 1;
}

int AtomicFileWriter::Commit() {
    if (!m_file)
        return Fail(EBADF);
    bool ok = !m_failed;
    // fflush must come before fsync, which only covers what has already left the stdio buffer for
    // the kernel.
    if (ok && (Faulted(FileOp::Flush) || std::fflush(m_file) != 0))
        ok = Fail(errno);
    if (ok && (Faulted(FileOp::Sync) || ::fsync(::fileno(m_file)) != 0))
        ok = Fail(errno);
    if (std::fclose(m_file) != 0)
        ok = Fail(errno);
    // fclose ends the stream even when it reports an error, so the pointer must not be used again.
    m_file = nullptr;
    if (ok &&
        (Faulted(FileOp::Rename) || ::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0)) {
        ok = Fail(errno);
    }
    if (!ok) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
        return 0;
    }
    // Make the rename itself durable; the new content is in place either way.
    const std::string folder = FolderOfPath(m_targetPath);
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    // The temporary name is gone after the rename; clearing it leaves Abort, which the destructor
    // calls, nothing to remove.
    m_tempPath.clear();
    return 1;
}

void AtomicFileWriter::Abort() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

void InjectFileFault(FileOp op, int nth) {
    // An nth of 0 or less disarms the fault.
    g_faults.countdown[static_cast<int>(op)] = nth > 0 ? nth : 0;
}

void ClearFileFaults() {
    g_faults = FaultState();
}

int FileOpCount(FileOp op) {
    return g_faults.attempts[static_cast<int>(op)];
}
