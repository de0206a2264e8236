// SPDX-License-Identifier: MIT
#include "app/reference_commands.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "app/reference_run.h"
#include "dialogs/tolerance_dlg.h"
#include "document/qelt_print_doc.h"
#include "framework/frame_wnd.h"
#include "framework/ui.h"
#include "os/file.h"
#include "text/edit_text.h"
#include "text/printable_name.h"
#include "text/text.h"
#include "view/qelt_print_view.h"

namespace {

// Keeps one reference trace from one run to the next and carries out the commands that choose or
// clear it. Choosing loads the file through LoadReference, then hands the trace to the run, the
// open document and the kept file, in that order; clearing sends null along the same path.
// TakeKeptRunReference goes the other way: it reads the kept file and imports the trace afresh,
// since only its path and band are stored. Writer and reader both get the file's name from
// KeptReferencePath, so they cannot disagree on it.
const char kDataFileFilter[] = "QELT File(*.csv)|*.csv|All File(*.*)|*.*||";
const char kDataFileExt[] = ".csv";
const char kCaption[] = "QeltPrint";
const char kNotReference[] = "基準にできません: ";
const char kNotKept[] = "基準を次回のために保存できませんでした: ";

CQeltPrintView* ViewOf(CFrameWnd* frame) {
    return frame ? dynamic_cast<CQeltPrintView*>(frame->GetActiveView()) : nullptr;
}

void Say(const std::string& text) {
    if (UiHost* host = GetUiHost())
        host->MessageBox(text, kCaption, MB_OK | MB_ICONWARNING);
}

}  // namespace

std::string KeptReferencePath(const std::string& iniPath) {
    if (iniPath.empty())
        return std::string();
    const std::string::size_type dot = iniPath.rfind('.');
    const std::string::size_type slash = iniPath.rfind('/');
    // A dot counts as an extension only after the last slash: "/a/qeltprint.ini" gives
    // "/a/qeltprint.reference", but "/a.d/settings" has its dot in the folder and gives
    // "/a.d/settings.reference".
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? iniPath.substr(0, dot) : iniPath) + ".reference";
}

int KeepReference(const std::string& iniPath, const ReferenceTrace* ref, int& error) {
    error = 0;
    const std::string path = KeptReferencePath(iniPath);
    if (path.empty())
        return 1;
    if (!ref) {
        // A file that is already gone counts as removed, so clearing twice succeeds.
        if (::unlink(path.c_str()) == 0 || errno == ENOENT)
            return 1;
        error = errno;
        return 0;
    }
    // A name that no line can hold would come back as another.
    if (!IsOneLine(ref->path)) {
        error = EINVAL;
        return 0;
    }
    // The settings folder may not be there before the settings' first save.
    const std::string folder = FolderOfPath(path);
    // The result is ignored on purpose: the folder usually exists, and if it could not be made,
    // Create fails below and reports that. Only the last level is made.
    if (!folder.empty())
        ::mkdir(folder.c_str(), 0777);
    const std::string bytes = ref->path + "\n" + ToleranceValue(ref->tolerance) + "\n";
    AtomicFileWriter writer;
    if (writer.Create(path) && writer.Write(bytes.data(), bytes.size()) && writer.Commit())
        return 1;
    writer.Abort();
    // EIO stands in when the writer has no error number, so a failure never comes back with error
    // 0.
    error = writer.GetError() ? writer.GetError() : EIO;
    return 0;
}

int TakeKeptReference(const std::string& iniPath, std::shared_ptr<const ReferenceTrace>& out,
                      std::string& why) {
    why.clear();
    const std::string path = KeptReferencePath(iniPath);
    FileImage image;
    if (path.empty() || !ReadFileHead(path, 8192, image)) {
        // A missing file just means that no reference was kept, so why stays empty and the caller
        // prints nothing.
        if (!path.empty() && errno != ENOENT)
            why = PrintableName(path) + ": " + FileErrorText(errno);
        return 0;
    }
    const std::string text(image.Data(), image.Size());
    const std::string::size_type end = text.find('\n');
    // Both line ends are required, so a file cut short is refused. In "ref.csv\n2.0,4.0\n" they
    // are at 7 and 15, and the band is the 7 characters from 8.
    const std::string::size_type end2 =
        end == std::string::npos ? std::string::npos : text.find('\n', end + 1);
    Tolerance band;
    if (end == std::string::npos || end2 == std::string::npos ||
        !ReadTolerance(text.substr(end + 1, end2 - end - 1), band)) {
        why = PrintableName(path) + ": not a kept reference";
        return 0;
    }
    return LoadReference(text.substr(0, end), band, out, why);
}

void TakeKeptRunReference() {
    std::string iniPath;
    {
        CQeltPrintDoc probe;
        probe.m_saveSettingsOnClose = 0;
        iniPath = probe.GetIniPath();
    }
    std::shared_ptr<const ReferenceTrace> ref;
    std::string why;
    if (TakeKeptReference(iniPath, ref, why))
        SetRunReference(ref);
    else if (!why.empty())
        std::fprintf(stderr, "qeltprint: the kept reference is not used: %s\n", why.c_str());
}

void OnChooseReference(CFrameWnd* frame) {
    CQeltPrintView* view = ViewOf(frame);
    UiHost* host = GetUiHost();
    if (!view || !host)
        return;
    CQeltPrintDoc* doc = view->GetDocument();
    const ReferenceTrace* now = doc->GetReference();
    std::string path;
    if (!host->ChooseFile(1, kDataFileFilter, kDataFileExt,
                          now ? FolderOfPath(now->path) : view->Record().workDir, std::string(),
                          OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, path))
        return;
    CToleranceDlg dlg(frame);
    if (now)
        dlg.m_tolerance = now->tolerance;
    if (dlg.DoModal() != IDOK)
        return;
    std::shared_ptr<const ReferenceTrace> ref;
    std::string why;
    // Loading comes before any change, so a file that does not import leaves the present reference
    // in force.
    if (!LoadReference(path, dlg.m_tolerance, ref, why)) {
        Say(kNotReference + why);
        return;
    }
    // Every document made later in the run compares with it too.
    SetRunReference(ref);
    doc->SetReference(ref);
    view->Invalidate(1);
    int error = 0;
    // By now the comparison already holds for this run, so a failed save is reported and nothing
    // is undone.
    if (!KeepReference(doc->GetIniPath(), ref.get(), error))
        Say(kNotKept + PrintableName(KeptReferencePath(doc->GetIniPath())) + " (" +
            FileErrorText(error) + ")");
}

void OnClearReference(CFrameWnd* frame) {
    CQeltPrintView* view = ViewOf(frame);
    if (!view)
        return;
    CQeltPrintDoc* doc = view->GetDocument();
    // The run's reference goes too, or documents made later would still be compared with it.
    SetRunReference(nullptr);
    doc->SetReference(nullptr);
    view->Invalidate(1);
    int error = 0;
    if (!KeepReference(doc->GetIniPath(), nullptr, error))
        Say(kNotKept + PrintableName(KeptReferencePath(doc->GetIniPath())) + " (" +
            FileErrorText(error) + ")");
}

void OnUpdateClearReference(CFrameWnd* frame, CCmdUI& ui) {
    CQeltPrintView* view = ViewOf(frame);
    ui.Enable(view && view->GetDocument() && view->GetDocument()->GetReference());
}
