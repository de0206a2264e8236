/*
 * Tells whether two paths lead to one file, even if that file does not exist yet. An existing file
 * is known by its device and inode, so hard and symbolic links to it compare equal; a missing one
 * is known by its folder's real path plus its name.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

struct Identity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string where;  // resolved folder and name, for a file that does not exist yet
    // Stays false when a path cannot be settled; such a path equals nothing, not even itself.
    bool known = false;
};

std::string Resolved(const std::string& folder) {
    char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string text(real);
    std::free(real);
    return text;
}

Identity IdentityOf(std::string path) {
    Identity id;
    if (path.empty())
        return id;
    // A dangling link is followed to the name it would create, as the kernel's open does;
    // a chain ends after as many steps as the kernel allows.
    for (int step = 0; step < 40; ++step) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0) {
            id.exists = id.known = true;
            id.dev = st.st_dev;
            id.ino = st.st_ino;
            return id;
        }
        const std::string::size_type slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // stat has failed, so a link found here leads to nothing yet. A link d/a that holds b is
        // tried next as d/b.
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            char target[PATH_MAX];
            const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
            if (n <= 0)
                return id;
            const std::string next(target, static_cast<std::size_t>(n));
            path = next[0] == '/' ? next : folder + next;
            continue;
        }
        // realpath needs something that exists, so only the folder is resolved and the missing
        // name is added to it.
        const std::string real = Resolved(folder);
        if (real.empty() || name.empty() || name == "." || name == "..")
            return id;
        id.known = true;
        id.where = real + "/" + name;
        return id;
    }
    return id;
}

}  // namespace

bool IsSameFile(const std::string& a, const std::string& b) {
    const Identity x = IdentityOf(a), y = IdentityOf(b);
    if (!x.known || !y.known || x.exists != y.exists)
        return false;
    return x.exists ? x.dev == y.dev && x.ino == y.ino : x.where == y.where;
}

bool IsPathTooLong(const std::string& path) {
    struct stat st;
    // lstat does not follow a final link, so its target's length plays no part.
    return ::lstat(path.c_str(), &st) != 0 && errno == ENAMETOOLONG;
}
