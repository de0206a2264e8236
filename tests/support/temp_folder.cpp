// SPDX-License-Identifier: MIT
#include "support/temp_folder.h"

#include <dirent.h>
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "os/file.h"

namespace {

// Gives a test a new folder that is deleted with its contents when the object goes, and helpers
// that write and read whole files. The destructor walks the tree and calls RemoveEntry on each
// entry.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

}  // namespace

TempFolder::TempFolder() {
    const char* base = ::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qelt-test-XXXXXX";
    // mkdtemp replaces the X's in place; if it fails, m_path stays empty and the destructor
    // removes nothing.
    if (::mkdtemp(&pattern[0]))
        m_path = pattern + "/";
}

TempFolder::~TempFolder() {
    // FTW_DEPTH visits contents before their folder, which must be empty to be removed; FTW_PHYS
    // keeps links from being followed out of the tree.
    if (!m_path.empty())
        ::nftw(m_path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> TempFolder::Names() const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(m_path.c_str());
    if (!dir)
        return names;
    while (const struct dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

int WriteBytes(const std::string& path, const std::string& bytes) {
    AtomicFileWriter writer;
    return writer.Create(path) && writer.Write(bytes.data(), bytes.size()) && writer.Commit();
}

std::string ReadBytes(const std::string& path, bool* found) {
    FileImage image;
    const int ok = ReadWholeFile(path, image);
    // Tells an empty file from a failed read, as both return an empty string.
    if (found)
        *found = ok != 0;
    return ok ? std::string(image.Data(), image.Size()) : std::string();
}
