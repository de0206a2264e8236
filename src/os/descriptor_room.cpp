// SPDX-License-Identifier: MIT
#include "os/descriptor_room.h"

#include <dirent.h>
#include <sys/resource.h>

#include <cstdlib>

long FreeDescriptors(long& limit) {
    struct rlimit r;
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == RLIM_INFINITY) {
        limit = -1;
        return -1;
    }
    limit = static_cast<long>(r.rlim_cur);
    // The lowest free numbers are what a new descriptor takes; a limit counts numbers, so an
    // open descriptor at or above it takes no room below it.
    long open = 0;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (const struct dirent* e = ::readdir(fds)) {
            char* end = nullptr;
            const long fd = std::strtol(e->d_name, &end, 10);
            if (end != e->d_name && *end == '\0' && fd < limit && fd != ::dirfd(fds))
                ++open;
        }
        ::closedir(fds);
    } else {
        // Without /proc: the three standard ones.
        open = 3;
    }
    return limit > open ? limit - open : 0;
}
