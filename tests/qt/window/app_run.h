// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/qelt_print_app.h"
#include "document/qelt_print_doc.h"
#include "qt/window/qt_frame_window.h"
#include "qt/window/qt_ui_host.h"
#include "support/temp_folder.h"
#include "view/qelt_print_view.h"

// A QELT output file of 251 points: 100 Hz steps from 100 Hz, the level peak dB at point 125
// falling off to either side.
std::string QeltFile(double peak);
// A settings file whose data path, print title and working folder are the given ones.
std::string SettingsFile(const std::string& dataPath, const std::string& title,
                         const std::string& workDir);

// A chooser that answers from a script instead of asking.
class ScriptedHost : public QtUiHost {
public:
    int ChooseFile(int open, const std::string& filter, const std::string& defaultExt,
                   const std::string& initialFolder, const std::string& initialName, unsigned flags,
                   std::string& path) override;
    // The export's chooser: what it was offered, and the type the script chooses (-1: the
    // type offered).
    int ChooseSaveFile(const std::string& filter, const std::vector<std::string>& suffixes,
                       const std::string& initialFolder, const std::string& initialName,
                       unsigned flags, int& filterIndex, std::string& path) override;
    int offeredType = -1;
    std::string offeredName;
    int chosenType = -1;
    std::string chosen;  // empty: the chooser is cancelled
    int chooserRuns = 0;
    bool realChooser = false;  // the back end's own chooser instead of the script
};

// One run of the real application, its program file in a private folder that also holds its
// settings file and QELT output file.
class AppRun {
public:
    AppRun();
    ~AppRun();

    // Starts with the arguments after the quoted program path; InitInstance's result.
    int Start(const std::string& args = "");
    // Lets queued events run (posted closes, repaints).
    static void Pump();

    std::string ProgramPath() const { return folder.File("qeltprint"); }
    std::string SettingsPath() const { return folder.File("qeltprint.ini"); }
    std::string DataPath() const { return folder.File("qelt_data.csv"); }

    QtFrameWindow* Window() const;
    CQeltPrintView* View() const;
    CQeltPrintDoc* Doc() const;
    // Runs the command as a menu item or button would.
    void Command(unsigned id);
    // The enable state the route gives the command now.
    int Enabled(unsigned id) const;
    int Index(const std::string& step) const;

    TempFolder folder;
    ScriptedHost host;
    std::unique_ptr<CQeltPrintApp> app;
    std::vector<std::string> trace;
};
