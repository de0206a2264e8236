// SPDX-License-Identifier: MIT
#pragma once

// The real application in an offscreen (or real) window, its program file in a private folder,
// for the benchmarks that measure the running program.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/qelt_print_app.h"
#include "os/cmdline.h"
#include "qt/window/qt_frame_window.h"
#include "qt/window/qt_ui_host.h"

struct RunningApp {
    // withData: the example measurement stands beside the program as its QELT output file.
    explicit RunningApp(bool withData = false) {
        char folder[] = "/tmp/qelt-bench-XXXXXX";
        dir = mkdtemp(folder);
        if (withData)
            CopyExample();
        SetProcessCommandLine("\"" + dir + "/qeltprint\"");
        app.InitInstance();
        window = WindowOf(app.m_pMainWnd);
    }
    ~RunningApp() {
        app.CloseAllDocuments();
        std::remove((dir + "/qeltprint.ini").c_str());
        std::remove((dir + "/qelt_data.csv").c_str());
        rmdir(dir.c_str());
    }
    void CopyExample() {
        FILE* in = std::fopen(QELT_EXAMPLES "/qelt_data.csv", "rb");
        FILE* out = std::fopen((dir + "/qelt_data.csv").c_str(), "wb");
        char buf[4096];
        for (std::size_t n; in && out && (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
            std::fwrite(buf, 1, n, out);
        if (in)
            std::fclose(in);
        if (out)
            std::fclose(out);
    }
    std::string dir;
    QtUiHost host;
    CQeltPrintApp app;
    QtFrameWindow* window = nullptr;
};

// Runs the registered benchmarks in a Qt application; running, made by the first benchmark
// that needs it, ends before the Qt application goes.
inline int RunBenchmarksWithQt(int argc, char** argv, std::unique_ptr<RunningApp>& running) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    running.reset();
    return 0;
}
