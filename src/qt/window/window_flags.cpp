// SPDX-License-Identifier: MIT
#include "qt/window/window_flags.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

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

void AskForWindowType(QWidget& window) {
    if ((window.windowFlags() & Qt::WindowType_Mask) != Qt::Tool ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // The X11 back end reads the types asked for from this property of the window (8: a
    // toolbar) and puts them before the utility type of a tool window whenever the flags
    // change; a change there and back makes it do so now, before the window is shown, since a
    // window manager reads the type when it takes the window.
    window.winId();
    if (QWindow* handle = window.windowHandle()) {
        handle->setProperty("_q_xcb_wm_window_type", 8);
        const Qt::WindowFlags flags = handle->flags();
        handle->setFlags(flags | Qt::WindowContextHelpButtonHint);
        handle->setFlags(flags);
    }
}
