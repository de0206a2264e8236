#include "os/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "os/file.h"
#include "text/text.h"

namespace {

struct Identity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string where;  // resolved folder and name, for a file that does not exist yet
    bool known = false;
};

std::string Resolved(const std::string& folder) {
    char* real = ::realpath(FolderOrDot(folder).c_str(), nullptr);
    if (!real)
        return std::string();
    std::string text(real);
    std::free(real);
    return text;
}

// Links are followed as the writer follows them, so a link it would refuse leads to no file
// here either.
Identity IdentityOf(const std::string& path) {
    Identity id;
    std::string target;
    if (path.empty() || ResolveWriteTarget(path, target) != 0)
        return id;
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
        id.exists = id.known = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        return id;
    }
    // A file still to come: the name a write would create.
    const std::string folder = FolderOfPath(target);
    const std::string name = target.substr(folder.size());
    const std::string real = Resolved(folder);
    if (real.empty() || name.empty() || name == "." || name == "..")
        return id;
    id.known = true;
    id.where = real + "/" + name;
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
    return ::lstat(path.c_str(), &st) != 0 && errno == ENAMETOOLONG;
}
