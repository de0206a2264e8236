// SPDX-License-Identifier: MIT
#include "app/qelt_print_app.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/about_dlg.h"
#include "app/app_resources.h"
#include "app/held_measurement.h"
#include "app/launch_switch.h"
#include "app/main_frame.h"
#include "app/reference_commands.h"
#include "app/resource_ids.h"
#include "document/qelt_print_doc.h"
#include "framework/doc_template.h"
#include "framework/frame_wnd.h"
#include "text/printable_name.h"
#include "view/qelt_print_view.h"

namespace {

// A file named on the command line, opened from the desktop or dropped on the window is read
// as data, as the view's open does after its chooser: the import, then the view's initial
// update recomputes the scale and takes the document's record.
int OpenAsData(CDocument& doc, const std::string& path) {
    static_cast<CQeltPrintDoc&>(doc).ImportDataFile(path);
    // The import's result is dropped, so a file that fails to import still counts as opened here.
    return 1;
}

// The unchecked casts in these handlers rely on the table below being handed out only by
// CQeltPrintApp, so the target has to be that application object.
void OnNew(CCmdTarget& t) {
    static_cast<CWinApp&>(t).OnFileNew();
}
void OnOpen(CCmdTarget& t) {
    static_cast<CWinApp&>(t).OnFileOpen();
}
void OnPrintSetup(CCmdTarget& t) {
    static_cast<CWinApp&>(t).OnFilePrintSetup();
}
void OnChooseRef(CCmdTarget& t) {
    OnChooseReference(static_cast<CWinApp&>(t).m_pMainWnd);
}
void OnClearRef(CCmdTarget& t) {
    OnClearReference(static_cast<CWinApp&>(t).m_pMainWnd);
}
void OnUpdateClearRef(CCmdTarget& t, CCmdUI& ui) {
    OnUpdateClearReference(static_cast<CWinApp&>(t).m_pMainWnd, ui);
}
void OnAbout(CCmdTarget& t) {
    static_cast<CQeltPrintApp&>(t).OnAppAbout();
}

// Only a watching window has a measurement that may wait; the command is off elsewhere.
void OnTakeHeld(CCmdTarget&) {
    // Waiting is asked again here although UpdateTakeHeld already gates the command, so a call
    // with nothing waiting, or with no watch registered, does nothing.
    if (HeldMeasurement* held = GetHeldMeasurement())
        if (held->Waiting())
            held->TakeNow();
}
void UpdateTakeHeld(CCmdTarget&, CCmdUI& ui) {
    const HeldMeasurement* held = GetHeldMeasurement();
    ui.Enable(held && held->Waiting());
}

// An entry pairs a command with its handler and an optional update handler; nullptr leaves the
// command without a state check of its own.
const CmdEntry kAppCommands[] = {
    {ID_APP_ABOUT, OnAbout, nullptr},
    {ID_FILE_NEW, OnNew, nullptr},
    {ID_FILE_OPEN, OnOpen, nullptr},
    {ID_FILE_PRINT_SETUP, OnPrintSetup, nullptr},
    {ID_TAKE_HELD_MEASUREMENT, OnTakeHeld, UpdateTakeHeld},
    {ID_CHOOSE_REFERENCE, OnChooseRef, nullptr},
    {ID_CLEAR_REFERENCE, OnClearRef, OnUpdateClearRef},
};

}  // namespace

CQeltPrintApp::CQeltPrintApp() {
    SetResources(&QeltPrintResources());
}

const CmdTable* CQeltPrintApp::GetCommandTable() const {
    // Static because callers get its address. The base table is linked in as the fallback, and the
    // qualified call keeps this override from calling itself.
    static const CmdTable table = {kAppCommands, std::size(kAppCommands),
                                   CWinApp::GetCommandTable()};
    return &table;
}

// The order matters: the document template has to be registered before the shell command is
// processed, since that step opens the document and creates the main window used afterwards.
// Returning 0 ends the start.
int CQeltPrintApp::InitInstance() {
    Enable3dControls();
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(0);
    AddQeltDocTemplate();

    // The desktop learns of the document type from the installed desktop entry.
    EnableShellOpen();
    RegisterShellFileTypes(1);

    // This subclass keeps the launch switch from being taken for a file name; CMainFrame reads the
    // switch itself.
    CQeltCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return 0;

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->DragAcceptFiles(1);
    return 1;
}

void CQeltPrintApp::AddQeltDocTemplate() {
    CSingleDocTemplate* pDocTemplate =
        new CSingleDocTemplate(IDR_MAINFRAME, &CSingleDocTemplate::Create<CQeltPrintDoc, CDocument>,
                               &CSingleDocTemplate::Create<CMainFrame, CFrameWnd>,
                               &CSingleDocTemplate::Create<CQeltPrintView, CView>);
    // Opening a file through the template now runs OpenAsData, so it is imported as measurement
    // data.
    pDocTemplate->SetOpenFile(OpenAsData);
    AddDocTemplate(pDocTemplate);
}

void CQeltPrintApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}

void CQeltPrintApp::SaveWithoutDesktop() {
    CSingleDocTemplate* t = GetFirstDocTemplate();
    // A missing template and a missing or different document all end as nullptr and leave at the
    // one check below.
    auto* doc = t ? dynamic_cast<CQeltPrintDoc*>(t->GetDocument()) : nullptr;
    if (!doc)
        return;
    // Comes before the settings check, so comments are handled even when no settings are to be
    // written.
    doc->KeepUnsavedComments();
    if (!doc->m_saveSettingsOnClose || doc->GetIniPath().empty())
        return;
    doc->SaveSettings();
    // Cleared even if the write failed, so a second call stops at the check above instead of
    // saving and reporting again.
    doc->m_saveSettingsOnClose = 0;
    const std::string where = PrintableName(doc->GetIniPath());
    if (const int error = doc->GetSettingsSaveError())
        std::fprintf(stderr, "qeltprint: the settings could not be written to %s (%s)\n",
                     where.c_str(), std::strerror(error));
    else
        std::fprintf(stderr, "qeltprint: the settings were written to %s\n", where.c_str());
}
