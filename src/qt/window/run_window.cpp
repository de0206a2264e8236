// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <QApplication>
#include <QPrinterInfo>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/measurement_watch.h"
#include "app/qelt_print_app.h"
#include "app/watch_loop.h"
#include "app/window_entry.h"
#include "document/qelt_print_doc.h"
#include "framework/doc_template.h"
#include "framework/frame_wnd.h"
#include "os/clock.h"
#include "os/file_watch.h"
#include "os/report_line.h"
#include "os/stop_signals.h"
#include "qt/window/qt_frame_window.h"
#include "qt/window/qt_ui_host.h"
#include "qt/window/qt_view_widget.h"
#include "qt/window/recovery_offer.h"
#include "qt/window/session_end.h"
#include "qt/window/watch_print_output.h"
#include "qt/window/window_watch.h"
#include "text/printable_name.h"

namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return (x && *x) || (wayland && *wayland) || (platform && *platform);
}

// Qt's own options may name the display or the platform instead of the environment
// ("-display :1", "-platform offscreen"); argv holds only Qt's options here.
bool QtOptionsNameADisplay(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-display" || a == "--display" || a == "-platform" || a == "--platform")
            return true;
    }
    return false;
}

std::string EnvironmentText(const char* name) {
    const char* value = std::getenv(name);
    return std::string(name) + "=" + (value ? PrintableName(value) : std::string("(unset)"));
}

QtMessageHandler g_qtHandler = nullptr;
struct HeldMessage {
    QtMsgType type;
    QString text;
};
std::vector<HeldMessage> g_held;

// Qt gives up with a fatal message when its platform cannot be opened (no server at DISPLAY, a
// missing Wayland socket, an unknown platform name). That is the user's display, not a fault of
// the program: one line says which display was tried and why it failed, and the run ends with
// the status of a run that cannot start. Qt's notes while opening are held back until then.
void OnMessageWhileOpening(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        g_held.push_back({type, message});
        return;
    }
    std::string why;
    for (const HeldMessage& m : g_held)
        if (m.type != QtDebugMsg && m.type != QtInfoMsg)
            why += PrintableName(m.text.toStdString()) + "; ";
    std::fprintf(stderr,
                 "qeltprint: the display cannot be opened (%s%s, %s, %s); qeltprint --export OUT "
                 "renders the page without one\n",
                 why.c_str(), EnvironmentText("DISPLAY").c_str(),
                 EnvironmentText("WAYLAND_DISPLAY").c_str(),
                 EnvironmentText("QT_QPA_PLATFORM").c_str());
    std::fflush(stderr);
    ::_exit(1);
}

// Makes the application object; a display that cannot be opened ends the run with status 1.
class DisplayGuard {
public:
    DisplayGuard() { g_qtHandler = qInstallMessageHandler(OnMessageWhileOpening); }
    // The display is open: Qt's notes go where they always go.
    void Opened() {
        qInstallMessageHandler(g_qtHandler);
        for (const HeldMessage& m : g_held) qt_message_output(m.type, QMessageLogContext(), m.text);
        g_held.clear();
    }
};

void OnlyQtFailures(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "qeltprint: %s\n", PrintableName(message.toStdString()).c_str());
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        ::_exit(3);
    }
}

// The Qt application of the print runs, which show no window of their own: printing needs no
// screen, and without a display the offscreen platform serves.
class PrintApplication {
public:
    PrintApplication() : m_app(m_argc, m_argv) {
        m_guard.Opened();
        QApplication::setQuitOnLastWindowClosed(false);
    }

private:
    // Made before the application, which reads the platform.
    struct Platform {
        Platform() {
            if (!HasDisplay())
                setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
    };

    Platform m_platform;
    int m_argc = 1;
    char m_name[10] = "qeltprint";
    char* m_argv[2] = {m_name, nullptr};
    DisplayGuard m_guard;
    QApplication m_app;
    QtUiHost m_host;
};

// Set while the window's loop runs. Qt ends the process with exit() when the connection to the
// display breaks (the X server went away): no close runs then, and what the static objects'
// ends would still do touches the broken connection and may crash first. So the exit itself
// writes what can be written, and ends the process with the status Qt gave.
bool g_windowRunning = false;

void OnExitDuringWindowRun(int status, void*) {
    if (!g_windowRunning)
        return;
    g_windowRunning = false;
    std::fprintf(stderr,
                 "qeltprint: the run ends without its window's close (the display is gone)\n");
    theApp.SaveWithoutDesktop();
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace

int RunWindow(int argc, char** argv, const ProgramOptions& options) {
    if (!HasDisplay() && !QtOptionsNameADisplay(argc, argv)) {
        std::fprintf(stderr,
                     "qeltprint: no display to open the window on; qeltprint --export OUT "
                     "renders the page without one\n");
        return 1;
    }
    DisplayGuard guard;
    QApplication qtApp(argc, argv);
    guard.Opened();
    QApplication::setQuitOnLastWindowClosed(false);  // the frame's close ends the loop
    QtUiHost host;
    SessionEnd sessionEnd;
    // The watch starts with the loop, once the window shows its first measurement.
    WindowWatch watch;
    if (options.watch)
        QTimer::singleShot(0, &watch, &WindowWatch::Start);
    // Comments an earlier run could not ask about are offered once the window shows; a program
    // started from the desktop has no terminal that said where they went.
    QTimer::singleShot(0, [] {
        if (AfxGetMainWnd())
            OfferRecoveryFiles();
    });
    static const bool exitWatched = ::on_exit(OnExitDuringWindowRun, nullptr) == 0;
    g_windowRunning = exitWatched;
    const int code = theApp.RunApplication();
    g_windowRunning = false;
    return code;
}

int RunDirectPrint(const ProgramOptions&) {
    // A run that prints without a dialog speaks for itself: Qt's notes on the way (an unset
    // runtime folder, a painter that could not begin on a printer that is not there) say
    // nothing its own lines do not. Installed first, so the notes held while the display opens
    // go the same way.
    qInstallMessageHandler(OnlyQtFailures);
    const PrintApplication app;
    if (QPrinterInfo::defaultPrinterName().isEmpty()) {
        std::fprintf(stderr,
                     "qeltprint: the page could not be printed: there is no default "
                     "printer\n");
        return 3;
    }
    int printed = 0;
    SetFrameworkTrace([&printed](const char* step) {
        if (std::string(step) == "print page")
            printed = 1;
    });
    // The command line says "--print": the framework prints and ends without a loop.
    theApp.InitInstance();
    int ok = 0;
    if (CFrameWnd* main = AfxGetMainWnd())
        if (QtFrameWindow* window = WindowOf(main))
            ok = window->ViewWidget() && window->ViewWidget()->LastPrintOk();
    // Like the export, a print run reads the settings and leaves their file as it found it.
    if (CSingleDocTemplate* t = theApp.GetFirstDocTemplate())
        if (auto* doc = dynamic_cast<CQeltPrintDoc*>(t->GetDocument()))
            doc->m_saveSettingsOnClose = 0;
    theApp.CloseAllDocuments();
    theApp.ExitInstance();
    SetFrameworkTrace(nullptr);
    if (!printed || !ok) {
        std::fprintf(stderr, "qeltprint: the page could not be printed\n");
        return 3;
    }
    return 0;
}

int RunWatchPrint(const ProgramOptions&) {
    // Before Qt makes any thread of its own, so that none of them takes the signals.
    StopSignals stop;
    IgnoreBrokenPipe();
    const PrintApplication app;
    // The document and its hidden window are made at the first measurement and kept for the
    // next ones, as the one document of a window run is.
    theApp.AddQeltDocTemplate();
    CSingleDocTemplate* t = theApp.GetFirstDocTemplate();
    const std::string watched = ConfiguredNewDataPath();
    MeasurementWatch watch(watched, WatchSettleMs());
    watch.StartFromWhatIsThere(MonotonicMs());
    std::fprintf(stderr,
                 "qeltprint: watching %s%s; each new measurement is printed; Ctrl+C or SIGTERM "
                 "ends it\n",
                 PrintableName(watched).c_str(),
                 watch.Polling() ? " (looked at once a second)" : "");
    WatchOutputs outputs;
    RunWatchLoop(
        watch, stop.Fd(),
        [&](std::vector<std::string>& taken, std::unique_ptr<WatchOutput>& output) {
            auto* doc = dynamic_cast<CQeltPrintDoc*>(t->OpenDocumentFile(nullptr, 0));
            if (!doc)
                return false;
            doc->m_saveSettingsOnClose = 0;
            if (!doc->IsDataValid())
                return false;
            for (int i = 0; i < CQeltPrintDoc::kPointCount; ++i) taken.push_back(doc->GetLine(i));
            output = std::make_unique<WatchPrintOutput>(t, watched, taken);
            return true;
        },
        outputs);
    theApp.CloseAllDocuments();
    theApp.ExitInstance();
    const int printedCount = outputs.Done();
    const std::size_t unprinted = outputs.Waiting();
    std::fprintf(stderr, "qeltprint: ended; %d measurement%s printed", printedCount,
                 printedCount == 1 ? "" : "s");
    if (unprinted)
        std::fprintf(stderr, ", %zu never printed", unprinted);
    std::fprintf(stderr, "\n");
    return unprinted ? 3 : 0;
}

extern "C" __attribute__((visibility("default"))) const WindowEntryPoints*
QeltPrintWindowEntryPoints() {
    static const WindowEntryPoints entries = {&RunWindow, &RunDirectPrint, &RunWatchPrint};
    return &entries;
}
