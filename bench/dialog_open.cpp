// SPDX-License-Identifier: MIT
// From the display settings command to its dialog on the screen (its first paint), and the same
// for the annotation dialog, on the real application in an offscreen window. A user notices a
// wait of more than about 100 ms.
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include "app/resource_ids.h"
#include "running_app.h"

namespace {

std::unique_ptr<RunningApp> g_running;

// Real data, so that the annotation command is enabled.
RunningApp& Run() {
    if (!g_running)
        g_running = std::make_unique<RunningApp>(true);
    return *g_running;
}

// Stops the clock at the first paint of a dialog, then closes it.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QElapsedTimer& clock) : m_clock(clock) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && m_ns < 0) {
            if (auto* box = qobject_cast<QDialog*>(o)) {
                m_ns = m_clock.nsecsElapsed();
                QTimer::singleShot(0, box, [box] { box->reject(); });
            }
        }
        return false;
    }
    qint64 m_ns = -1;

private:
    QElapsedTimer& m_clock;
};

void OpenDialog(benchmark::State& state, unsigned command) {
    QtFrameWindow* w = Run().window;
    for (auto _ : state) {
        QElapsedTimer clock;
        FirstPaint probe(clock);
        qApp->installEventFilter(&probe);
        clock.start();
        w->RunCommand(command);  // returns once the dialog has been closed
        qApp->removeEventFilter(&probe);
        if (probe.m_ns < 0) {
            state.SkipWithError("the dialog was never painted");
            break;
        }
        state.SetIterationTime(static_cast<double>(probe.m_ns) / 1e9);
    }
}

void BM_DisplaySettingsShown(benchmark::State& state) {
    OpenDialog(state, ID_DISPLAY_SETTINGS);
}
// The first opening of the run, before any dialog has loaded its fonts and styles.
BENCHMARK(BM_DisplaySettingsShown)
    ->Name("BM_DisplaySettingsShownFirst")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplaySettingsShown)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AnnotationShown(benchmark::State& state) {
    OpenDialog(state, ID_ANNOTATION);
}
BENCHMARK(BM_AnnotationShown)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithQt(argc, argv, g_running);
}
