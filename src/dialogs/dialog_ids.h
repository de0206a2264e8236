// SPDX-License-Identifier: MIT
#pragma once

// Dialog templates and the controls in them.
enum : unsigned {
    IDD_DISPLAY_SETTINGS = 130,
    IDD_ANNOTATION = 131,
    IDD_TOLERANCE = 133,
};

// The tolerance of a reference.
enum : unsigned {
    IDC_TOLERANCE = 1001,
};

// Display settings.
enum : unsigned {
    IDC_FRAME_COLOR = 1000,
    IDC_FRAME_WIDTH = 1001,
    IDC_DATA_PATH = 1003,
    IDC_GRID_COLOR = 1004,
    IDC_GRID_WIDTH = 1005,
    IDC_TRACE_COLOR = 1006,
    IDC_TRACE_WIDTH = 1007,
    IDC_BROWSE_DATA_PATH = 1008,
    IDC_SETTINGS_TITLE = 1009,
};

// Annotation.
enum : unsigned {
    IDC_ANNOTATION_TITLE = 1001,
    IDC_COMMENT3 = 1003,
    IDC_COMMENT1 = 1005,
    IDC_COMMENT2 = 1007,
};
