#pragma once

#include <string>

// True when writing to path a would write to the file at path b: the same file (device and
// inode, whatever the links, hard links or spellings that lead to it), or, when the file does
// not exist yet, the same name in the same folder once links and "." and ".." are resolved, so
// a link that points to a file still to come counts as that file. Links are followed as the
// writer follows them (see AtomicFileWriter).
bool IsSameFile(const std::string& a, const std::string& b);

// True when the system refuses path as longer than it allows (the whole path or one of its
// names).
bool IsPathTooLong(const std::string& path);
