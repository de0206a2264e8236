// SPDX-License-Identifier: MIT
#pragma once

#include <QGuiApplication>

// The Qt application of the runs without a window. No display is needed, whatever platform the
// environment names: a display platform there would only make the run fail where there is no
// display. Qt's own notes (an unset runtime folder, font configuration) are not these runs' to
// report: stderr carries only the program's messages and Qt's real failures, and Qt's fatal
// messages (a platform plugin that cannot be loaded when memory is short, say) end the run as a
// picture that could not be made (status 3), not as an abort.
class HeadlessGuiApplication {
public:
    HeadlessGuiApplication();

private:
    // Made first: what Qt says while the application starts goes through the handler already.
    struct Setup {
        Setup();
    };
    Setup m_setup;
    int m_argc = 1;
    char m_name[10] = "qeltprint";
    char* m_argv[2] = {m_name, nullptr};
    QGuiApplication m_app;
};
