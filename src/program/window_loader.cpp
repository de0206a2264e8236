// SPDX-License-Identifier: MIT
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "os/file.h"
#include "os/program_files.h"
#include "program/program.h"

namespace {

// The loader's reason, which names the file it was opening when that is the one at fault; the
// line names the module once in any case.
std::string LoaderReason(const std::string& path) {
    const char* text = ::dlerror();
    std::string reason = text ? text : "unknown reason";
    if (reason.compare(0, path.size() + 2, path + ": ") == 0)
        reason.erase(0, path.size() + 2);
    return path + ": " + reason;
}

}  // namespace

const WindowEntryPoints* LoadWindowHalf(std::string& error) {
    static const WindowEntryPoints* entries = nullptr;
    if (entries)
        return entries;
    const std::string path = WindowModulePath();
    if (path.empty()) {
        error = "the program's own location cannot be read from /proc/self/exe";
        return nullptr;
    }
    // The loader would wait for ever on a FIFO put in the module's place.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        error = path + ": " + FileErrorText(kNotRegularFile);
        return nullptr;
    }
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = LoaderReason(path);
        return nullptr;
    }
    using Entry = const WindowEntryPoints* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, QELT_WINDOW_ENTRY_SYMBOL));
    if (!entry) {
        error = LoaderReason(path);
        return nullptr;
    }
    entries = entry();
    return entries;
}
