// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

class MeasurementWatch;
class QSocketNotifier;

// The watch of a window run, driven by the Qt event loop: a notifier on the folder's events and
// a timer for the settling time, the poll where there are no events, and the wait for the user.
// Each new measurement is imported as the data-import command (Ctrl+N) does, once the user is
// not in the middle of something (UserIsBusy); until then it waits. Idle it does not wake.
class WindowWatch : public QObject {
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

    const MeasurementWatch* Watch() const { return m_watch.get(); }
    int Imports() const { return m_imports; }

private:
    void Arm();
    void Import();

    std::unique_ptr<MeasurementWatch> m_watch;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_timer;
    int m_imports = 0;
};

// The user is in the middle of something that an import must not cut into: a dialog, chooser,
// message box or menu is open, the preview shows, the window is closing, or comments are
// unsaved.
bool UserIsBusy();
