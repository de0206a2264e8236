// SPDX-License-Identifier: MIT
#include "os/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <tuple>

#include "os/file.h"
#include "text/text.h"

namespace {

std::string Resolved(const std::string& folder) {
    char* real = ::realpath(FolderOrDot(folder).c_str(), nullptr);
    if (!real)
        return std::string();
    std::string text(real);
    std::free(real);
    return text;
}

}  // namespace

// Links are followed as the writer follows them, so a link it would refuse leads to no file
// here either.
FileIdentity FileIdentityOf(const std::string& path) {
    FileIdentity id;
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

bool FileIdentity::operator<(const FileIdentity& o) const {
    return std::tie(known, exists, dev, ino, where) <
           std::tie(o.known, o.exists, o.dev, o.ino, o.where);
}

bool IsSameFile(const std::string& a, const std::string& b) {
    const FileIdentity x = FileIdentityOf(a), y = FileIdentityOf(b);
    return x.known && y.known && !(x < y) && !(y < x);
}

bool IsPathTooLong(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) != 0 && errno == ENAMETOOLONG;
}
