// SPDX-License-Identifier: MIT
#include "qt/window/window_flags.h"

#include "framework/window_styles.h"

// Starts from a tool or normal window and sets CustomizeWindowHint, so the hints added here decide
// the decorations; WS_CAPTION is more than one bit and must match whole, and the minimise and
// maximise buttons also need WS_SYSMENU.
Qt::WindowFlags WindowFlagsForStyles(std::uint32_t style, std::uint32_t exStyle) {
    Qt::WindowFlags flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
    flags |= Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((style & WS_SYSMENU) && (style & WS_MINIMIZEBOX))
        flags |= Qt::WindowMinimizeButtonHint;
    if ((style & WS_SYSMENU) && (style & WS_MAXIMIZEBOX))
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}
