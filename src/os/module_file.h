// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// A module file is code the program runs as its own, with the rights of whoever started it, so
// it is loaded only when nobody but the user or root can have put it there or changed it, and
// only when the loader can map all of it.

// Judges the module file at path for the program whose own folder is programFolder (ending in
// '/', with no link in it). 1 with the module's real path (its links followed) in real when it
// may be loaded; else 0 with why not in reason, a phrase without the path. It may be loaded
// when:
// - it is a regular file that belongs to the user or to root and that no other user may write;
// - so is every folder from the file's own up to the first that holds the program's folder
//   (a sticky folder, where nobody else may rename or remove what is not theirs, counts as
//   nobody else's);
// - it is a whole shared object for this machine: an ELF file of the program's own class, byte
//   order and machine, whose program headers and segments all lie inside the file (the loader
//   maps them, and a page beyond the end of the file is a SIGBUS when it is touched).
int CheckModuleFile(const std::string& path, const std::string& programFolder, std::string& real,
                    std::string& reason);
