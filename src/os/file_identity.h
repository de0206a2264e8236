// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <string>

// True when writing to path a would write to the file at path b: the same file (device and
// inode, whatever the links, hard links or spellings that lead to it), or, when the file does
// not exist yet, the same name in the same folder once links and "." and ".." are resolved, so
// a link that points to a file still to come counts as that file. Links are followed as the
// writer follows them (see AtomicFileWriter).
bool IsSameFile(const std::string& a, const std::string& b);

// What IsSameFile compares, worked out once for a path, so that many paths can be matched
// against many others through a set instead of pair by pair. Two identities name the same file
// when both are known and equal; an unknown one (a folder that cannot be resolved, an empty
// path) is the same as nothing.
struct FileIdentity {
    bool known = false;
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string where;  // resolved folder and name, for a file that does not exist yet
    bool operator<(const FileIdentity& o) const;
};
FileIdentity FileIdentityOf(const std::string& path);

// True when the system refuses path as longer than it allows (the whole path or one of its
// names).
bool IsPathTooLong(const std::string& path);
