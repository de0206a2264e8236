// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The user's state folder for this program: $XDG_STATE_HOME/qeltprint/ when that is an absolute
// path, else ~/.local/state/qeltprint/ (the home folder from $HOME or the password entry).
// Ends in '/'; empty when no home folder is known.
std::string UserStateFolder();

// Writes bytes as a new file at path, readable by the user alone, and never over anything that
// is there already (a file, a link, a pipe): the name is taken only when nothing holds it. 1
// when every byte reached the disk; else 0 with errno set, and no file left of it.
int WriteNewFile(const std::string& path, const std::string& bytes);

// A place for recovery files: a folder (ending in '/', made when needed) and the names' start.
struct RecoveryPlace {
    std::string folder;
    std::string prefix;
    bool makeFolder = false;  // the folder is the program's own and made, private, when missing
};

// Where recovery files go, in order: the state folder; where that cannot be written, the home
// folder (which outlives the session, as the state folder does); then the user's runtime folder
// when it is the user's own and private.
std::vector<RecoveryPlace> RecoveryPlaces();

// The recovery files there are to offer, newest first: regular files of the user's (no link)
// named prefix, something, ".csv" in each place.
std::vector<std::string> RecoveryFilesToOffer();

// Takes a recovery file out of the offer, keeping it: renamed in its folder from
// "...recovery-" to "...recovered-", never over a file. Its new path, or the old one when it
// could not be renamed (it is offered again then).
std::string SetRecoveryFileAside(const std::string& path);
