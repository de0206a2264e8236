// SPDX-License-Identifier: MIT
#include "qt/window/session_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <iterator>

#include "framework/win_app.h"
#include "os/termination_watchdog.h"
#include "qt/window/qt_frame_window.h"

namespace {

const int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
const int kSignalCount = std::size(kSignals);

// The handler only writes a byte; the loop reads it.
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[kSignalCount];
bool g_installed[kSignalCount];
bool g_closing = false;

void OnSignal(int signo) {
    const int saved = errno;
    const char byte = static_cast<char>(signo);
    if (g_pipe[1] >= 0 && ::write(g_pipe[1], &byte, 1) < 0) {
        // A full pipe holds a request already.
    }
    // Should the loop never get the byte, the run ends all the same.
    NoteTerminationRequest(signo);
    errno = saved;
}

// How long a step waits before it looks again whether the dialogs it cancelled are gone.
const int kStepMs = 10;
// How long the orderly end may take before the watchdog ends the run.
const int kGraceMs = 3000;

}  // namespace

SessionEnd::SessionEnd() {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
    } else {
        m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char bytes[64];
            while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
            }
            RequestClose();
        });
        for (int i = 0; i < kSignalCount; ++i) {
            g_installed[i] = false;
            struct sigaction old;
            if (::sigaction(kSignals[i], nullptr, &old) != 0)
                continue;
            if (old.sa_handler == SIG_IGN && kSignals[i] != SIGTERM)
                continue;
            struct sigaction action = {};
            action.sa_handler = OnSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            g_installed[i] = ::sigaction(kSignals[i], &action, &g_previous[i]) == 0;
        }
    }
    ArmTerminationWatchdog(kGraceMs);
    // The session manager's "die" reaches the application as a quit event.
    qApp->installEventFilter(this);
}

SessionEnd::~SessionEnd() {
    // The loop is over: the run has ended in order.
    DisarmTerminationWatchdog();
    qApp->removeEventFilter(this);
    for (int i = 0; i < kSignalCount; ++i)
        if (g_installed[i]) {
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
            g_installed[i] = false;
        }
    delete m_notifier;
    m_notifier = nullptr;
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    g_closing = false;
}

bool SessionEnd::Closing() {
    return g_closing;
}

bool SessionEnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::Quit) {
        RequestClose();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SessionEnd::RequestClose() {
    g_closing = true;
    if (m_stepping)
        return;
    m_stepping = true;
    // Always from the loop, never from inside whatever is running now.
    QTimer::singleShot(0, this, &SessionEnd::Step);
}

void SessionEnd::Step() {
    // A menu first, then the innermost modal window. Each one's handler returns only when the
    // loop that ran it gets control again, so the next step looks again.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    } else if (QThread::currentThread()->loopLevel() <= 1) {
        // Only the application's own loop runs: no handler is left that a close would pull
        // the frame from under.
        m_stepping = false;
        if (QtFrameWindow* window = WindowOf(AfxGetMainWnd()))
            window->close();
        else
            QCoreApplication::exit(0);
        return;
    }
    QTimer::singleShot(kStepMs, this, &SessionEnd::Step);
}
