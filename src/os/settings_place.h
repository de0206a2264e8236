// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

// Where the program keeps its settings file, and the folder that its default data path and
// working folder name.
struct SettingsPlace {
    std::string iniPath;        // empty: no settings file is read or written
    std::string defaultFolder;  // ends in '/', or is empty
    bool userConfig = false;    // the user's own configuration folder, made at the first save
};

// What the choice looks at. The process's own by default; tests give their own.
struct SettingsSurroundings {
    std::string home;        // the user's home folder, ending in '/'; empty when unknown
    std::string configHome;  // $XDG_CONFIG_HOME when set to an absolute path, else empty
    std::function<bool(const std::string& path)> isFile;
};

// The process's surroundings: $HOME (or the password entry's home), $XDG_CONFIG_HOME, the
// file system itself.
SettingsSurroundings ProcessSettingsSurroundings();

// The settings file beside the program (besideIni, in programFolder) is the place only when it
// is there already: a copy of the program in a folder of its own, or the build tree, which
// bring their own. Wherever else the program lies (installed, in ~/.local/bin, in /opt) the
// settings are the user's own, in $XDG_CONFIG_HOME (else ~/.config) as qeltprint/qeltprint.ini,
// and the defaults name the home folder, since nothing of the user's is in the program folder.
// Without a settings path beside the program there is none at all; without a home folder,
// beside the program is all there is.
SettingsPlace ChooseSettingsPlace(const std::string& programFolder, const std::string& besideIni,
                                  const SettingsSurroundings& surroundings);

// Makes the missing folders on the way to the file at path, each for the user alone (as
// configuration folders are made). 1 when the file's folder exists afterwards; errno tells why
// not.
int MakeFoldersFor(const std::string& path);
