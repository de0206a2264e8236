// SPDX-License-Identifier: MIT
// The cost of what the main window does on idle (the toolbar's enable states from the command
// route) and when a menu opens, on the real application in an offscreen window.
#include <QMenu>
#include <QMenuBar>

#include "running_app.h"

namespace {

// Made at the first benchmark, ended before the Qt application goes.
std::unique_ptr<RunningApp> g_running;

RunningApp& Run() {
    if (!g_running)
        g_running = std::make_unique<RunningApp>();
    return *g_running;
}

void BM_ToolbarUpdate(benchmark::State& state) {
    QtFrameWindow* w = Run().window;
    for (auto _ : state) w->UpdateToolBar();
}
BENCHMARK(BM_ToolbarUpdate);

void BM_FileMenuUpdate(benchmark::State& state) {
    QtFrameWindow* w = Run().window;
    QMenu* file = qobject_cast<QMenuBar*>(w->menuWidget())->actions().front()->menu();
    for (auto _ : state) w->UpdateMenu(file);
}
BENCHMARK(BM_FileMenuUpdate);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithQt(argc, argv, g_running);
}
