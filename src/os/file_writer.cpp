// SPDX-License-Identifier: MIT
// Our own writer, not QSaveFile: the Qt-free layers cannot use it, and a save here keeps owner,
// group, modes, attributes and links under the link rule (docs/architecture.md).
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "os/file.h"
#include "os/file_faults.h"
#include "os/removal_on_signal.h"
#include "text/text.h"

namespace {

// As many links as the kernel follows in one path.
const int kMaxLinks = 40;
const std::size_t kCopyPiece = 65536;

}  // namespace

namespace {

// The kernel's protected_symlinks rule: in a sticky, world-writable folder anyone may plant a
// link, so only the user's own links and those of the folder's owner count.
int MayFollow(const std::string& folder, const struct stat& link) {
    struct stat dir;
    if (::stat(FolderOrDot(folder).c_str(), &dir) != 0)
        return errno;
    if ((dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH) && link.st_uid != ::geteuid() &&
        link.st_uid != dir.st_uid)
        return EACCES;
    return 0;
}

// The names of path from its first to its last, "." and empty ones left out; ".." kept.
void PushNames(const std::string& path, std::vector<std::string>& pending) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(at, end - at);
        if (!name.empty() && name != ".")
            names.push_back(name);
        at = end + 1;
    }
    // pending is taken from its back.
    pending.insert(pending.end(), names.rbegin(), names.rend());
}

}  // namespace

// Every link on the way is followed here, a folder's as the name's, so that the sticky-folder
// rule holds for each of them even where the kernel does not apply it; the folders of the
// result are real folders, so the calls made with it follow no link.
int ResolveWriteTarget(const std::string& path, std::string& target) {
    if (path.empty()) {
        target.clear();
        return 0;
    }
    const bool endsInSlash = path.back() == '/';
    // The folder reached so far, with no link in it: "/", "" (the current folder) or a text
    // ending in '/', led by the ".." steps above the current folder that a relative path takes.
    std::string done = path[0] == '/' ? "/" : "";
    std::vector<std::string> pending;
    PushNames(path, pending);
    int hops = 0;
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        const bool last = pending.empty();
        if (name == "..") {
            std::size_t lead = 0;
            while (done.compare(lead, 3, "../") == 0) lead += 3;
            if (done.size() > lead && done != "/") {
                const std::size_t slash = done.rfind('/', done.size() - 2);
                done.erase(slash == std::string::npos || slash < lead ? lead : slash + 1);
            } else if (done != "/") {
                done += "../";
            }
            continue;
        }
        const std::string here = done + name;
        struct stat st;
        if (::lstat(here.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return errno;
            // Nothing to follow any further: the calls made with the name meet the missing one.
            target = here;
            for (auto it = pending.rbegin(); it != pending.rend(); ++it) target += "/" + *it;
            if (endsInSlash)
                target += '/';
            return 0;
        }
        if (S_ISLNK(st.st_mode)) {
            if (hops++ == kMaxLinks)
                return ELOOP;
            if (const int refused = MayFollow(done, st))
                return refused;
            char text[PATH_MAX];
            const ssize_t n = ::readlink(here.c_str(), text, sizeof text);
            if (n < 0)
                return errno;
            if (n == 0 || static_cast<std::size_t>(n) >= sizeof text)
                return ENAMETOOLONG;
            const std::string next(text, static_cast<std::size_t>(n));
            if (next[0] == '/')
                done = "/";
            PushNames(next, pending);
            continue;
        }
        if (last && !endsInSlash) {
            target = here;
            return 0;
        }
        if (!S_ISDIR(st.st_mode))
            return ENOTDIR;
        done = here + "/";
    }
    // Only folders on the way: the path names a folder, or a name still to come after them.
    target = done.empty() ? std::string("./") : done;
    return 0;
}

namespace {

// Six characters for a temporary name; unpredictable enough that a name is rarely taken.
std::string RandomSuffix() {
    // One sequence a thread: writers on several threads at once neither race for it nor
    // draw the same names.
    thread_local std::uint64_t state = 0;
    if (state == 0) {
        struct timespec t;
        ::clock_gettime(CLOCK_REALTIME, &t);
        state = static_cast<std::uint64_t>(t.tv_nsec) ^
                (static_cast<std::uint64_t>(t.tv_sec) << 20) ^
                (static_cast<std::uint64_t>(::getpid()) << 40) ^
                reinterpret_cast<std::uintptr_t>(&state);
    }
    // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(6, 'x');
    for (char& c : suffix) {
        c = kLetters[z % 62];
        z /= 62;
    }
    return suffix;
}

// The longest name the folder open at dir allows.
long NameMaxOf(int dir) {
    const long n = ::fpathconf(dir, _PC_NAME_MAX);
    return n > 0 ? n : NAME_MAX;
}

// The folder whose links were resolved, opened name by name without following a link, so that
// a folder swapped for a link since the check is refused rather than followed, and every later
// call made relative to the descriptor reaches the folder that was judged. -1 with errno set.
int OpenFolderNoFollow(const std::string& folder) {
    int fd = ::open(folder.compare(0, 1, "/") == 0 ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t at = 0; fd >= 0 && at < folder.size();) {
        std::size_t end = folder.find('/', at);
        if (end == std::string::npos)
            end = folder.size();
        const std::string name = folder.substr(at, end - at);
        at = end + 1;
        if (name.empty() || name == ".")
            continue;
        const int next = ::openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(fd);
        fd = next;
        errno = error;
    }
    return fd;
}

// The name of an entry of the folder open at dir that reaches it through that descriptor, for
// the calls that take no folder descriptor.
std::string ThroughFolder(int dir, const std::string& name) {
    return "/proc/self/fd/" + std::to_string(dir) + "/" + name;
}

// Copies the extended attributes (access lists among them) that the user may set; the others
// stay behind, as they would on a copy. File capabilities never pass to new content.
void CopyAttributes(const std::string& from, int to) {
    const ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t got = ::llistxattr(from.c_str(), names.data(), names.size());
    if (got <= 0)
        return;
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        if (std::strcmp(name, "security.capability") == 0)
            continue;
        const ssize_t length = ::lgetxattr(from.c_str(), name, nullptr, 0);
        if (length < 0)
            continue;
        value.resize(static_cast<std::size_t>(length) + 1);
        const ssize_t n = ::lgetxattr(from.c_str(), name, value.data(), value.size());
        if (n >= 0 && ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(n), 0) != 0) {
            // Not the user's to set; the content matters more.
        }
    }
}

// Writes n bytes over the file open at fd and cuts it there. The space is claimed first, so a
// full disk or a size limit fails before any old byte is lost, and a terminating signal waits
// until the last byte is in place. 0, or an errno value.
int Overwrite(int fd, const char* data, std::size_t n) {
    TerminationBlock block;
    if (n > 0) {
        int r;
        do r = ::fallocate(fd, 0, 0, static_cast<off_t>(n));
        while (r != 0 && errno == EINTR);
        if (r != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
            return errno;
    }
    for (std::size_t done = 0; done < n;) {
        const ssize_t w = ::pwrite(fd, data + done, n - done, static_cast<off_t>(done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return w < 0 ? errno : EIO;
        done += static_cast<std::size_t>(w);
    }
    if (::ftruncate(fd, static_cast<off_t>(n)) != 0)
        return errno;
    return 0;
}

// An open descriptor of the existing regular file name in the folder open at dir for writing
// it in place, or -1.
int OpenTargetInPlace(int dir, const std::string& name) {
    // O_NOFOLLOW: a link put in the file's place since its links were resolved is not followed.
    // O_NONBLOCK: nor does a pipe put there hold the save.
    const int fd =
        ::openat(dir, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st;
    const int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : kNotRegularFile;
    if (error) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// True where a file can be reached by its descriptor's name under /proc.
bool ProcReachable() {
    return ::access("/proc/self/fd", X_OK) == 0;
}

bool RenameRefused(int error) {
    return error == EACCES || error == EPERM || error == EBUSY;
}

// A rename within the folder open at dir that fails with EEXIST rather than replace a file.
// Where the file system has no such rename, a hard link does the same, and the temporary name
// then goes.
int RenameNoReplace(int dir, const std::string& from, const std::string& to) {
    if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (::linkat(dir, from.c_str(), dir, to.c_str(), 0) != 0)
        return -1;
    ::unlinkat(dir, from.c_str(), 0);
    return 0;
}

}  // namespace

std::string TemporaryNameStem(const std::string& name, long nameMax) {
    // "." + name + "." + six characters
    const long room = nameMax - 8;
    std::size_t keep = name.size();
    if (room < 1)
        keep = 1;
    else if (keep > static_cast<std::size_t>(room))
        keep = static_cast<std::size_t>(room);
    // Never half a character: step back over UTF-8 continuation bytes.
    while (keep > 1 && keep < name.size() &&
           (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return "." + name.substr(0, keep) + ".";
}

AtomicFileWriter::~AtomicFileWriter() {
    Abort();
}

int AtomicFileWriter::Fail(int error) {
    if (m_error == 0)
        m_error = error ? error : EIO;
    return 0;
}

int AtomicFileWriter::CreateNew(const std::string& path) {
    if (IsOpen())
        return Fail(EBUSY);
    m_noReplace = true;
    const int created = Create(path);
    if (!created)
        m_noReplace = false;
    return created;
}

int AtomicFileWriter::Create(const std::string& path) {
    if (IsOpen())
        return Fail(EBUSY);
    // Only CreateNew asks for a new file, and only for the write it starts.
    const bool noReplace = m_noReplace;
    m_noReplace = false;
    m_failed = false;
    m_error = 0;
    if (path.empty())
        return Fail(ENOENT);
    IgnoreFileSizeSignal();
    const int resolved = ResolveWriteTarget(path, m_targetPath);
    if (resolved != 0)
        return Fail(resolved);
    RunWriteHook(WriteMoment::AfterCheck);
    const std::string folder = FolderOfPath(m_targetPath);
    m_name = m_targetPath.substr(folder.size());
    if (m_name.empty())
        return Fail(EISDIR);
    // From here on the folder is reached through its descriptor alone.
    m_dir = OpenFolderNoFollow(folder);
    if (m_dir < 0)
        return Fail(errno);
    const int opened = OpenInFolder(noReplace);
    if (!opened)
        CloseFolder();
    return opened;
}

int AtomicFileWriter::OpenInFolder(bool noReplace) {
    struct stat st;
    const bool exists = ::fstatat(m_dir, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return Fail(errno);
    if (exists && noReplace)
        return Fail(EEXIST);
    if (exists) {
        if (S_ISLNK(st.st_mode))
            return Fail(ELOOP);
        if (S_ISDIR(st.st_mode))
            return Fail(EISDIR);
        if (!S_ISREG(st.st_mode))
            return Fail(kNotRegularFile);
        // The rename would replace even a read-only file; a file its owner made read-only
        // (to keep its settings, say) is refused as it would be without the temporary file.
        if ((st.st_mode & 0222) == 0)
            return Fail(EACCES);
        if (::faccessat(m_dir, m_name.c_str(), W_OK, AT_EACCESS) != 0)
            return Fail(errno);
    }
    if (FileFaulted(FileOp::Open))
        return Fail(errno);
    // A replacement would leave the other names of the file with the old content.
    if (exists && st.st_nlink > 1)
        return OpenInPlace();
    if (!MakeTemporary(exists)) {
        const int error = errno;
        return exists ? OpenInPlace() : Fail(error);
    }
    m_noReplace = noReplace;
    if (exists) {
        struct stat mine;
        if (::fstat(m_fd, &mine) != 0 || ((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
                                          ::fchown(m_fd, st.st_uid, st.st_gid) != 0)) {
            // Only the owner's own writes keep a file the user cannot give away.
            DropTemporary();
            return OpenInPlace();
        }
        ::fchmod(m_fd, st.st_mode & 07777);
        CopyAttributes(ProcReachable() ? ThroughFolder(m_dir, m_name) : m_targetPath, m_fd);
    }
    return 1;
}

int AtomicFileWriter::OpenInPlace() {
    m_fd = OpenTargetInPlace(m_dir, m_name);
    if (m_fd < 0)
        return Fail(errno);
    m_pending.clear();
    m_kind = Kind::kInPlace;
    return 1;
}

// An unnamed file in the folder where the file system has them (nothing is left when the
// process dies), else a named one whose name a terminating signal removes.
int AtomicFileWriter::MakeTemporary(bool replacing) {
    // Naming it at the end goes through /proc, or needs the right to open files by handle.
    if (!FileFaulted(FileOp::UnnamedTemp) && (::geteuid() == 0 || ProcReachable())) {
        m_fd = ::openat(m_dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_kind = Kind::kUnnamed;
            return 1;
        }
    }
    const std::string stem = TemporaryNameStem(m_name, NameMaxOf(m_dir));
    // A replacement stays private until it takes the old file's mode, so content the old file
    // kept to its owner is never readable by others under the temporary name; a new file gets
    // the mode the user's umask gives any new file.
    const mode_t mode = replacing ? 0600 : 0666;
    TerminationBlock block;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = stem + RandomSuffix();
        m_fd =
            ::openat(m_dir, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (m_fd >= 0) {
            HoldTemporaryName(temp);
            m_kind = Kind::kNamed;
            return 1;
        }
        if (errno != EEXIST)
            return 0;
    }
    return 0;
}

// A terminating signal removes the temporary name by its path, which leads to the folder the
// writer holds as long as nobody moved that folder.
void AtomicFileWriter::HoldTemporaryName(const std::string& temp) {
    m_tempName = temp;
    m_removalSlot = HoldForRemoval(FolderOfPath(m_targetPath) + temp);
}

// Gives the unnamed temporary file a name beside the target, for the rename.
int AtomicFileWriter::NameTemporary() {
    const std::string stem = TemporaryNameStem(m_name, NameMaxOf(m_dir));
    const std::string byProc = "/proc/self/fd/" + std::to_string(m_fd);
    TerminationBlock block;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = stem + RandomSuffix();
        int r = ::linkat(m_fd, "", m_dir, temp.c_str(), AT_EMPTY_PATH);
        if (r != 0 && errno != EEXIST)
            r = ::linkat(AT_FDCWD, byProc.c_str(), m_dir, temp.c_str(), AT_SYMLINK_FOLLOW);
        if (r == 0) {
            HoldTemporaryName(temp);
            return 1;
        }
        if (errno != EEXIST)
            return 0;
    }
    return 0;
}

// Where the temporary file may not replace the target: its content written over the target's.
int AtomicFileWriter::CopyToTarget() {
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return Fail(errno);
    std::string bytes;
    char piece[kCopyPiece];
    for (off_t at = 0; at < st.st_size;) {
        const ssize_t n = ::pread(m_fd, piece, sizeof piece, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(n < 0 ? errno : EIO);
        bytes.append(piece, static_cast<std::size_t>(n));
        at += n;
    }
    const int fd = OpenTargetInPlace(m_dir, m_name);
    if (fd < 0)
        return Fail(errno);
    int error = Overwrite(fd, bytes.data(), bytes.size());
    if (error == 0 && !m_syncDeferred && (FileFaulted(FileOp::Sync) || ::fsync(fd) != 0))
        error = errno;
    ::close(fd);
    return error ? Fail(error) : 1;
}

int AtomicFileWriter::Write(const char* data, std::size_t n) {
    if (!IsOpen())
        return Fail(EBADF);
    if (FileFaulted(FileOp::Write)) {
        m_failed = true;
        return Fail(errno);
    }
    if (m_kind == Kind::kInPlace) {
        try {
            m_pending.append(data, n);
        } catch (const std::bad_alloc&) {
            m_failed = true;
            return Fail(ENOMEM);
        }
        return 1;
    }
    for (std::size_t done = 0; done < n;) {
        const ssize_t w = ::write(m_fd, data + done, n - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            m_failed = true;
            return Fail(w < 0 ? errno : EIO);
        }
        done += static_cast<std::size_t>(w);
    }
    return 1;
}

int AtomicFileWriter::Commit() {
    if (!IsOpen())
        return Fail(EBADF);
    int ok = !m_failed;
    if (ok && FileFaulted(FileOp::Flush))
        ok = Fail(errno);
    if (m_kind == Kind::kInPlace) {
        if (ok) {
            const int error = Overwrite(m_fd, m_pending.data(), m_pending.size());
            if (error)
                ok = Fail(error);
        }
        if (ok && !m_syncDeferred && (FileFaulted(FileOp::Sync) || ::fsync(m_fd) != 0))
            ok = Fail(errno);
        if (::close(m_fd) != 0 && ok)
            ok = Fail(errno);
        m_fd = -1;
        m_pending.clear();
        m_kind = Kind::kClosed;
        CloseFolder();
        return ok;
    }
    if (ok && !m_syncDeferred && (FileFaulted(FileOp::Sync) || ::fsync(m_fd) != 0))
        ok = Fail(errno);
    // A deferred sync still starts the disk on this file now, without waiting for it, so that the
    // run's one sync at its end finds little left to write.
    if (ok && m_syncDeferred)
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (ok && m_kind == Kind::kUnnamed && !NameTemporary())
        ok = Fail(errno);
    if (ok)
        RunWriteHook(WriteMoment::BeforeRename);
    bool renamed = false;
    if (ok && m_noReplace) {
        // A file that came meanwhile keeps its place; nothing is copied over it either.
        if (!FileFaulted(FileOp::Rename) && RenameNoReplace(m_dir, m_tempName, m_name) == 0)
            renamed = true;
        else
            ok = Fail(errno);
    } else if (ok) {
        if (!FileFaulted(FileOp::Rename) &&
            ::renameat(m_dir, m_tempName.c_str(), m_dir, m_name.c_str()) == 0)
            renamed = true;
        else if (RenameRefused(errno))
            ok = CopyToTarget();
        else
            ok = Fail(errno);
    }
    if (renamed) {
        // The name is the target's now.
        ReleaseRemoval(m_removalSlot);
        m_removalSlot = -1;
        m_tempName.clear();
    }
    DropTemporary();
    if (renamed && !m_syncDeferred) {
        // Make the rename itself durable; the new content is in place either way.
        const int dir = ::openat(m_dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    CloseFolder();
    return ok;
}

void AtomicFileWriter::DropTemporary() {
    if (!m_tempName.empty()) {
        ::unlinkat(m_dir, m_tempName.c_str(), 0);
        m_tempName.clear();
    }
    ReleaseRemoval(m_removalSlot);
    m_removalSlot = -1;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_kind = Kind::kClosed;
    m_noReplace = false;
}

void AtomicFileWriter::CloseFolder() {
    if (m_dir >= 0)
        ::close(m_dir);
    m_dir = -1;
}

void AtomicFileWriter::Abort() {
    if (m_kind == Kind::kInPlace) {
        ::close(m_fd);
        m_fd = -1;
        m_pending.clear();
        m_kind = Kind::kClosed;
    } else {
        DropTemporary();
    }
    CloseFolder();
}
