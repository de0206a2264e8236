#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "os/program_files.h"
#include "program/program.h"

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
