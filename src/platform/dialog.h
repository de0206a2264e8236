#pragma once

#include "platform/cmd_target.h"
#include "platform/resources.h"

class CFrameWnd;

// A modal dialog built from its template and run with DoModal.
class CDialog : public CCmdTarget {
public:
    explicit CDialog(unsigned templateId, CFrameWnd* parent = nullptr);
    ~CDialog() override = default;

    // Runs the dialog until it ends; IDOK, IDCANCEL, or -1 when it cannot be shown.
    virtual int DoModal();
    // Called once the controls exist; 1 lets the framework pick the focus.
    virtual int OnInitDialog() { return 1; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // Ends the modal run with result.
    void EndDialog(int result);

    unsigned GetTemplateID() const { return m_templateId; }
    const DialogTemplate* GetTemplate() const { return FindDialog(m_templateId); }
    CFrameWnd* GetParent() const { return m_parent; }

private:
    unsigned m_templateId;
    CFrameWnd* m_parent;
};

// Dialog units to pixels: a horizontal unit is a quarter of the dialog font's average character
// width, a vertical unit an eighth of its height.
inline int DialogUnitsX(int units, int averageCharWidth) {
    return units * averageCharWidth / 4;
}
inline int DialogUnitsY(int units, int charHeight) {
    return units * charHeight / 8;
}
