// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// Window, extended and control-bar styles as the numbers the frame's code speaks in; the back
// end turns them into its own window flags.
enum : std::uint32_t {
    WS_OVERLAPPED = 0x00000000,
    WS_MAXIMIZEBOX = 0x00010000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_THICKFRAME = 0x00040000,
    WS_SYSMENU = 0x00080000,
    WS_CAPTION = 0x00C00000,
    WS_VISIBLE = 0x10000000,
    WS_CHILD = 0x40000000,
    WS_OVERLAPPEDWINDOW =
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
    FWS_ADDTOTITLE = 0x00008000,
    WS_EX_TOOLWINDOW = 0x00000080,
    WS_EX_WINDOWEDGE = 0x00000100,

    TBSTYLE_FLAT = 0x0800,
    CBRS_SIZE_DYNAMIC = 0x0004,
    CBRS_TOOLTIPS = 0x0010,
    CBRS_FLYBY = 0x0020,
    CBRS_BORDER_BOTTOM = 0x0800,
    CBRS_ALIGN_TOP = 0x2000,
    CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
    CBRS_GRIPPER = 0x00400000,
};

// The keys a view may take, as virtual-key codes.
enum : unsigned {
    VK_ESCAPE = 0x1B,
    VK_PRIOR = 0x21,  // Page Up
    VK_NEXT = 0x22,   // Page Down
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
};

// Show states.
enum { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOW = 5 };

// What a window is created with; the frame's PreCreateWindow may change it.
struct CREATESTRUCT {
    std::uint32_t style = 0;
    std::uint32_t dwExStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string lpszName;
};
