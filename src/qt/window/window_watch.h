// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/held_measurement.h"
#include "app/watch_status.h"

class MeasurementWatch;
class QSocketNotifier;

// The watch of a window run, driven by the Qt event loop: a notifier on the folder's events and
// a timer for the settling time, the poll where there are no events, and the wait for the user.
// Each new measurement is imported as the data-import command (Ctrl+N) does, once the user is
// not in the middle of something (HoldNow); until then it waits, and the status line under the
// graph says so, and why. Idle it does not wake. The settings dialog's OK that names another
// file moves the watch there at once.
class WindowWatch : public QObject, public HeldMeasurement {
    Q_OBJECT
public:
    WindowWatch();
    ~WindowWatch() override;
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // Starts watching the file that the document's next data import reads; the measurement the
    // document holds counts as taken. Call once the main window exists.
    void Start();
    // Takes the file's events, and imports a measurement that is ready when the user allows.
    void Wake();

    // A measurement waits for the user; TakeNow imports it, asking about unsaved comments.
    int Waiting() const override;
    void TakeNow() override;

    const MeasurementWatch* Watch() const { return m_watch.get(); }
    int Imports() const { return m_imports; }
    // What the status line says now.
    const WatchStatus& Status() const { return m_status; }

private:
    // Moves the watch to the file the next import reads. The measurement on screen counts as
    // taken; one already in the new file that is another is new data.
    void Follow();
    void Arm();
    void Import();
    void ShowStatus();

    std::unique_ptr<MeasurementWatch> m_watch;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_timer;
    int m_imports = 0;
    WatchStatus m_status;
};

// What the user is in the middle of that an import must not cut into: a dialog, chooser,
// message box or menu is open, the preview shows, the window is closing, or comments are
// unsaved. kNone when nothing holds an import.
WatchHold HoldNow();
inline bool UserIsBusy() {
    return HoldNow() != WatchHold::kNone;
}
