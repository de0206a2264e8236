// SPDX-License-Identifier: MIT
#pragma once

#include "framework/cmd_target.h"

// Resource numbers. 128 names the template string, the menu, the shortcuts, the main window's
// icon and the toolbar alike.
enum : unsigned {
    IDD_ABOUTBOX = 100,
    IDR_MAINFRAME = 128,
    IDR_QELTPRTYPE = 132,
    IDS_APP_NAME = 57344,
    IDC_STATIC = 0xFFFF,
};

// The program's own commands; the framework's keep their numbers in framework/cmd_target.h.
enum : unsigned {
    ID_QUIT = 32771,
    ID_DISPLAY_SETTINGS_BUTTON = 32772,
    ID_DISPLAY_SETTINGS = 32774,
    ID_OPEN_DATA_FILE = 32778,
    ID_SAVE_DATA_FILE = 32779,
    ID_SAVE_DATA_FILE_AS = 32780,
    ID_ANNOTATION = 32781,
};
