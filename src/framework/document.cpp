// SPDX-License-Identifier: MIT
#include "framework/document.h"

// Minimal defaults for derived documents: Serialize here reads nothing, so opening a file only
// clears the modified flag.
int CDocument::OnNewDocument() {
    m_strPathName.clear();
    m_bModified = 0;
    return 1;
}

void CDocument::Serialize(CArchive&) {}

int CDocument::OnOpenDocument(const std::string&) {
    CArchive ar(0);
    Serialize(ar);
    m_bModified = 0;
    return 1;
}
