// SPDX-License-Identifier: MIT
#pragma once

// The program's own commands; the framework's keep their numbers in framework/cmd_target.h.
// The view handles them and the application's menu, toolbar and keys send them, so they sit at
// the bottom of the program's own layers, where every layer above may name them.
enum : unsigned {
    ID_QUIT = 32771,
    ID_DISPLAY_SETTINGS_BUTTON = 32772,
    ID_DISPLAY_SETTINGS = 32774,
    ID_OPEN_DATA_FILE = 32778,
    ID_SAVE_DATA_FILE = 32779,
    ID_SAVE_DATA_FILE_AS = 32780,
    ID_ANNOTATION = 32781,
    ID_FILE_EXPORT = 32782,
    ID_TAKE_HELD_MEASUREMENT = 32790,
    ID_CHOOSE_REFERENCE = 32800,
    ID_CLEAR_REFERENCE = 32801,
};
