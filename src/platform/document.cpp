/*
 * Gives documents a default reset and a Serialize that stores nothing.
 */
#include "platform/document.h"

int CDocument::OnNewDocument() {
    m_strPathName.clear();
    m_bModified = 0;
    return 1;
}

void CDocument::Serialize(CArchive&) {}
