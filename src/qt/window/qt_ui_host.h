// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <map>
#include <vector>

#include "framework/ui.h"

class QDialog;
class QFileDialog;
class QWidget;

// The desktop services done with Qt Widgets. Tests derive from it to script the choosers.
class QtUiHost : public UiHost {
public:
    QtUiHost();
    ~QtUiHost() override;

    std::unique_ptr<FrameWindowPeer> CreateFrameWindow(CFrameWnd& frame,
                                                       const CREATESTRUCT& cs) override;
    int RunModalDialog(CDialog& dialog) override;
    void EndModalDialog(CDialog& dialog, int result) override;
    int ChooseColor(COLORREF initial, COLORREF& chosen) override;
    int ChooseFile(int open, const std::string& filter, const std::string& defaultExt,
                   const std::string& initialFolder, const std::string& initialName, unsigned flags,
                   std::string& path) override;
    // The chooser's name follows the type chosen: its suffix becomes the type's.
    int ChooseSaveFile(const std::string& filter, const std::vector<std::string>& suffixes,
                       const std::string& initialFolder, const std::string& initialName,
                       unsigned flags, int& filterIndex, std::string& path) override;
    int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
    int CanAsk() override;
    void PrinterSetup() override;
    void ShowFailure(const std::string& text) override;
    int RunMessageLoop() override;
    void QuitMessageLoop(int code) override;

    // The dialog of a modal run in progress, nullptr when there is none.
    QDialog* OpenDialog(const CDialog& dialog) const;

protected:
    // The window modal runs are owned by: the main window when there is one.
    QWidget* Owner() const;

private:
    std::map<const CDialog*, QDialog*> m_open;
    std::vector<QDialog*> m_stack;  // the modal runs in progress, innermost last
};

// "Description|pattern|...||" as Qt file-dialog filters ("Description (pattern)").
QStringList FileDialogFilters(const std::string& filter);
// Sets up a chooser as ChooseFile runs it: filters, default suffix, mode, prompts, title.
void ConfigureChooser(QFileDialog& chooser, int open, const std::string& filter,
                      const std::string& defaultExt, unsigned flags);
