// SPDX-License-Identifier: MIT
#include "os/file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "os/file_faults.h"
#include "os/stream_input.h"

namespace {

struct FaultState {
    int countdown[static_cast<int>(FileOp::Count)] = {};
    bool lasting[static_cast<int>(FileOp::Count)] = {};
    int attempts[static_cast<int>(FileOp::Count)] = {};
    std::function<void()> hooks[static_cast<int>(WriteMoment::Count)];
};
FaultState g_faults;

int OpenForRead(const std::string& path) {
    if (FileFaulted(FileOp::Open))
        return -1;
    // A read follows links as a write does: in a sticky, world-writable folder (/tmp, a shared
    // drop folder) another user's link is refused, or anyone could have the user's own private
    // files drawn into a picture by planting a link at a name the user reads. The file at the
    // end of the chain is opened by its resolved name, and a link put there since is not
    // followed.
    std::string target;
    if (const int refused = ResolveWriteTarget(path, target)) {
        errno = refused;
        return -1;
    }
    // O_NONBLOCK: opening a pipe with no writer must not wait.
    return ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
}

}  // namespace

void RunWriteHook(WriteMoment moment) {
    const std::function<void()>& hook = g_faults.hooks[static_cast<int>(moment)];
    if (hook)
        hook();
}

void SetWriteHook(WriteMoment moment, std::function<void()> hook) {
    g_faults.hooks[static_cast<int>(moment)] = std::move(hook);
}

bool FileFaulted(FileOp op) {
    const int i = static_cast<int>(op);
    ++g_faults.attempts[i];
    // With a countdown of 2 the first call lowers it to 1 and passes, the second reaches 0 and
    // fails, and the third passes again. A lasting fault is tested first and leaves the countdown
    // alone.
    if (g_faults.lasting[i] || (g_faults.countdown[i] > 0 && --g_faults.countdown[i] == 0)) {
        errno = EIO;
        return true;
    }
    return false;
}

FileImage::FileImage(FileImage&& other) noexcept : m_data(other.m_data), m_size(other.m_size) {
    other.m_data = nullptr;
    other.m_size = 0;
}

FileImage& FileImage::operator=(FileImage&& other) noexcept {
    // Without this test a self-move would free the block and then keep pointing to it.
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

// limit 0: the whole file, which must fit a 32-bit length.
int ReadFileImage(const std::string& path, std::size_t limit, FileImage& image) {
    image.Release();
    if (const std::string* taken = TakenStream(path)) {
        const std::size_t n = limit > 0 && taken->size() > limit ? limit : taken->size();
        char* block = AllocateFileBlock(n);
        if (!block) {
            errno = ENOMEM;
            return 0;
        }
        taken->copy(block, n);
        image.m_data = block;
        image.m_size = n;
        return 1;
    }
    if (path.empty()) {
        errno = ENOENT;
        return 0;
    }
    const int fd = OpenForRead(path);
    if (fd < 0)
        return 0;
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    else if (st.st_size < 0 || (limit == 0 && st.st_size > INT_MAX))
        error = EFBIG;
    if (error) {
        ::close(fd);
        errno = error;
        return 0;
    }
    std::size_t want = static_cast<std::size_t>(st.st_size);
    if (limit > 0 && want > limit)
        want = limit;
    ::posix_fadvise(fd, 0, static_cast<off_t>(want), POSIX_FADV_SEQUENTIAL);
    char* block = AllocateFileBlock(want);
    if (!block) {
        ::close(fd);
        errno = ENOMEM;
        return 0;
    }
    // One read normally takes it all; a short read (a file that shrank) ends the image there.
    std::size_t got = 0;
    bool ok = !FileFaulted(FileOp::Read);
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
    error = errno;
    ::close(fd);
    if (!ok) {
        FreeFileBlock(block);
        errno = error;
        return 0;
    }
    image.m_data = block;
    image.m_size = got;
    return 1;
}

int ReadWholeFile(const std::string& path, FileImage& image) {
    return ReadFileImage(path, 0, image);
}

int ReadFileHead(const std::string& path, std::size_t maxBytes, FileImage& image) {
    // Zero would mean the whole file to ReadFileImage, so it is raised to 1.
    return ReadFileImage(path, maxBytes > 0 ? maxBytes : 1, image);
}

char* AllocateFileBlock(std::size_t n) {
    if (FileFaulted(FileOp::Alloc))
        return nullptr;
    // malloc(0) may return null, which would look like a lack of memory; an empty file therefore
    // still gets a block.
    return static_cast<char*>(std::malloc(n ? n : 1));
}

void FreeFileBlock(char* block) {
    std::free(block);
}

void InjectFileFault(FileOp op, int nth) {
    // Zero or a negative nth cancels a pending countdown; a lasting fault stays until
    // ClearFileFaults.
    g_faults.countdown[static_cast<int>(op)] = nth > 0 ? nth : 0;
}

void InjectLastingFileFault(FileOp op) {
    g_faults.lasting[static_cast<int>(op)] = true;
}

void ClearFileFaults() {
    g_faults = FaultState();
}

int FileOpCount(FileOp op) {
    return g_faults.attempts[static_cast<int>(op)];
}

std::string FileErrorText(int error) {
    // Tested first because strerror has no text for this value.
    if (error == kNotRegularFile)
        return "not a regular file";
    return std::strerror(error);
}
