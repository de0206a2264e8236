/*
 * Passes a dialog's modal run and its end to the current UI host; DoModal gives -1 without a host
 * or template.
 */
#include "platform/dialog.h"

#include "platform/ui.h"

CDialog::CDialog(unsigned templateId, CFrameWnd* parent)
    : m_templateId(templateId), m_parent(parent) {}

int CDialog::DoModal() {
    UiHost* host = GetUiHost();
    if (!host || !GetTemplate())
        return -1;
    return host->RunModalDialog(*this);
}

void CDialog::EndDialog(int result) {
    if (UiHost* host = GetUiHost())
        host->EndModalDialog(*this, result);
}
