// SPDX-License-Identifier: MIT
#include "os/program_files.h"

#include <unistd.h>

#include "os/cmdline.h"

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

std::string WindowModulePathOf(const std::string& programPath) {
    const std::size_t slash = programPath.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    const std::string folder = programPath.substr(0, slash + 1);
    // Beside the program in the build tree or in a copy of it with its module; in the library
    // folder of an installed tree, wherever that tree was installed.
    const std::string beside = folder + kModuleName;
    const std::string installedFolder = JoinRelative(folder, QELT_MODULE_FROM_BINDIR);
    if (Exists(beside) || !Exists(installedFolder))
        return beside;
    return installedFolder + kModuleName;
}

std::string WindowModulePath() {
    return WindowModulePathOf(CurrentProgramPath());
}
