// SPDX-License-Identifier: MIT
#include "app/about_dlg.h"

#include "app/resource_ids.h"

// Binds the dialog to the template registered under IDD_ABOUTBOX, adding nothing else.
CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
