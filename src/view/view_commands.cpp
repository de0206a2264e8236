// SPDX-License-Identifier: MIT
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/annotation_dlg.h"
#include "dialogs/display_settings_dlg.h"
#include "document/command_ids.h"
#include "framework/frame_wnd.h"
#include "framework/ui.h"
#include "framework/win_app.h"
#include "os/cmdline.h"
#include "os/file.h"
#include "os/file_identity.h"
#include "os/program_files.h"
#include "view/qelt_print_view.h"

namespace {

const char kDataFileFilter[] = "QELT File(*.csv)|*.csv|All File(*.*)|*.*||";
const char kDataFileExt[] = "csv";
const unsigned kOpenFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
const unsigned kSaveAsFlags = OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;

const char kSameAsQeltText[] = "QELT の出力ファイルと同じ名称が指定されています";
const char kSameAsQeltCaption[] = "警告！！（ファイル名称）";
const char kSameAsSettingsText[] = "設定ファイルと同じファイルが指定されています";
const char kSameAsProgramText[] = "プログラムのファイルと同じファイルが指定されています";
const char kSaveFailedText[] = "保存できませんでした: ";
const char kSaveFailedCaption[] = "警告！！（ファイル保存）";
const char kSavedInUtf8Text[] =
    "注釈をシフト JIS では正しく保存できないため、UTF-8 で保存しました"
    "（Windows 版のプログラムでは文字化けします）: ";

CQeltPrintView& View(CCmdTarget& t) {
    return static_cast<CQeltPrintView&>(t);
}

void NeedsData(CCmdTarget& t, CCmdUI& ui) {
    View(t).OnUpdateNeedsData(&ui);
}

const CmdEntry kViewCommands[] = {
    {ID_QUIT, [](CCmdTarget& t) { View(t).OnQuit(); }, nullptr},
    {ID_DISPLAY_SETTINGS_BUTTON, [](CCmdTarget& t) { View(t).OnDisplaySettings(); }, nullptr},
    {ID_DISPLAY_SETTINGS, [](CCmdTarget& t) { View(t).OnDisplaySettings(); }, nullptr},
    {ID_OPEN_DATA_FILE, [](CCmdTarget& t) { View(t).OnOpenDataFile(); }, nullptr},
    {ID_SAVE_DATA_FILE, [](CCmdTarget& t) { View(t).OnSaveDataFile(); }, NeedsData},
    // The framework's save, as the document asks for it before its data go, is this one.
    {ID_FILE_SAVE, [](CCmdTarget& t) { View(t).OnSaveDataFile(); }, NeedsData},
    {ID_SAVE_DATA_FILE_AS, [](CCmdTarget& t) { View(t).OnSaveDataFileAs(); }, NeedsData},
    {ID_ANNOTATION, [](CCmdTarget& t) { View(t).OnAnnotation(); }, NeedsData},
    {ID_FILE_EXPORT, [](CCmdTarget& t) { View(t).OnExport(); }, NeedsData},
};

}  // namespace

const CmdTable* CQeltPrintView::GetCommandTable() const {
    static const CmdTable table = {kViewCommands, std::size(kViewCommands),
                                   CView::GetCommandTable()};
    return &table;
}

void CQeltPrintView::TakeDocumentData() {
    m_scaleBottom = static_cast<double>(GetDocument()->ComputeScaleTop()) - 100.0;
    GetDocument()->CopyCurrentRecord(m_record);
    GetDocument()->NoteTypedComments(m_record);
}

// Queued, so the command returns before the window's close runs.
void CQeltPrintView::OnQuit() {
    if (CFrameWnd* main = AfxGetMainWnd())
        main->PostClose();
}

// The settings belong to the document as soon as they are confirmed: they reach the settings
// file at the end of the run, and an import keeps them.
// The data path shown is the file that Ctrl+N reads and a watch follows, a watched FILE too.
void CQeltPrintView::OnDisplaySettings() {
    CDisplaySettingsDlg dlg(AfxGetMainWnd());
    const std::string shown = GetDocument()->NewDataPath();
    DisplayRecord edited = m_record;
    edited.dataPath = shown;
    dlg.LoadFromRecord(edited);
    if (dlg.DoModal() != IDOK)
        return;
    dlg.StoreToRecord(edited);
    m_record = edited;
    GetDocument()->TakeSettings(m_record, shown);
    m_record.dataPath = GetDocument()->Current().dataPath;
    Invalidate(1);
}

// Title and comments stay with the view until the next settings OK or save; the document
// only learns that comments were typed, so that they are not dropped unasked.
void CQeltPrintView::OnAnnotation() {
    CAnnotationDlg dlg(AfxGetMainWnd());
    dlg.m_title = m_record.title;
    dlg.m_comment1 = m_record.comment1;
    dlg.m_comment2 = m_record.comment2;
    dlg.m_comment3 = m_record.comment3;
    if (dlg.DoModal() == IDOK) {
        m_record.title = dlg.m_title;
        m_record.comment1 = dlg.m_comment1;
        m_record.comment2 = dlg.m_comment2;
        m_record.comment3 = dlg.m_comment3;
        GetDocument()->NoteTypedComments(m_record);
    }
    Invalidate(1);
}

// A failed import needs no message: the view shows its no-data notice instead of the graph.
// Unsaved comments are asked about once the file is chosen.
void CQeltPrintView::OnOpenDataFile() {
    UiHost* host = GetUiHost();
    std::string path;
    if (!host || !host->ChooseFile(1, kDataFileFilter, kDataFileExt, m_record.workDir,
                                   std::string(), kOpenFlags, path))
        return;
    if (!GetDocument()->SaveModified())
        return;
    GetDocument()->ImportDataFile(path);
    TakeDocumentData();
    Invalidate(1);
}

void CQeltPrintView::OnSaveDataFile() {
    if (m_record.hasFileName != 1) {
        OnSaveDataFileAs();
        return;
    }
    // The file opened may be the unit's output file, or any file the program reads.
    if (RefuseOwnFile(m_record.fileName))
        return;
    GetDocument()->TakeRecord(m_record);
    const int saved = GetDocument()->SaveDataFile(m_record.fileName);
    Invalidate(1);
    if (!saved)
        ReportFailedSave(m_record.fileName, GetDocument()->GetSaveError());
    else if (GetDocument()->SavedInUtf8Instead())
        ReportSavedInUtf8(m_record.fileName);
}

void CQeltPrintView::OnSaveDataFileAs() {
    UiHost* host = GetUiHost();
    std::string path;
    if (!host || !host->ChooseFile(0, kDataFileFilter, kDataFileExt, m_record.workDir,
                                   m_record.fileName, kSaveAsFlags, path))
        return;
    if (RefuseOwnFile(path))
        return;
    GetDocument()->TakeRecord(m_record);
    const int saved = GetDocument()->SaveDataFile(path);
    // The record names the new file either way, so the next save tries it again.
    GetDocument()->CopyCurrentRecord(m_record);
    Invalidate(1);
    if (!saved)
        ReportFailedSave(path, GetDocument()->GetSaveError());
    else if (GetDocument()->SavedInUtf8Instead())
        ReportSavedInUtf8(path);
}

// Files are compared as the files a write would reach, whatever the spelling of their paths
// or the links on the way: a saved measurement in the unit's output file would be lost at its
// next measurement, one in the settings file at the end of the run, and one in the program's
// own files would keep it from starting.
int CQeltPrintView::RefuseOwnFile(const std::string& path) {
    const std::vector<std::string> args = SplitCommandLine(GetProcessCommandLine());
    const std::string program = args.empty() ? std::string() : args[0];
    const struct {
        std::string file;
        const char* text;
        unsigned type;
    } guarded[] = {
        {m_record.dataPath, kSameAsQeltText, MB_OKCANCEL | MB_ICONWARNING},
        {GetDocument()->GetIniPath(), kSameAsSettingsText, MB_OK | MB_ICONWARNING},
        {program, kSameAsProgramText, MB_OK | MB_ICONWARNING},
        {WindowModulePathOf(program), kSameAsProgramText, MB_OK | MB_ICONWARNING},
    };
    for (const auto& g : guarded) {
        if (!IsSameFile(path, g.file))
            continue;
        // Whichever button is pressed, nothing is saved.
        if (UiHost* host = GetUiHost())
            host->MessageBox(g.text, kSameAsQeltCaption, g.type);
        return 1;
    }
    return 0;
}

// A user who closes the program believing the measurement filed would lose it.
void CQeltPrintView::ReportFailedSave(const std::string& path, int error) {
    if (UiHost* host = GetUiHost())
        host->MessageBox(kSaveFailedText + path + " (" + FileErrorText(error) + ")",
                         kSaveFailedCaption, MB_OK | MB_ICONWARNING);
}

// One who takes a file of the Windows program back to it would find its comments unreadable
// there.
void CQeltPrintView::ReportSavedInUtf8(const std::string& path) {
    if (UiHost* host = GetUiHost())
        host->MessageBox(kSavedInUtf8Text + path, kSaveFailedCaption, MB_OK | MB_ICONWARNING);
}

void CQeltPrintView::OnUpdateNeedsData(CCmdUI* pCmdUI) {
    if (!GetDocument()->IsDataValid())
        pCmdUI->Enable(0);
}
