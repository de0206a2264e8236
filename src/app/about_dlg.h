// SPDX-License-Identifier: MIT
#pragma once

#include "framework/dialog.h"

// The About box: the icon, the version line and OK.
class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};
