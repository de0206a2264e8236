// SPDX-License-Identifier: MIT
#pragma once

#include <QtCore/qnamespace.h>

#include <cstdint>

// Qt window flags for a frame's window and extended styles: a tool window has a small caption
// and a sizing border and no task-bar entry; the buttons follow the system-menu, minimise and
// maximise bits.
Qt::WindowFlags WindowFlagsForStyles(std::uint32_t style, std::uint32_t exStyle);

class QWidget;

// For a tool window, the window type of the X11 desktop standards that window managers honour
// by taking the minimise and maximise buttons away: a floating toolbar, which is what a tool
// window is meant to be, and after it a utility window for a manager that knows no toolbars.
// Their own buttons' hints (Qt's motif hints) alone leave the buttons there in some (openbox).
// Nothing for any other window or platform.
void AskForWindowType(QWidget& window);
