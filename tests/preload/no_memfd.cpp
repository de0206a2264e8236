// Preloaded into the program by tests: a system without anonymous memory files, so that the
// window half is loaded through a temporary file. When the dynamic linker is asked for that
// file (by its name or through a descriptor), its name is appended to $QELT_TEST_LOAD_LOG;
// with QELT_TEST_REPLACE_IN_LOAD=1 another file takes its name first, as another user who may
// write the folder could do; with QELT_TEST_SIGNAL_IN_LOAD=N the program gets signal N.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int memfd_create(const char*, unsigned int) {
    errno = ENOSYS;
    return -1;
}

namespace {

// The temporary module's name behind file, or empty when file is something else.
std::string TemporaryModule(const char* file) {
    std::string name = file;
    if (name.rfind("/proc/self/fd/", 0) == 0) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(file, target, sizeof target - 1);
        name = n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
    }
    return name.find("/qeltprint-window-") == std::string::npos ? std::string() : name;
}

void Append(const char* path, const std::string& line) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    if (::write(fd, text.data(), text.size()) < 0) {
    }
    ::close(fd);
}

}  // namespace

extern "C" void* dlopen(const char* file, int mode) {
    using Open = void* (*)(const char*, int);
    static const Open real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    const std::string module = file ? TemporaryModule(file) : std::string();
    if (!module.empty()) {
        if (const char* log = std::getenv("QELT_TEST_LOAD_LOG"))
            Append(log, module);
        if (std::getenv("QELT_TEST_REPLACE_IN_LOAD")) {
            const std::string other = module + ".other";
            const int fd = ::open(other.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
            if (fd >= 0) {
                static const char kNotAModule[] = "not the program's module\n";
                if (::write(fd, kNotAModule, sizeof kNotAModule - 1) < 0) {
                }
                ::close(fd);
                ::rename(other.c_str(), module.c_str());
            }
        }
        if (const char* signal = std::getenv("QELT_TEST_SIGNAL_IN_LOAD"))
            ::raise(std::atoi(signal));
    }
    return real(file, mode);
}
