#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/qt/program.h"
#include "platform/removal_on_signal.h"

// The window half, built as a shared module and carried inside the program file, so that the
// program stays one file that can be copied or installed alone.
__asm__(
    ".section .rodata.qelt_window_image,\"a\",@progbits\n"
    ".balign 64\n"
    ".globl qelt_window_image\n"
    ".hidden qelt_window_image\n"
    "qelt_window_image:\n"
    ".incbin \"" QELT_WINDOW_IMAGE
    "\"\n"
    ".globl qelt_window_image_end\n"
    ".hidden qelt_window_image_end\n"
    "qelt_window_image_end:\n"
    ".previous\n");
extern "C" const unsigned char qelt_window_image[];
extern "C" const unsigned char qelt_window_image_end[];

namespace {

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The name through which the dynamic linker opens the file behind fd.
std::string DescriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// The module in a temporary file of folder, loaded, then removed; null when that fails.
void* OpenFromFolder(const std::string& folder, std::size_t size, std::string& error) {
    std::string path = folder + "/qeltprint-window-XXXXXX";
    int fd, slot;
    {
        // Made and held for removal with no moment between: a run ended while the module is
        // written or loaded leaves no file behind.
        TerminationBlock block;
        fd = ::mkstemp(&path[0]);
        if (fd < 0) {
            error = folder + ": no temporary file: " + std::strerror(errno);
            return nullptr;
        }
        slot = HoldForRemoval(path);
    }
    void* handle = nullptr;
    if (!WriteAll(fd, qelt_window_image, size)) {
        error = folder + ": the temporary file could not be written";
    } else {
        // Loaded through the descriptor, so the module is the file written even where others
        // may write the folder and put a file of their own under its name; the name serves
        // only where there is no /proc.
        handle = ::dlopen(DescriptorPath(fd).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle && ::access("/proc/self/fd", F_OK) != 0)
            handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            error = ::dlerror();
    }
    ::close(fd);
    ::unlink(path.c_str());
    ReleaseRemoval(slot);
    return handle;
}

// The module's bytes as a file the dynamic linker can open: an anonymous memory file, or where
// that cannot be mapped executable (no /proc, a system that refuses it), a temporary file in
// the first folder that allows it.
void* OpenImage(std::string& error) {
    const std::size_t size = static_cast<std::size_t>(qelt_window_image_end - qelt_window_image);
    unsigned flags = MFD_CLOEXEC;
#ifdef MFD_EXEC
    flags |= MFD_EXEC;
#endif
    int memory = ::memfd_create("qeltprint-window", flags);
    if (memory < 0 && flags != MFD_CLOEXEC)
        memory = ::memfd_create("qeltprint-window", MFD_CLOEXEC);
    if (memory >= 0) {
        void* handle = nullptr;
        if (WriteAll(memory, qelt_window_image, size)) {
            handle = ::dlopen(DescriptorPath(memory).c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        ::close(memory);
        if (handle)
            return handle;
    }
    // /tmp is often mounted without the right to run code from it; the runtime folder and the
    // cache in the home folder usually have it.
    std::vector<std::string> folders;
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"})
        if (const char* value = std::getenv(variable))
            if (*value)
                folders.push_back(value);
    folders.push_back("/tmp");
    folders.push_back("/var/tmp");
    if (const char* home = std::getenv("HOME"))
        if (*home)
            folders.push_back(std::string(home) + "/.cache");
    for (const std::string& folder : folders)
        if (void* handle = OpenFromFolder(folder, size, error))
            return handle;
    return nullptr;
}

}  // namespace

const WindowEntryPoints* LoadWindowHalf(std::string& error) {
    static const WindowEntryPoints* entries = nullptr;
    if (entries)
        return entries;
    void* handle = OpenImage(error);
    if (!handle)
        return nullptr;
    using Entry = const WindowEntryPoints* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, QELT_WINDOW_ENTRY_SYMBOL));
    if (!entry) {
        error = ::dlerror();
        return nullptr;
    }
    entries = entry();
    return entries;
}
