// SPDX-License-Identifier: MIT
// Import of the example measurement plus one drawing of the graph, on the recording device and
// on an image in both layouts, and the whole page as each export format makes it (the fonts
// loaded already, as in every file of a many-file export after the first), and the page PNG as
// Qt's own writer would make it.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <string>

#include "document/qelt_print_doc.h"
#include "draw/recording_dc.h"
#include "os/cmdline.h"
#include "qt/draw/export_png.h"
#include "qt/draw/export_render.h"
#include "qt/draw/qt_dc.h"
#include "view/qelt_print_view.h"

namespace {

const std::string kExample = std::string(QELT_EXAMPLES) + "/qelt_data.csv";

// One document and view for the run; no program path, so no settings file is read or written.
struct Scene {
    Scene() {
        SetProcessCommandLine(std::string());
        view.SetDocument(&doc);
    }
    void Import(benchmark::State& state) {
        if (!doc.ImportDataFile(kExample))
            state.SkipWithError("the example measurement cannot be imported");
        view.OnInitialUpdate();
    }
    CQeltPrintDoc doc;
    CQeltPrintView view;
};

// The scene imported and laid out as the printed page for the whole run, as the export lays out
// each file's page once before it draws it.
struct PageScene : Scene {
    explicit PageScene(benchmark::State& state) {
        Import(state);
        view.OnBeginPrinting(nullptr, &info);
    }
    ~PageScene() { view.OnEndPrinting(nullptr, &info); }
    CPrintInfo info;
};

void BM_ImportAndDrawRecording(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.Import(state);
        RecordingDC dc;
        scene.view.OnDraw(&dc);
        benchmark::DoNotOptimize(dc.Calls().data());
    }
}
BENCHMARK(BM_ImportAndDrawRecording);

// Arg 0: the screen picture on 430 x 500; arg 1: the printed page on 2480 x 3508.
void BM_ImportAndDrawImage(benchmark::State& state) {
    Scene scene;
    const bool page = state.range(0) == 1;
    QImage image(page ? 2480 : 430, page ? 3508 : 500, QImage::Format_RGB32);
    CPrintInfo info;
    for (auto _ : state) {
        scene.Import(state);
        image.fill(Qt::white);
        QPainter painter(&image);
        QtDC dc(painter);
        if (page)
            scene.view.OnBeginPrinting(&dc, &info);
        scene.view.OnDraw(&dc);
        if (page)
            scene.view.OnEndPrinting(&dc, &info);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ImportAndDrawImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PngPage(benchmark::State& state) {
    PageScene scene(state);
    for (auto _ : state) {
        QByteArray png;
        EncodePng(
            2480, 3508, 300, [&scene](QtDC& dc) { scene.view.OnDraw(&dc); }, png);
        benchmark::DoNotOptimize(png.constData());
    }
}
BENCHMARK(BM_PngPage)->Unit(benchmark::kMillisecond);

// The same page drawn whole and written by Qt's own PNG writer (libpng), for the comparison
// that keeps the program's band writer: its time and the canvas it needs beside BM_PngPage.
void BM_PngPageQtWriter(benchmark::State& state) {
    PageScene scene(state);
    for (auto _ : state) {
        QImage image(2480, 3508, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QtDC dc(painter);
        scene.view.OnDraw(&dc);
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        benchmark::DoNotOptimize(png.constData());
    }
}
BENCHMARK(BM_PngPageQtWriter)->Unit(benchmark::kMillisecond);

// Arg: the export format (PDF, PNG or SVG) of the printed page.
void BM_ExportPage(benchmark::State& state) {
    Scene scene;
    scene.Import(state);
    const ExportFormat format = static_cast<ExportFormat>(state.range(0));
    for (auto _ : state) {
        QByteArray bytes;
        if (!RenderPicture(scene.view, format, true, bytes))
            state.SkipWithError("no picture");
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_ExportPage)
    ->Arg(static_cast<int>(ExportFormat::kPdf))
    ->Arg(static_cast<int>(ExportFormat::kPng))
    ->Arg(static_cast<int>(ExportFormat::kSvg))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "draw_bench";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
