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
}

bool FileChangeSource::TakeEvents() {
    if (m_fd < 0)
        return false;
    bool concerned = false;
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
            if (event->mask & IN_Q_OVERFLOW) {
                concerned = true;
            } else if (event->mask & kFolderGone) {
                concerned = true;
                StartPolling();
                return concerned;
            } else if (event->len > 0 && m_name == event->name) {
                concerned = true;
            }
        }
    }
    return concerned;
}
