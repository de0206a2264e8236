// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The user's state folder for this program: $XDG_STATE_HOME/qeltprint/ when that is an absolute
// path, else ~/.local/state/qeltprint/ (the home folder from $HOME or the password entry).
// Ends in '/'; empty when no home folder is known.
std::string UserStateFolder();

// Writes bytes as a new file at path, readable by the user alone, and never over anything that
// is there already (a file, a link, a pipe): the name is taken only when nothing holds it. 1
// when every byte reached the disk; else 0 with errno set, and no file left of it.
int WriteNewFile(const std::string& path, const std::string& bytes);
