// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/types.h"

struct AcceleratorResource;
struct CREATESTRUCT;
struct IconResource;
struct MenuResource;
class CDialog;
class CFrameWnd;
class CToolBar;
class CView;
class ViewHost;

// Chooser flags: only an existing file can be chosen, ask before an existing file is replaced,
// no read-only check box, ask before a name that does not exist yet is taken in open mode.
enum : unsigned {
    OFN_OVERWRITEPROMPT = 0x0002,
    OFN_HIDEREADONLY = 0x0004,
    OFN_FILEMUSTEXIST = 0x1000,
    OFN_CREATEPROMPT = 0x2000,
};

// Message box buttons and icons, and the answers beside IDOK and IDCANCEL.
enum : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNOCANCEL = 0x0003,
    MB_ICONQUESTION = 0x0020,
    MB_ICONWARNING = 0x0030,
};
enum { IDYES = 6, IDNO = 7 };

// What a frame asks of its real window. The back end makes one per frame.
class FrameWindowPeer {
public:
    virtual ~FrameWindowPeer() = default;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetIcon(const IconResource* icon) = 0;
    // Shows the menu bar of menu; nullptr removes the bar. Shortcuts stay in force either way.
    virtual void SetMenuBar(const MenuResource* menu) = 0;
    virtual void SetAccelerators(const AcceleratorResource* keys) = 0;
    // Makes the window that shows view, as the frame's client; its host, nullptr on failure.
    virtual ViewHost* CreateViewWindow(CView& view) = 0;
    // Builds the bar's buttons from its loaded resource; 1 on success.
    virtual int CreateToolBar(CToolBar& bar) = 0;
    virtual void ShowToolBar(int show) = 0;
    // Frame geometry in screen coordinates, decorations included.
    virtual void MoveWindow(int x, int y, int cx, int cy, int repaint) = 0;
    virtual void ShowWindow(int cmdShow) = 0;
    virtual void UpdateWindow() = 0;
    virtual void DragAcceptFiles(int accept) = 0;
    // Queues a close request; it runs after the current command has returned.
    virtual void PostClose() = 0;
    virtual void Hide() = 0;
};

// The services of the desktop: windows, modal dialogs, choosers, printer setup, the loop.
class UiHost {
public:
    virtual ~UiHost() = default;
    // nullptr when the window cannot be made.
    virtual std::unique_ptr<FrameWindowPeer> CreateFrameWindow(CFrameWnd& frame,
                                                               const CREATESTRUCT& cs) = 0;
    // Runs dialog modally until it ends; its result, or -1 when it could not be shown.
    virtual int RunModalDialog(CDialog& dialog) = 0;
    // Ends the modal run of dialog with result.
    virtual void EndModalDialog(CDialog& dialog, int result) = 0;
    // A file chooser; filter in the "Description|pattern|...||" form. 1 with path when chosen.
    virtual int ChooseFile(int open, const std::string& filter, const std::string& defaultExt,
                           const std::string& initialFolder, const std::string& initialName,
                           unsigned flags, std::string& path) = 0;
    // A save chooser with a type for each filter of filter: it opens on the type filterIndex
    // (from 0) and its name on that type's suffix (suffixes[i], ".pdf"), and hands back the
    // type chosen in filterIndex. 1 with path when chosen.
    virtual int ChooseSaveFile(const std::string& filter, const std::vector<std::string>& suffixes,
                               const std::string& initialFolder, const std::string& initialName,
                               unsigned flags, int& filterIndex, std::string& path) {
        const std::string ext =
            filterIndex >= 0 && static_cast<std::size_t>(filterIndex) < suffixes.size()
                ? suffixes[static_cast<std::size_t>(filterIndex)]
                : std::string();
        return ChooseFile(0, filter, ext, initialFolder, initialName, flags, path);
    }
    // A colour chooser, modal over the dialog that runs, seeded with initial. 1 with chosen
    // when the user ends it with OK.
    virtual int ChooseColor(COLORREF initial, COLORREF& chosen) = 0;
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned type) = 0;
    // 0 while nobody may be there to answer a question (the system ends the run): what would
    // be asked must then be decided without one.
    virtual int CanAsk() { return 1; }
    // The printer setup dialog; what it chooses serves every later print of the run.
    virtual void PrinterSetup() = 0;
    // A failure message of the framework's own.
    virtual void ShowFailure(const std::string& text) = 0;
    virtual int RunMessageLoop() = 0;
    virtual void QuitMessageLoop(int code) = 0;
};

void SetUiHost(UiHost* host);
UiHost* GetUiHost();

// A hook that sees the framework's steps by name ("document", "frame", "new document",
// "initial update", "show", "print page", ...), so that their order can be checked.
void SetFrameworkTrace(std::function<void(const char*)> sink);
void FrameworkTrace(const char* step);
