// SPDX-License-Identifier: MIT
#include "os/file_watch.h"

#include <errno.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "text/text.h"

namespace {

bool g_failInotify = false;

// What a change of the file can look like from its folder. Closing after a write is not
// enough: a writer that keeps the file open between measurements closes it never, so every
// write counts and the settling decides when the file is done.
const std::uint32_t kFileEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// A writer done with the file: it closed it after writing, or renamed it into place.
const std::uint32_t kWriterDone = IN_CLOSE_WRITE | IN_MOVED_TO;
// The folder itself removed, moved or unmounted: its watch is gone.
const std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

bool PollAsked() {
    const char* poll = std::getenv("QELT_WATCH_POLL");
    return poll && std::strcmp(poll, "1") == 0;
}

}  // namespace

FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.ctimeNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

std::int64_t MonotonicMs() {
    struct timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void FailInotifyForTests(bool fail) {
    g_failInotify = fail;
}

FileChangeSource::~FileChangeSource() {
    Close();
}

void FileChangeSource::Open(const std::string& path) {
    Close();
    m_path = path;
    const std::string::size_type slash = path.rfind('/');
    m_name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (PollAsked() || g_failInotify || m_name.empty())
        return;
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    m_watch = ::inotify_add_watch(m_fd, FolderOrDot(FolderOfPath(path)).c_str(),
                                  kFileEvents | IN_ONLYDIR);
    if (m_watch < 0)
        StartPolling();
    else
        WatchTarget();
}

void FileChangeSource::WatchTarget() {
    std::string folder;
    std::string name;
    struct stat st;
    if (::lstat(m_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::string target;
        if (char* real = ::realpath(m_path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        } else {
            // A link to a file that is not there yet: the folder it names, one link on.
            char text[4096];
            const ssize_t n = ::readlink(m_path.c_str(), text, sizeof text - 1);
            if (n > 0) {
                target.assign(text, static_cast<std::size_t>(n));
                if (target[0] != '/')
                    target = FolderOfPath(m_path) + target;
                const std::string linkFolder = FolderOfPath(target);
                char* real = ::realpath(FolderOrDot(linkFolder).c_str(), nullptr);
                target = real ? std::string(real) + "/" + target.substr(linkFolder.size())
                              : std::string();
                std::free(real);
            }
        }
        folder = FolderOfPath(target);
        name = target.substr(folder.size());
    }
    // A folder watched already gives its own descriptor again; its events then answer to both
    // names.
    const int old = m_targetWatch;
    m_targetWatch =
        folder.empty() ? -1 : ::inotify_add_watch(m_fd, folder.c_str(), kFileEvents | IN_ONLYDIR);
    m_targetName = m_targetWatch >= 0 ? name : std::string();
    if (old >= 0 && old != m_targetWatch && old != m_watch)
        ::inotify_rm_watch(m_fd, old);
}

void FileChangeSource::Close() {
    StartPolling();
    m_name.clear();
}

void FileChangeSource::StartPolling() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_watch = -1;
    m_targetWatch = -1;
    m_targetName.clear();
}

bool FileChangeSource::TakeEvents() {
    if (m_fd < 0)
        return false;
    bool concerned = false;
    m_writerDone = false;
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(struct inotify_event)) <= n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            at += sizeof(struct inotify_event) + event->len;
            const bool own = event->wd == m_watch;
            const bool target = event->wd == m_targetWatch;
            if (event->mask & IN_Q_OVERFLOW) {
                concerned = true;
                m_writerDone = false;
            } else if ((event->mask & kFolderGone) && own) {
                concerned = true;
                m_writerDone = false;
                StartPolling();
                return concerned;
            } else if (event->mask & kFolderGone) {
                // The target's folder went; the link's own folder still tells of a new link.
                if (target) {
                    m_targetWatch = -1;
                    concerned = true;
                    m_writerDone = false;
                }
            } else if (event->len > 0 && ((own && m_name == event->name) ||
                                          (target && m_targetName == event->name))) {
                concerned = true;
                if (event->mask & kWriterDone)
                    m_writerDone = true;
                else if (!(event->mask & IN_ATTRIB))
                    m_writerDone = false;
            }
        }
    }
    // The link may lead elsewhere now.
    if (concerned)
        WatchTarget();
    return concerned;
}
