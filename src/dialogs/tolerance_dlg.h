// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "document/reference.h"
#include "framework/dialog.h"

// The tolerance band of a reference being chosen: one edit, "3" for 3 dB either side or "2,4"
// for 2 dB above and 4 below. The caller sets m_tolerance before DoModal and reads it after IDOK.
class CToleranceDlg : public CDialog {
public:
    explicit CToleranceDlg(CFrameWnd* parent = nullptr);
    ~CToleranceDlg() override = default;

    Tolerance m_tolerance;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};
