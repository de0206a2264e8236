// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QSocketNotifier;

// While it lives, the system's requests to end the window run close the program as its close
// box does: SIGTERM, SIGHUP and SIGINT (log-out, a closed terminal, Ctrl+C) and the desktop
// session's end. Open dialogs, choosers and menus are cancelled first, from the innermost
// out, and only once every handler that ran them has returned does the main window close: the
// preview ends, the settings are written and the loop ends with status 0. A SIGHUP or SIGINT
// that the program was started with ignored (nohup, a background job) stays ignored; SIGTERM,
// the session's own request to end, is always heard.
class SessionEnd : public QObject {
    Q_OBJECT
public:
    SessionEnd();
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    // Starts the close, as a signal does.
    void RequestClose();
    // From such a request to the end of the run: nobody may be there to answer a box.
    static bool Closing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step();

    QSocketNotifier* m_notifier = nullptr;
    bool m_stepping = false;
};
