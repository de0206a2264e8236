// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// What a look at a file finds: whether it is there, which file it is, its size, when it was
// last written and when it last changed in any way. Two equal stamps mean the file has not
// changed between the looks. The change time counts because no writer can set it: a rewrite of
// the same size that keeps the modification time (`cp -p`, `rsync -t`, a clock of whole
// seconds) still moves it.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               mtimeNs == o.mtimeNs && ctimeNs == o.ctimeNs;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

// The stamp of the file at path (its links followed); a file that is not there, or cannot be
// looked at, has the stamp of a missing one.
FileStamp StampOf(const std::string& path);

// Milliseconds of the monotonic clock, from any fixed point.
std::int64_t MonotonicMs();

// Tells when a file may have changed. It watches the file's folder with inotify and picks out
// the events that name the file, so a file replaced by a rename, removed and written again, or
// not there yet is seen as well as one written in place; no file is held open. A path that is a
// symbolic link is watched in the link's folder and in the folder of the file it leads to, so a
// rewrite of that file is seen as well as a change of the link. Where the folder
// cannot be watched (no inotify, a folder that is not there, some network file systems) the
// caller looks at the file's stamp once a poll interval instead. QELT_WATCH_POLL=1 in the
// environment asks for that even where inotify works, for folders whose writers the kernel does
// not see (a share written by another machine).
class FileChangeSource {
public:
    FileChangeSource() = default;
    FileChangeSource(const FileChangeSource&) = delete;
    FileChangeSource& operator=(const FileChangeSource&) = delete;
    ~FileChangeSource();

    // Starts watching path; never fails, at worst it polls.
    void Open(const std::string& path);
    void Close();

    // The descriptor that becomes readable with an event, or -1 while polling.
    int Fd() const { return m_fd; }
    bool Polling() const { return m_fd < 0; }

    // Reads every event that is waiting, without blocking. True when one of them may concern
    // the file: it names it, the queue overflowed, or the folder itself went (the source then
    // polls from here on).
    bool TakeEvents();
    // After TakeEvents: the last of its events that concern the file says that a writer is done
    // with it (closed it after writing, or renamed it into place), so the file need not be left
    // to settle. A change of attributes alone (a touch) leaves the answer as it was.
    bool WriterDone() const { return m_writerDone; }

private:
    void StartPolling();
    // Watches the folder of the file that the path leads to, when a link leads elsewhere.
    void WatchTarget();

    int m_fd = -1;
    int m_watch = -1;
    std::string m_path;
    std::string m_name;
    int m_targetWatch = -1;  // the target's folder, when a link leads out of the path's own
    std::string m_targetName;
    bool m_writerDone = false;
};

// Test seam: the next Open polls, as where inotify cannot be had.
void FailInotifyForTests(bool fail);
