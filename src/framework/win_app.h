// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/cmd_target.h"
#include "framework/window_styles.h"

class CDocument;
class CFrameWnd;
class CSingleDocTemplate;

// What the command line asks for, as the framework's parser reads it.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FileNothing };

    // One argument after the program path; flag when it began with '-' (then without that
    // character). Flags the framework does not know are passed over.
    virtual ~CCommandLineInfo() = default;
    virtual void ParseParam(const std::string& param, int flag, int last);

    int m_nShellCommand = FileNew;
    std::string m_strFileName;
};

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    virtual int InitInstance() { return 0; }
    // The message loop; its exit code.
    virtual int Run();
    virtual int ExitInstance();
    // InitInstance, the loop, ExitInstance: the whole run. The process exit code.
    int RunApplication();

    void AddDocTemplate(CSingleDocTemplate* pTemplate);
    CSingleDocTemplate* GetFirstDocTemplate() const;
    // Reads the process command line into info.
    void ParseCommandLine(CCommandLineInfo& info);
    // Carries it out: a new document, or the named file opened; 1 on success.
    int ProcessShellCommand(CCommandLineInfo& info);
    virtual CDocument* OpenDocumentFile(const std::string& path);
    void CloseAllDocuments();

    // Services this platform has no use for.
    void Enable3dControls() {}
    void SetRegistryKey(const char*) {}
    void LoadStdProfileSettings(int) {}
    void EnableShellOpen() {}
    void RegisterShellFileTypes(int) {}

    // The framework's command handlers.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();

    CFrameWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

protected:
    const CmdTable* GetCommandTable() const override;

private:
    std::vector<std::unique_ptr<CSingleDocTemplate>> m_templates;
    CWinApp* m_previous = nullptr;
};

// The application object that lives now (the latest made), and its main window.
CWinApp* AfxGetApp();
CFrameWnd* AfxGetMainWnd();
