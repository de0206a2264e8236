// SPDX-License-Identifier: MIT
#include "framework/dialog.h"

#include "framework/data_exchange.h"
#include "framework/ui.h"

// Runs a modal dialog through the UiHost. OnInitDialog fills the controls through UpdateData, and
// OnOK reads them back the same way, ending the run only when no check failed.
CDialog::CDialog(unsigned templateId, CFrameWnd* parent)
    : m_templateId(templateId), m_parent(parent) {}

int CDialog::DoModal() {
    UiHost* host = GetUiHost();
    if (!host || !GetTemplate())
        return -1;
    return host->RunModalDialog(*this);
}

int CDialog::OnInitDialog() {
    UpdateData(0);
    return 1;
}

void CDialog::OnOK() {
    if (UpdateData(1))
        EndDialog(IDOK);
}

void CDialog::EndDialog(int result) {
    if (UiHost* host = GetUiHost())
        host->EndModalDialog(*this, result);
}

int CDialog::UpdateData(int saveAndValidate) {
    // Without attached controls nothing transfers, and OnOK leaves the dialog running.
    if (!m_controls)
        return 0;
    CDataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return dx.Failed() ? 0 : 1;
}
