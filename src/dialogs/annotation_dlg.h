// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "framework/dialog.h"

// The print title and the three comment lines. The caller sets the fields before DoModal and
// reads them after IDOK.
class CAnnotationDlg : public CDialog {
public:
    explicit CAnnotationDlg(CFrameWnd* parent = nullptr);
    ~CAnnotationDlg() override = default;

    std::string m_title;
    std::string m_comment1;
    std::string m_comment2;
    std::string m_comment3;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};
