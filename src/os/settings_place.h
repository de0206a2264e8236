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
    std::string home;           // the user's home folder, ending in '/'; empty when unknown
    std::string configHome;     // $XDG_CONFIG_HOME when set to an absolute path, else empty
    std::string installedRoot;  // a program below this folder is an installed one
    std::function<bool(const std::string& path)> isFile;
    std::function<bool(const std::string& folder)> canWrite;
};

// The process's surroundings: $HOME (or the password entry's home), $XDG_CONFIG_HOME, the
// installed root "/usr/" (or the one a test set), the file system itself.
SettingsSurroundings ProcessSettingsSurroundings();
// Test seam: programs below root count as installed ones; an empty root brings "/usr/" back.
void SetInstalledRoot(const std::string& root);

// The settings file beside the program (besideIni, in programFolder) stays the place when a
// file is there already, or when the user may write the program folder and it lies outside the
// installed root: a build tree or a copy in a folder of its own. An installed program keeps
// them in the user's configuration folder instead ($XDG_CONFIG_HOME, else ~/.config, then
// qeltprint/qeltprint.ini), and its defaults name the home folder, since nothing of the user's
// can be in the program folder. Without a settings path beside the program there is none at all.
SettingsPlace ChooseSettingsPlace(const std::string& programFolder, const std::string& besideIni,
                                  const SettingsSurroundings& surroundings);

// Makes the missing folders on the way to the file at path, each for the user alone (as
// configuration folders are made). 1 when the file's folder exists afterwards; errno tells why
// not.
int MakeFoldersFor(const std::string& path);
