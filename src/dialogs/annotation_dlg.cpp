// SPDX-License-Identifier: MIT
#include "dialogs/annotation_dlg.h"

#include "dialogs/dialog_ids.h"
#include "framework/data_exchange.h"

namespace {

// One limit for the title and for each of the three comments.
constexpr int kTextLimit = 80;

}  // namespace

CAnnotationDlg::CAnnotationDlg(CFrameWnd* parent) : CDialog(IDD_ANNOTATION, parent) {}

// Runs in both directions, as dx says; each text is exchanged before its length is checked, so the
// check sees the new value.
void CAnnotationDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_ANNOTATION_TITLE, m_title);
    DDV_MaxChars(dx, m_title, kTextLimit);
    DDX_Text(dx, IDC_COMMENT1, m_comment1);
    DDV_MaxChars(dx, m_comment1, kTextLimit);
    DDX_Text(dx, IDC_COMMENT2, m_comment2);
    DDV_MaxChars(dx, m_comment2, kTextLimit);
    DDX_Text(dx, IDC_COMMENT3, m_comment3);
    DDV_MaxChars(dx, m_comment3, kTextLimit);
}
