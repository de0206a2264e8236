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

// Keeps the open document in step with a watched file by turning file events and timeouts into
// data-import commands. The notifier and the timer both lead to Wake, which steps the watch,
// imports when a measurement is ready and the user is free, and calls Arm to set up the next
// wake-up and refresh the status line. Start must run before the rest has any effect, since it
// creates the watch. A change of path leads to Follow, which replaces the watch with one for the
// new file.
CQeltPrintDoc* TheDocument() {
    CWinApp* app = AfxGetApp();
    CSingleDocTemplate* t = app ? app->GetFirstDocTemplate() : nullptr;
    return t ? dynamic_cast<CQeltPrintDoc*>(t->GetDocument()) : nullptr;
}

std::vector<std::string> LinesOf(const CQeltPrintDoc& doc) {
    std::vector<std::string> lines;
    if (doc.IsDataValid())
        for (int i = 0; i < CQeltPrintDoc::kPointCount; ++i) lines.push_back(doc.GetLine(i));
    return lines;
}

}  // namespace

// The first reason that applies wins: with a dialog open and comments unsaved, the answer is
// kDialog.
WatchHold HoldNow() {
    const CFrameWnd* main = AfxGetMainWnd();
    const QtFrameWindow* window = main ? WindowOf(main) : nullptr;
    const CQeltPrintDoc* doc = TheDocument();
    if (SessionEnd::Closing())
        return WatchHold::kClosing;
    if (QApplication::activeModalWidget())
        return WatchHold::kDialog;
    if (QApplication::activePopupWidget())
        return WatchHold::kMenu;
    if (window && window->Preview())
        return WatchHold::kPreview;
    // Unsaved comments wait for the user too: the import would otherwise ask about them.
    if (doc && doc->CommentsUnsaved())
        return WatchHold::kUnsavedComments;
    return WatchHold::kNone;
}

// Single shot, because each Arm works out the next wait afresh.
WindowWatch::WindowWatch() {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &WindowWatch::Wake);
}

// The listener holds a bare this, so it must go before the object does. If another object has
// registered itself since, its registration stays.
WindowWatch::~WindowWatch() {
    if (GetHeldMeasurement() == this) {
        SetHeldMeasurement(nullptr);
        CQeltPrintDoc::SetNewDataPathListener(nullptr);
    }
}

void WindowWatch::Start() {
    const CQeltPrintDoc* doc = TheDocument();
    if (!doc)
        return;
    m_watch = std::make_unique<MeasurementWatch>(doc->NewDataPath(), WatchSettleMs());
    m_watch->Start(MonotonicMs());
    // Without this the measurement already on screen would count as new and be imported again.
    m_watch->SetTaken(LinesOf(*doc));
    // The measurement the window starts with was taken now.
    m_status.taken = doc->IsDataValid() != 0;
    if (m_status.taken)
        m_status.lastTaken = GetLocalTime();
    SetHeldMeasurement(this);
    // From the settings' OK, not from the next event in the old folder: an idle watch has none.
    CQeltPrintDoc::SetNewDataPathListener(
        [this] { QTimer::singleShot(0, this, &WindowWatch::Follow); });
    Arm();
}

// Does nothing when the path is unchanged, so the listener and Wake can both call it for the same
// change.
void WindowWatch::Follow() {
    const CQeltPrintDoc* doc = TheDocument();
    if (!doc || !m_watch || doc->NewDataPath() == m_watch->Path())
        return;
    const std::int64_t now = MonotonicMs();
    m_watch = std::make_unique<MeasurementWatch>(doc->NewDataPath(), WatchSettleMs());
    m_watch->Start(now);
    m_watch->SetTaken(LinesOf(*doc));
    // The new file may already hold a measurement and cause no further event, so it is looked at
    // straight away.
    m_watch->LookNow(now);
    Arm();
}

void WindowWatch::Wake() {
    if (!m_watch)
        return;
    // The settings dialog may name another QELT output file: the watch follows it.
    if (const CQeltPrintDoc* doc = TheDocument()) {
        if (doc->NewDataPath() != m_watch->Path()) {
            Follow();
            return;
        }
    }
    m_watch->Step(MonotonicMs());
    // The hold is checked after the step, so a measurement that became ready just now can be
    // imported in the same wake-up.
    if (m_watch->Ready() && !UserIsBusy())
        Import();
    Arm();
}

int WindowWatch::Waiting() const {
    return m_watch && m_watch->Ready() ? 1 : 0;
}

// Skips the UserIsBusy check that Wake makes: here the request itself is the permission.
void WindowWatch::TakeNow() {
    if (!Waiting())
        return;
    Import();
    Arm();
}

// Reads the outcome from the document after the command, not from the command's return value.
// Unsaved comments still there leave the watch untouched, no valid lines are reported as NotTaken,
// and anything else is recorded as taken.
void WindowWatch::Import() {
    CFrameWnd* main = AfxGetMainWnd();
    if (!main)
        return;
    main->OnCmdMsg(ID_FILE_NEW, CCmdTarget::kCommand, nullptr);
    const CQeltPrintDoc* doc = TheDocument();
    // Cancelled at the unsaved-comments question, or a save that did not happen: the
    // measurement keeps waiting, and the comments with it.
    if (doc && doc->CommentsUnsaved())
        return;
    const std::vector<std::string> lines = doc ? LinesOf(*doc) : std::vector<std::string>();
    if (lines.empty()) {
        m_watch->NotTaken();
        return;
    }
    m_watch->Taken(lines);
    m_status.taken = true;
    m_status.lastTaken = GetLocalTime();
    ++m_imports;
}

void WindowWatch::Arm() {
    const int fd = m_watch->Fd();
    // The notifier is bound to one descriptor, so a different number needs a new one. With a
    // negative descriptor there is none, and the timer alone wakes the watch.
    if (!m_notifier || m_notifier->socket() != fd) {
        m_notifier.reset();
        if (fd >= 0) {
            m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            connect(m_notifier.get(), &QSocketNotifier::activated, this, &WindowWatch::Wake);
        }
    }
    // A negative wait means nothing is due by time: the timer stops. A wait of 0 fires on the next
    // pass of the event loop.
    const int wait = m_watch->TimeoutMs(MonotonicMs());
    if (wait >= 0)
        m_timer.start(wait);
    else
        m_timer.stop();
    ShowStatus();
}

void WindowWatch::ShowStatus() {
    m_status.path = m_watch->Path();
    m_status.polling = m_watch->Polling();
    m_status.waiting = m_watch->Ready();
    // The hold is asked for just while a measurement waits, so an open menu does not show up as a
    // reason when nothing is held.
    m_status.hold = m_status.waiting ? HoldNow() : WatchHold::kNone;
    if (QtFrameWindow* window = WindowOf(AfxGetMainWnd()))
        window->ShowStatusLine(QString::fromUtf8(WatchStatusText(m_status).c_str()));
}
