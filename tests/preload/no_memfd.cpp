// Preloaded into the program by tests: a system without anonymous memory files, so that the
// window half is loaded through a temporary file. With QELT_TEST_SIGNAL_IN_LOAD=N the program
// gets signal N while the dynamic linker has that file open.
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

extern "C" int memfd_create(const char*, unsigned int) {
    errno = ENOSYS;
    return -1;
}

extern "C" void* dlopen(const char* file, int mode) {
    using Open = void* (*)(const char*, int);
    static const Open real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    const char* signal = std::getenv("QELT_TEST_SIGNAL_IN_LOAD");
    if (file && signal && std::strstr(file, "/qeltprint-window-"))
        ::raise(std::atoi(signal));
    return real(file, mode);
}
