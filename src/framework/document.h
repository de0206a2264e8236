// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "framework/cmd_target.h"

class CArchive {
public:
    explicit CArchive(int storing) : m_storing(storing ? 1 : 0) {}
    int IsStoring() const { return m_storing; }
    int IsLoading() const { return !m_storing; }

private:
    int m_storing;
};

// The framework's document: a path name, a title and a modified flag. Before the document is
// replaced or its frame closes, the framework asks SaveModified whether that may happen.
class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override = default;

    // The framework's own new-document step: empties the path name and clears the modified flag.
    virtual int OnNewDocument();
    virtual void Serialize(CArchive& ar);
    // The framework's open of a named file: reads it through Serialize; 1 on success.
    virtual int OnOpenDocument(const std::string& path);
    // 1 when what the document holds may be replaced or closed now (saved, or given up by the
    // user), 0 when the command that asked must stop. Nothing to keep here.
    virtual int SaveModified() { return 1; }

    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path) { m_strPathName = path; }
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title) { m_strTitle = title; }
    int IsModified() const { return m_bModified; }
    void SetModifiedFlag(int modified = 1) { m_bModified = modified ? 1 : 0; }

private:
    std::string m_strPathName;
    std::string m_strTitle;
    int m_bModified = 0;
};
