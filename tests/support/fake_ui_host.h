#pragma once

#include <string>
#include <vector>

#include "platform/frame_wnd.h"
#include "platform/ui.h"
#include "platform/view.h"

// A desktop without windows: frames, views and dialogs log what is asked of them into one
// shared list of steps, and the choosers and the print dialog answer from a script.
class FakeUiHost : public UiHost {
public:
    FakeUiHost();
    ~FakeUiHost() override;

    std::unique_ptr<FrameWindowPeer> CreateFrameWindow(CFrameWnd& frame,
                                                       const CREATESTRUCT& cs) override;
    int RunModalDialog(CDialog& dialog) override;
    void EndModalDialog(CDialog& dialog, int result) override;
    int ChooseFile(int open, const std::string& filter, const std::string& defaultExt,
                   const std::string& initialFolder, const std::string& initialName, unsigned flags,
                   std::string& path) override;
    int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
    void PrinterSetup() override { log.push_back("printer setup"); }
    void ShowFailure(const std::string& text) override { log.push_back("failure " + text); }
    int RunMessageLoop() override;
    void QuitMessageLoop(int) override { log.push_back("quit loop"); }

    std::vector<std::string> log;
    // Script: the file the next chooser returns (none: cancelled), the print dialog's answer,
    // whether frame windows can be made, whether a print job's device opens.
    std::string chosenFile;
    bool chooserAnswers = false;
    bool printDialogAccepts = true;
    bool framesCanBeMade = true;
    bool printDeviceOpens = true;
    int dialogResult = 1;
    std::string lastChooserFilter;
    std::string lastPrintDocName;
};
