// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

class CDocument;
class CFrameWnd;
class CView;

// The one-document template: one document, one frame and one view, made on the first command
// of the run and reused by every later new-document or open command.
class CSingleDocTemplate {
public:
    using NewDocument = CDocument* (*)();
    using NewFrame = CFrameWnd* (*)();
    using NewView = CView* (*)();
    // How a named file is opened; the document's own OnOpenDocument when none is set.
    using OpenFile = int (*)(CDocument& doc, const std::string& path);

    CSingleDocTemplate(unsigned id, NewDocument newDocument, NewFrame newFrame, NewView newView);
    ~CSingleDocTemplate();
    CSingleDocTemplate(const CSingleDocTemplate&) = delete;
    CSingleDocTemplate& operator=(const CSingleDocTemplate&) = delete;

    // nullptr path: a new document; else the named file. The document; nullptr on failure or
    // when the document in use may not be replaced (its SaveModified said no).
    CDocument* OpenDocumentFile(const std::string* path, int makeVisible = 1);
    void SetOpenFile(OpenFile open) { m_openFile = open; }

    // Field n (0-based) of the template string.
    std::string GetDocString(int n) const;
    unsigned GetResourceID() const { return m_id; }
    CDocument* GetDocument() const { return m_document.get(); }
    CFrameWnd* GetFrame() const { return m_frame.get(); }

    // The end of the run: the frame with its view goes first, then the document.
    void CloseAllDocuments();

    // Makes a T with no arguments, as the template's factories do.
    template <class T, class Base>
    static Base* Create() {
        return new T;
    }

private:
    int CreateDocumentAndFrame();
    void InitialUpdateFrame(int makeVisible);

    unsigned m_id;
    NewDocument m_newDocument;
    NewFrame m_newFrame;
    NewView m_newView;
    OpenFile m_openFile = nullptr;
    std::unique_ptr<CDocument> m_document;
    std::unique_ptr<CFrameWnd> m_frame;
};
