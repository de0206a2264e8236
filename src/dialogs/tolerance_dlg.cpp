// SPDX-License-Identifier: MIT
#include "dialogs/tolerance_dlg.h"

#include "dialogs/dialog_ids.h"
#include "framework/data_exchange.h"

namespace {

constexpr int kToleranceLimit = 20;
const char kToleranceMessage[] = "3 や 2,4 のように dB の数（上,下）を入力してください。";

}  // namespace

CToleranceDlg::CToleranceDlg(CFrameWnd* parent) : CDialog(IDD_TOLERANCE, parent) {}

void CToleranceDlg::DoDataExchange(CDataExchange& dx) {
    // On loading, this text fills the edit; on saving, DDX_Text replaces it with what was typed.
    std::string text = ToleranceValue(m_tolerance);
    DDX_Text(dx, IDC_TOLERANCE, text);
    DDV_MaxChars(dx, text, kToleranceLimit);
    // Parsing is only for a save whose length check passed.
    if (!dx.m_bSaveAndValidate || dx.Failed())
        return;
    // Parsing into a local leaves m_tolerance unchanged when the text is refused.
    Tolerance read;
    if (!ReadTolerance(text, read)) {
        dx.PrepareEditCtrl(IDC_TOLERANCE);
        dx.Fail(kToleranceMessage);
        return;
    }
    m_tolerance = read;
}
