// SPDX-License-Identifier: MIT
#include "os/stream_input.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace {

// Drains a stream into a process-wide map keyed by the name exactly as given. TakeStream fills the
// map; TakenStream only looks names up, so it gives null until a take has succeeded.
std::map<std::string, std::string>& Taken() {
    static std::map<std::string, std::string> taken;
    return taken;
}

int ReadToEnd(int fd, std::string& bytes) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return 0;
        if (n == 0)
            return 1;
        // Tested before the append: exactly 64 MiB in total passes, one byte more fails with
        // EFBIG.
        if (bytes.size() + static_cast<std::size_t>(n) > kMaxStreamBytes) {
            errno = EFBIG;
            return 0;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

bool IsStreamName(const std::string& name) {
    if (name == "-")
        return true;
    struct stat st;
    return !name.empty() && ::stat(name.c_str(), &st) == 0 &&
           (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

int TakeStream(const std::string& name) {
    // A second read would find the stream drained, so a name already held succeeds without one.
    if (Taken().count(name))
        return 1;
    std::string bytes;
    int ok = 0;
    if (name == "-") {
        ok = ReadToEnd(0, bytes);
    } else {
        // Opened without waiting for a writer; then read as any stream, to its end.
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            return 0;
        const int flags = ::fcntl(fd, F_GETFL);
        // With O_NONBLOCK left on, a writer that pauses would make read fail with EAGAIN, which
        // ReadToEnd takes for an error.
        ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && ReadToEnd(fd, bytes);
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    if (ok)
        Taken()[name] = std::move(bytes);
    return ok;
}

const std::string* TakenStream(const std::string& name) {
    // Entries are never erased or overwritten, so the pointer stays valid while other names are
    // taken.
    const auto it = Taken().find(name);
    return it == Taken().end() ? nullptr : &it->second;
}
