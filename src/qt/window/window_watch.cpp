// SPDX-License-Identifier: MIT
#include "qt/window/window_watch.h"

#include <QApplication>
#include <QSocketNotifier>

#include "app/measurement_watch.h"
#include "document/qelt_print_doc.h"
#include "framework/cmd_target.h"
#include "framework/doc_template.h"
#include "framework/frame_wnd.h"
#include "framework/win_app.h"
#include "qt/window/qt_frame_window.h"
#include "qt/window/session_end.h"

namespace {

// Turns new measurements in a watched file into import commands on the main window. Start builds a
// MeasurementWatch for the document's path, and Arm ties its descriptor and timeout to a notifier
// and a single-shot timer, which both call Wake. Wake steps the watch, imports if it is ready and
// the user is free, then arms again for the next event or timeout.
CQeltPrintDoc* TheDocument() {
    CWinApp* app = AfxGetApp();
    CSingleDocTemplate* t = app ? app->GetFirstDocTemplate() : nullptr;
    return t ? dynamic_cast<CQeltPrintDoc*>(t->GetDocument()) : nullptr;
}

std::vector<std::string> LinesOf(const CQeltPrintDoc& doc) {
    std::vector<std::string> lines;
    // Without valid data the list stays empty, which Import takes as a failed import.
    if (doc.IsDataValid())
        for (int i = 0; i < CQeltPrintDoc::kPointCount; ++i) lines.push_back(doc.GetLine(i));
    return lines;
}

}  // namespace

bool UserIsBusy() {
    const CFrameWnd* main = AfxGetMainWnd();
    const QtFrameWindow* window = main ? WindowOf(main) : nullptr;
    // Unsaved comments wait for the user too: the import would otherwise ask about them.
    const CQeltPrintDoc* doc = TheDocument();
    return QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
           (window && window->Preview()) || SessionEnd::Closing() ||
           (doc && doc->CommentsUnsaved());
}

WindowWatch::WindowWatch() {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &WindowWatch::Wake);
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
WindowWatch::~WindowWatch() = default;

void WindowWatch::Start() {
    const CQeltPrintDoc* doc = TheDocument();
    if (!doc)
        return;
    m_watch = std::make_unique<MeasurementWatch>(doc->NewDataPath(), WatchSettleMs());
    m_watch->Start(MonotonicMs());
    m_watch->SetTaken(LinesOf(*doc));
    Arm();
}

void WindowWatch::Wake() {
    if (!m_watch)
        return;
    // The settings dialog may name another QELT output file: the watch follows it.
    if (const CQeltPrintDoc* doc = TheDocument()) {
        // Start replaces the watch and arms it itself, so nothing more is done for the old path.
        if (doc->NewDataPath() != m_watch->Path()) {
            Start();
            return;
        }
    }
    m_watch->Step(MonotonicMs());
    if (m_watch->Ready() && !UserIsBusy())
        Import();
    Arm();
}

void WindowWatch::Import() {
    CFrameWnd* main = AfxGetMainWnd();
    if (!main)
        return;
    // The outcome is judged by what the document holds afterwards: only if it has lines are they
    // reported as taken and the import counted.
    main->OnCmdMsg(ID_FILE_NEW, CCmdTarget::kCommand, nullptr);
    const CQeltPrintDoc* doc = TheDocument();
    const std::vector<std::string> lines = doc ? LinesOf(*doc) : std::vector<std::string>();
    if (lines.empty()) {
        m_watch->NotTaken();
        return;
    }
    m_watch->Taken(lines);
    ++m_imports;
}

void WindowWatch::Arm() {
    const int fd = m_watch->Fd();
    // The notifier is kept while the descriptor stays the same. A negative descriptor leaves none,
    // and then the timer alone can call Wake.
    if (!m_notifier || m_notifier->socket() != fd) {
        m_notifier.reset();
        if (fd >= 0) {
            m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            connect(m_notifier.get(), &QSocketNotifier::activated, this, &WindowWatch::Wake);
        }
    }
    // The timer fires once per start, so each pass sets it anew; a negative wait means no timeout
    // is needed.
    const int wait = m_watch->TimeoutMs(MonotonicMs());
    if (wait >= 0)
        m_timer.start(wait);
    else
        m_timer.stop();
}
