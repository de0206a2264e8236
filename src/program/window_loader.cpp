#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "os/cmdline.h"
#include "program/program.h"

#ifndef QELT_MODULE_FROM_BINDIR
#define QELT_MODULE_FROM_BINDIR "../lib/qeltprint"
#endif

namespace {

const char kModuleName[] = "qeltprint-window.so";

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// folder (ending in '/') joined with a relative path whose leading "../" steps are taken off
// folder's end; the program's own path has no links in it, so that is where they lead.
std::string JoinRelative(std::string folder, std::string relative) {
    while (relative.compare(0, 3, "../") == 0 || relative == "..") {
        relative.erase(0, relative.size() > 2 ? 3 : 2);
        if (folder.size() > 1) {
            const std::size_t slash = folder.rfind('/', folder.size() - 2);
            folder.erase(slash == std::string::npos ? 0 : slash + 1);
        }
    }
    if (!relative.empty() && relative.back() != '/')
        relative += '/';
    return folder + relative;
}

}  // namespace

std::string WindowModulePath() {
    const std::string program = CurrentProgramPath();
    const std::size_t slash = program.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    const std::string folder = program.substr(0, slash + 1);
    // Beside the program in the build tree or in a copy of it with its module; in the library
    // folder of an installed tree, wherever that tree was installed.
    const std::string beside = folder + kModuleName;
    const std::string installedFolder = JoinRelative(folder, QELT_MODULE_FROM_BINDIR);
    if (Exists(beside) || !Exists(installedFolder))
        return beside;
    return installedFolder + kModuleName;
}

const WindowEntryPoints* LoadWindowHalf(std::string& error) {
    static const WindowEntryPoints* entries = nullptr;
    if (entries)
        return entries;
    const std::string path = WindowModulePath();
    if (path.empty()) {
        error = "the program's own location cannot be read from /proc/self/exe";
        return nullptr;
    }
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // The loader's reason, which names the file it was opening when that is the one at
        // fault; the line names the module in any case.
        std::string reason = ::dlerror();
        if (reason.compare(0, path.size() + 2, path + ": ") == 0)
            reason.erase(0, path.size() + 2);
        error = path + ": " + reason;
        return nullptr;
    }
    using Entry = const WindowEntryPoints* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, QELT_WINDOW_ENTRY_SYMBOL));
    if (!entry) {
        error = path + ": " + ::dlerror();
        return nullptr;
    }
    entries = entry();
    return entries;
}
