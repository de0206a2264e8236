// SPDX-License-Identifier: MIT
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "os/file.h"
#include "os/file_faults.h"

// One syncfs is one flush of the file system's journal and the disk's cache for the whole run,
// where an fsync of each file and its folder would wait for the disk twice a file.
int SyncFileSystemOf(const std::string& path) {
    if (FileFaulted(FileOp::Sync))
        return errno;
    // O_NONBLOCK: a pipe put in a file's place is opened without waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno;
    const int error = ::syncfs(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}
