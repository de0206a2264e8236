// SPDX-License-Identifier: MIT
#include "os/settings_place.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "os/file.h"
#include "text/text.h"

namespace {

const char kUserSettings[] = "qeltprint/qeltprint.ini";

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return WithSlash(home);
    // getpwuid returns storage that a later call may overwrite, so the path is copied into a
    // string at once.
    if (const struct passwd* entry = ::getpwuid(::getuid()))
        if (entry->pw_dir && entry->pw_dir[0] == '/')
            return WithSlash(entry->pw_dir);
    return std::string();
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a regular file counts; a path that can't be examined counts
    // as no file.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

SettingsSurroundings ProcessSettingsSurroundings() {
    SettingsSurroundings s;
    s.home = HomeFolder();
    // A relative $XDG_CONFIG_HOME is no valid one and counts as unset.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        s.configHome = WithSlash(config);
    s.isFile = IsRegularFile;
    return s;
}

// With no file beside the program, configHome empty and home "/home/u/", iniPath becomes
// "/home/u/.config/qeltprint/qeltprint.ini" and defaultFolder "/home/u/".
SettingsPlace ChooseSettingsPlace(const std::string& programFolder, const std::string& besideIni,
                                  const SettingsSurroundings& s) {
    SettingsPlace beside;
    beside.iniPath = besideIni;
    beside.defaultFolder = programFolder;
    // An empty besideIni returns here with iniPath empty; an unset isFile counts as finding
    // nothing.
    if (besideIni.empty() || (s.isFile && s.isFile(besideIni)))
        return beside;
    // Nowhere else to go without a home folder.
    const std::string config = !s.configHome.empty() ? s.configHome
                               : !s.home.empty()     ? s.home + ".config/"
                                                     : std::string();
    if (config.empty())
        return beside;
    SettingsPlace user;
    user.iniPath = config + kUserSettings;
    // configHome can be set while home is unknown; the defaults then stay with the program folder.
    user.defaultFolder = s.home.empty() ? programFolder : s.home;
    user.userConfig = true;
    return user;
}

// Each step is reached as the writer reaches its files, so a link planted on the way in a
// shared folder leads no folder into someone else's.
int MakeFoldersFor(const std::string& path) {
    const std::string folder = FolderOfPath(path);
    std::string real;
    // The search starts at 1 to pass over the root slash, which would give an empty prefix. A
    // folder "/a/b/" yields "/a", then "/a/b", so each parent exists before its child.
    for (std::string::size_type at = folder.find('/', 1); at != std::string::npos;
         at = folder.find('/', at + 1)) {
        if (const int refused = ResolveWriteTarget(folder.substr(0, at), real)) {
            errno = refused;
            return 0;
        }
        // EEXIST also comes back when a plain file has the name; the S_ISDIR check at the end
        // turns that down for the last folder.
        if (::mkdir(real.c_str(), 0700) != 0 && errno != EEXIST)
            return 0;
    }
    // ResolveWriteTarget hands back its error number, which goes into errno because callers read
    // the reason there.
    if (const int refused = ResolveWriteTarget(FolderOrDot(folder), real)) {
        errno = refused;
        return 0;
    }
    struct stat st;
    if (::stat(real.c_str(), &st) != 0)
        return 0;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return 0;
    }
    return 1;
}
