// SPDX-License-Identifier: MIT
#include <dlfcn.h>

#include <string>

#include "os/cmdline.h"
#include "os/module_file.h"
#include "os/program_files.h"
#include "program/program.h"
#include "text/text.h"

namespace {

// The loader's reason, which names the file it was opening when that is the one at fault; the
// line names the module once in any case.
std::string LoaderReason(const std::string& path, const std::string& real) {
    const char* text = ::dlerror();
    std::string reason = text ? text : "unknown reason";
    for (const std::string& name : {path, real})
        if (reason.compare(0, name.size() + 2, name + ": ") == 0)
            reason.erase(0, name.size() + 2);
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
    // Its code runs as the program's own: it is loaded only where nobody else can have put it,
    // and only when all of it can be mapped. The file judged is the one loaded, by its real
    // name, in folders that nobody else may change.
    std::string real, why;
    if (!CheckModuleFile(path, FolderOfPath(CurrentProgramPath()), real, why)) {
        error = path + ": " + why;
        return nullptr;
    }
    // Every symbol bound now: one that nothing provides refuses the module here, not the run
    // later at its first call.
    void* handle = ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = LoaderReason(path, real);
        return nullptr;
    }
    using Entry = const WindowEntryPoints* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, QELT_WINDOW_ENTRY_SYMBOL));
    if (!entry) {
        error = LoaderReason(path, real);
        return nullptr;
    }
    entries = entry();
    return entries;
}
