// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/frame_wnd.h"
#include "framework/ui.h"
#include "framework/view.h"

// The controls of a dialog in a fake modal run: what each edit holds and takes, where the
// focus is, and which edits the dialog read, in order.
class FakeDialogControls : public DialogControls {
public:
    explicit FakeDialogControls(const DialogTemplate& t);
    std::string GetText(unsigned id) override;
    void SetText(unsigned id, const std::string& text) override { texts[id] = text; }
    void SetLimit(unsigned id, int width) override { limits[id] = width; }
    void SetFocus(unsigned id) override { focus = id; }

    std::map<unsigned, std::string> texts;  // every edit of the template, empty at first
    std::map<unsigned, int> limits;         // typing limits set, by edit
    std::vector<unsigned> reads;
    unsigned focus = 0;  // the first tab stop when the dialog opens
};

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
    int ChooseColor(COLORREF initial, COLORREF& chosen) override;
    int ChooseFile(int open, const std::string& filter, const std::string& defaultExt,
                   const std::string& initialFolder, const std::string& initialName, unsigned flags,
                   std::string& path) override;
    int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
    int CanAsk() override { return canAsk; }
    void PrinterSetup() override { log.push_back("printer setup"); }
    void ShowFailure(const std::string& text) override { log.push_back("failure " + text); }
    int RunMessageLoop() override;
    void QuitMessageLoop(int) override { log.push_back("quit loop"); }

    // Presses a button of the dialog that runs: OK and Cancel as the framework's, others
    // through the dialog's command table. 1 when the dialog ended.
    int Press(unsigned id);
    // The text of an edit in the dialog that runs, or last ran.
    std::string& Edit(unsigned id) { return dialogControls->texts[id]; }

    std::vector<std::string> log;
    // A modal run attaches fresh controls, fills them (OnInitDialog), then calls onModal, which
    // may read and edit the controls and press buttons. The run's result is the one the dialog
    // ended with, if it ended, else what onModal returns; with no onModal, dialogResult.
    std::function<int(CDialog&)> onModal;
    std::unique_ptr<FakeDialogControls> dialogControls;
    // Script: the file the next chooser returns (none: cancelled), the print dialog's answer,
    // whether frame windows can be made, whether a print job's device opens.
    std::string chosenFile;
    bool chooserAnswers = false;
    bool printDialogAccepts = true;
    bool framesCanBeMade = true;
    bool printDeviceOpens = true;
    int dialogResult = 1;
    std::string lastChooserFilter;
    std::string lastChooserExt;
    std::string lastChooserFolder;
    std::string lastChooserName;
    unsigned lastChooserFlags = 0;
    // The colour chooser: whether it ends with OK, the colour it returns, the colour it was
    // seeded with.
    bool colorAnswers = false;
    COLORREF chosenColor = 0;
    COLORREF lastColorSeed = 0;
    std::string lastPrintDocName;

    // Every chooser shown and every message box, with what they were given; messageAnswer is
    // the button each box returns.
    struct ChooserRun {
        int open;
        std::string filter, defaultExt, initialFolder, initialName;
        unsigned flags;
    };
    struct MessageRun {
        std::string text, caption;
        unsigned type;
    };
    std::vector<ChooserRun> choosers;
    std::vector<MessageRun> messages;
    int messageAnswer = 1;
    // 0: the system ends the run and nobody may answer a question.
    int canAsk = 1;

private:
    CDialog* m_running = nullptr;
    bool m_ended = false;
    int m_endResult = 0;
};
