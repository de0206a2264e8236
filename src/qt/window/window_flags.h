// SPDX-License-Identifier: MIT
#pragma once

#include <QtCore/qnamespace.h>

#include <cstdint>

// Qt window flags for a frame's window and extended styles: a tool window has a small caption
// and a sizing border and no task-bar entry; the buttons follow the system-menu, minimise and
// maximise bits.
Qt::WindowFlags WindowFlagsForStyles(std::uint32_t style, std::uint32_t exStyle);
