// The cost of what the main window does on idle (the toolbar's enable states from the command
// route) and when a menu opens, on the real application in an offscreen window.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/qelt_print_app.h"
#include "platform/cmdline.h"
#include "platform/qt/qt_frame_window.h"
#include "platform/qt/qt_ui_host.h"

namespace {

struct Running {
    Running() {
        char folder[] = "/tmp/qelt-bench-XXXXXX";
        dir = mkdtemp(folder);
        SetProcessCommandLine("\"" + dir + "/qeltprint\"");
        app.InitInstance();
        window = WindowOf(app.m_pMainWnd);
    }
    ~Running() {
        app.CloseAllDocuments();
        std::remove((dir + "/qeltprint.ini").c_str());
        rmdir(dir.c_str());
    }
    std::string dir;
    QtUiHost host;
    CQeltPrintApp app;
    QtFrameWindow* window = nullptr;
};

// Made at the first benchmark, ended before the Qt application goes.
std::unique_ptr<Running> g_running;

Running& Run() {
    if (!g_running)
        g_running = std::make_unique<Running>();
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_running.reset();
    return 0;
}
