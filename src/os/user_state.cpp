// SPDX-License-Identifier: MIT
#include "os/user_state.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "os/settings_place.h"

std::string UserStateFolder() {
    // A relative $XDG_STATE_HOME is no valid one and counts as unset.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') {
        std::string folder = state;
        return folder + (folder.back() == '/' ? "" : "/") + "qeltprint/";
    }
    const std::string home = ProcessSettingsSurroundings().home;
    return home.empty() ? std::string() : home + ".local/state/qeltprint/";
}

int WriteNewFile(const std::string& path, const std::string& bytes) {
    // O_EXCL with O_CREAT: a name that anything holds, a dangling link included, is refused.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    std::size_t done = 0;
    int error = 0;
    while (!error && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error) {
        // The name was this write's own, so nobody else's file goes with it.
        ::unlink(path.c_str());
        errno = error;
        return 0;
    }
    return 1;
}
