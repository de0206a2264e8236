#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt/program.h"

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

// The module's bytes as a file the dynamic linker can open: an anonymous memory file, or where
// /proc is not there, a temporary file that is removed once it is loaded.
void* OpenImage(std::string& error) {
    const std::size_t size = static_cast<std::size_t>(qelt_window_image_end - qelt_window_image);
    const int memory = ::memfd_create("qeltprint-window", MFD_CLOEXEC);
    if (memory >= 0) {
        void* handle = nullptr;
        if (WriteAll(memory, qelt_window_image, size)) {
            const std::string path = "/proc/self/fd/" + std::to_string(memory);
            handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        ::close(memory);
        if (handle)
            return handle;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/qeltprint-window-XXXXXX";
    const int fd = ::mkstemp(&path[0]);
    if (fd < 0) {
        error = std::string("no temporary file: ") + std::strerror(errno);
        return nullptr;
    }
    const bool written = WriteAll(fd, qelt_window_image, size);
    ::close(fd);
    void* handle = written ? ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!handle)
        error = written ? ::dlerror() : "the temporary file could not be written";
    ::unlink(path.c_str());
    return handle;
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
