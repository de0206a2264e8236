#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/qelt_print_app.h"
#include "document/qelt_print_doc.h"
#include "platform/doc_template.h"
#include "platform/frame_wnd.h"
#include "platform/qt/program.h"
#include "platform/qt/qt_frame_window.h"
#include "platform/qt/qt_ui_host.h"
#include "platform/qt/qt_view_widget.h"

namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return (x && *x) || (wayland && *wayland) || (platform && *platform);
}

}  // namespace

int RunWindow(int argc, char** argv, const ProgramOptions&) {
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "qeltprint: no display to open the window on; qeltprint --export OUT "
                     "renders the page without one\n");
        return 1;
    }
    QApplication qtApp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);  // the frame's close ends the loop
    QtUiHost host;
    return theApp.RunApplication();
}

int RunDirectPrint(const ProgramOptions&) {
    // Printing needs no screen; without a display the offscreen platform serves.
    if (!HasDisplay())
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char name[] = "qeltprint";
    static char* args[] = {name, nullptr};
    int argc = 1;
    QApplication qtApp(argc, args);
    QApplication::setQuitOnLastWindowClosed(false);
    QtUiHost host;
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
        return 1;
    }
    return 0;
}

extern "C" __attribute__((visibility("default"))) const WindowEntryPoints*
QeltPrintWindowEntryPoints() {
    static const WindowEntryPoints entries = {&RunWindow, &RunDirectPrint};
    return &entries;
}
