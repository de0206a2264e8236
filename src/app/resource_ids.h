// SPDX-License-Identifier: MIT
#pragma once

#include "document/command_ids.h"
#include "framework/cmd_target.h"

// Resource numbers; the commands' are in document/command_ids.h. 128 names the template string,
// the menu, the shortcuts, the main window's icon and the toolbar alike.
enum : unsigned {
    IDD_ABOUTBOX = 100,
    IDR_MAINFRAME = 128,
    IDR_QELTPRTYPE = 132,
    IDS_APP_NAME = 57344,
    IDC_STATIC = 0xFFFF,
};
