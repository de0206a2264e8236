// SPDX-License-Identifier: MIT
#include "os/user_state.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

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

namespace {

const char kRecoveryWord[] = "recovery-";
const char kRecoveredWord[] = "recovered-";
const char kCsv[] = ".csv";

// $XDG_RUNTIME_DIR when it is an absolute path to a folder of the user's that nobody else may
// enter, as the base directory rules want it; else empty.
std::string PrivateRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return std::string();
    struct stat st;
    if (::lstat(runtime, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return std::string();
    std::string folder = runtime;
    return folder + (folder.back() == '/' ? "" : "/");
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::vector<RecoveryPlace> RecoveryPlaces() {
    std::vector<RecoveryPlace> places;
    const std::string state = UserStateFolder();
    if (!state.empty())
        places.push_back({state, kRecoveryWord, true});
    const std::string home = ProcessSettingsSurroundings().home;
    if (!home.empty())
        places.push_back({home, std::string("qeltprint-") + kRecoveryWord, false});
    const std::string runtime = PrivateRuntimeFolder();
    if (!runtime.empty())
        places.push_back({runtime + "qeltprint/", kRecoveryWord, true});
    return places;
}

std::vector<std::string> RecoveryFilesToOffer() {
    std::vector<std::pair<std::int64_t, std::string>> found;
    for (const RecoveryPlace& place : RecoveryPlaces()) {
        DIR* dir = ::opendir(place.folder.c_str());
        if (!dir)
            continue;
        while (const struct dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.compare(0, place.prefix.size(), place.prefix) != 0 || !EndsWith(name, kCsv) ||
                name.size() <= place.prefix.size() + 4)
                continue;
            const std::string path = place.folder + name;
            struct stat st;
            if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
                continue;
            found.push_back(
                {static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                 path});
        }
        ::closedir(dir);
    }
    // Newest first; of one moment, the later name (a second recovery of the same second).
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    std::vector<std::string> paths;
    for (auto& f : found) paths.push_back(std::move(f.second));
    return paths;
}

std::string SetRecoveryFileAside(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string::size_type at =
        path.find(kRecoveryWord, slash == std::string::npos ? 0 : slash);
    if (at == std::string::npos)
        return path;
    std::string aside = path;
    aside.replace(at, sizeof kRecoveryWord - 1, kRecoveredWord);
    // RENAME_NOREPLACE: a file of that name stays as it is, and this one stays offered.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0)
        return path;
    return aside;
}
