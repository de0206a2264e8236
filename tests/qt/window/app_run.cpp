// SPDX-License-Identifier: MIT
#include "qt/window/app_run.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/frame_wnd.h"
#include "os/cmdline.h"
#include "support/qt_test_application.h"

namespace {

::testing::Environment* const g_qt = ::testing::AddGlobalTestEnvironment(new QtTestApplication);

}  // namespace

// Builds 251 CRLF-ended rows whose first column runs from 100 to 25100 in steps of 100. The level
// is a symmetric tent: it reaches peak at k = 125 and drops 0.2 per row to either side, so a peak
// of -20 gives "100,-45.00", "12600,-20.00" and "25100,-45.00".
std::string QeltFile(double peak) {
    std::string out;
    char line[64];
    for (int k = 0; k < 251; ++k) {
        const double level = peak - std::abs(k - 125) * 0.2;
        std::snprintf(line, sizeof line, "%d,%.2f\r\n", 100 + 100 * k, level);
        out += line;
    }
    return out;
}

// The fields are told apart only by their position: the heading line, ten numbers, then data path,
// title and work folder, each ended by CRLF.
std::string SettingsFile(const std::string& dataPath, const std::string& title,
                         const std::string& workDir) {
    std::string out = "Qelt Print Data V1.001\r\n";
    const char* const pairs[] = {"255", "2", "0", "0", "16711680", "1", "0", "0", "0", "0"};
    for (const char* p : pairs) out += std::string(p) + "\r\n";
    return out + dataPath + "\r\n" + title + "\r\n" + workDir + "\r\n";
}

int ScriptedHost::ChooseFile(int open, const std::string& filter, const std::string& defaultExt,
                             const std::string& initialFolder, const std::string& initialName,
                             unsigned flags, std::string& path) {
    ++chooserRuns;
    if (realChooser)
        return QtUiHost::ChooseFile(open, filter, defaultExt, initialFolder, initialName, flags,
                                    path);
    // An empty chosen plays the user cancelling: the result is 0 and path keeps the caller's
    // value.
    if (chosen.empty())
        return 0;
    path = chosen;
    return 1;
}

int ScriptedHost::ChooseSaveFile(const std::string& filter,
                                 const std::vector<std::string>& suffixes,
                                 const std::string& initialFolder, const std::string& initialName,
                                 unsigned flags, int& filterIndex, std::string& path) {
    ++chooserRuns;
    // filterIndex carries a value both in and out, so the offered type is noted before a choice
    // can overwrite it.
    offeredType = filterIndex;
    offeredName = initialName;
    if (realChooser)
        return QtUiHost::ChooseSaveFile(filter, suffixes, initialFolder, initialName, flags,
                                        filterIndex, path);
    if (chosen.empty())
        return 0;
    // A negative chosenType leaves the offered type selected.
    if (chosenType >= 0)
        filterIndex = chosenType;
    path = chosen;
    return 1;
}

AppRun::AppRun() {
    // The settings file that keeps the settings beside the program, in the run's own folder.
    WriteBytes(SettingsPath(), "");
    // The callback holds this object's address, so the destructor has to take it out again.
    SetFrameworkTrace([this](const char* step) { trace.push_back(step); });
}

AppRun::~AppRun() {
    // The program goes while the trace is still installed, so steps reported during its teardown
    // are recorded too.
    app.reset();
    SetFrameworkTrace(nullptr);
    Pump();
    // Qt ends the event loop when the last window closes, and outside a loop it remembers that
    // request, so that every later modal run would return at once. A loop of its own that ends
    // straight away forgets it again.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// args follows the closing quote directly, so it must bring its own leading space.
int AppRun::Start(const std::string& args) {
    SetProcessCommandLine("\"" + ProgramPath() + "\"" + args);
    app = std::make_unique<CQeltPrintApp>();
    return app->InitInstance();
}

void AppRun::Pump() {
    // Handling one event can post others, hence several passes; the fixed count keeps this from
    // running on forever.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

QtFrameWindow* AppRun::Window() const {
    return app ? WindowOf(app->m_pMainWnd) : nullptr;
}

CQeltPrintView* AppRun::View() const {
    // The cast is unchecked and relies on the active view being a CQeltPrintView.
    return app && app->m_pMainWnd ? static_cast<CQeltPrintView*>(app->m_pMainWnd->GetActiveView())
                                  : nullptr;
}

CQeltPrintDoc* AppRun::Doc() const {
    return View() ? View()->GetDocument() : nullptr;
}

void AppRun::Command(unsigned id) {
    if (QtFrameWindow* w = Window())
        w->RunCommand(id);
}

// Gives -1 when there is no main window to ask, which keeps that case apart from a disabled
// command.
int AppRun::Enabled(unsigned id) const {
    if (!app || !app->m_pMainWnd)
        return -1;
    CCmdUI ui(id);
    UpdateCommandUI(*app->m_pMainWnd, ui);
    return ui.m_enabled;
}

// Finds the first occurrence only. A missing step gives -1, which sorts before every real index,
// so check for it when comparing the order of two steps.
int AppRun::Index(const std::string& step) const {
    const auto it = std::find(trace.begin(), trace.end(), step);
    return it == trace.end() ? -1 : static_cast<int>(it - trace.begin());
}
