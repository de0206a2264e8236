// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>
#include <string>

// What the user does with the recovery files a run left: open the newest as data, look at them
// in their folder (which takes them all out of the offer), or keep them offered for later.
enum class RecoveryChoice { kOpenNewest, kShowFolder, kLater };

// The offer's own box: its text, and the three buttons with their letters.
RecoveryChoice AskAboutRecovery(const QString& text);
// Opens the folder in the desktop's file manager.
void ShowFolderOnDesktop(const std::string& folder);

// At a window's start, when recovery files are there (os/user_state.h), offers them, as editors
// offer their recovered documents: a file opened or looked at is set aside and not offered
// again; one kept for later is offered at the next start. ask and showFolder are the box and
// the file manager, or a test's stand-ins.
void OfferRecoveryFiles(
    const std::function<RecoveryChoice(const QString&)>& ask = AskAboutRecovery,
    const std::function<void(const std::string&)>& showFolder = ShowFolderOnDesktop);
