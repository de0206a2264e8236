// SPDX-License-Identifier: MIT
#include <errno.h>

#include <cstdio>
#include <cstring>

#include "document/qelt_print_doc.h"
#include "document/text_file.h"
#include "framework/cmd_target.h"
#include "framework/frame_wnd.h"
#include "framework/ui.h"
#include "framework/win_app.h"
#include "os/clock.h"
#include "os/settings_place.h"
#include "os/user_state.h"
#include "text/printable_name.h"

namespace {

const char kUnsavedText[] = "注釈が保存されていません。保存しますか？";
const char kUnsavedCaption[] = "QeltPrint";
// Names taken already by earlier recoveries of the same second get a number.
const int kNameTries = 100;

}  // namespace

// The question says where はい writes: the save command saves a data file under its own name,
// and asks for a name for new data.
std::string CQeltPrintDoc::UnsavedQuestion() const {
    if (m_current.hasFileName == 1)
        return std::string(kUnsavedText) + "\n「はい」で次のファイルに保存します:\n" +
               m_current.fileName;
    return std::string(kUnsavedText) + "\n「はい」で保存先を選びます。";
}

void CQeltPrintDoc::SetSavedComments() {
    m_savedComments[0] = m_typedComments[0] = m_current.comment1;
    m_savedComments[1] = m_typedComments[1] = m_current.comment2;
    m_savedComments[2] = m_typedComments[2] = m_current.comment3;
}

void CQeltPrintDoc::NoteTypedComments(const DisplayRecord& record) {
    m_typedComments[0] = record.comment1;
    m_typedComments[1] = record.comment2;
    m_typedComments[2] = record.comment3;
}

// Without valid data nothing can be saved, and the comments went with the data already.
int CQeltPrintDoc::CommentsUnsaved() const {
    if (!m_dataValid)
        return 0;
    for (int i = 0; i < 3; ++i)
        if (m_typedComments[i] != m_savedComments[i])
            return 1;
    return 0;
}

int CQeltPrintDoc::SaveModified() {
    if (!CommentsUnsaved())
        return 1;
    UiHost* host = GetUiHost();
    if (!host || !host->CanAsk()) {
        KeepUnsavedComments();
        return 1;
    }
    switch (
        host->MessageBox(UnsavedQuestion(), kUnsavedCaption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            // The save command itself, with its chooser, its guard and its failure message;
            // the framework's save command is the one the view carries out as its own. A
            // cancelled, refused or failed save leaves the comments unsaved, and so stops.
            if (CFrameWnd* main = AfxGetMainWnd())
                main->OnCmdMsg(ID_FILE_SAVE, CCmdTarget::kCommand, nullptr);
            return !CommentsUnsaved();
        case IDNO:
            return 1;
        default:
            return 0;
    }
}

int CQeltPrintDoc::WriteRecoveryFile(std::string& path, std::string* tried) {
    // The normal data file: the lines as read, the date line and the comments as typed.
    std::string bytes;
    const auto add = [&bytes](const std::string& line) {
        bytes.append(line, 0, CTextFile::StoredLength(line));
        bytes += "\r\n";
    };
    for (int i = 0; i < kPointCount; ++i) add(m_lines[i]);
    add(m_dateText);
    for (const std::string& comment : m_typedComments) add(comment);

    const LocalTime t = GetLocalTime();
    char stem[64];
    std::snprintf(stem, sizeof stem, "%04d-%02d-%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    // The first place that takes the file; each refusal is kept, to be said if none does.
    std::string firstFolder;
    int firstError = ENOENT;
    std::string refusals;
    for (const RecoveryPlace& place : RecoveryPlaces()) {
        int error = 0;
        if (place.makeFolder && !MakeFoldersFor(place.folder + "x")) {
            error = errno;
        } else {
            for (int n = 1; n <= kNameTries; ++n) {
                path = place.folder + place.prefix + stem +
                       (n > 1 ? "-" + std::to_string(n) : std::string()) + ".csv";
                if (WriteNewFile(path, bytes))
                    return 1;
                error = errno;
                if (error != EEXIST)
                    break;
            }
        }
        if (firstFolder.empty()) {
            firstFolder = place.folder;
            firstError = error;
        }
        refusals += (refusals.empty() ? "" : ", ") + PrintableName(place.folder) + " (" +
                    std::strerror(error) + ")";
    }
    if (tried)
        *tried = refusals.empty() ? std::string("no state or home folder is known") : refusals;
    path = firstFolder;
    errno = firstError;
    return 0;
}

int CQeltPrintDoc::KeepUnsavedComments() {
    if (!CommentsUnsaved())
        return 1;
    std::string path;
    std::string tried;
    if (WriteRecoveryFile(path, &tried)) {
        std::fprintf(stderr,
                     "qeltprint: the unsaved comments were written with their measurement to %s\n",
                     PrintableName(path).c_str());
        // Kept now: a later close has nothing more to write.
        for (int i = 0; i < 3; ++i) m_savedComments[i] = m_typedComments[i];
        return 1;
    }
    std::fprintf(stderr,
                 "qeltprint: the unsaved comments are lost: no recovery file could be "
                 "written in %s\n",
                 tried.c_str());
    return 0;
}
