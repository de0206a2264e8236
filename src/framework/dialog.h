// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "framework/cmd_target.h"
#include "framework/resources.h"

class CDataExchange;
class CFrameWnd;

// The controls of a dialog while it runs, addressed by their template ids. The desktop that
// runs the dialog provides them; texts are UTF-8.
class DialogControls {
public:
    virtual ~DialogControls() = default;
    virtual std::string GetText(unsigned id) = 0;
    virtual void SetText(unsigned id, const std::string& text) = 0;
    // The most an edit takes by typing, as a width (edit_text.h).
    virtual void SetLimit(unsigned id, int width) = 0;
    // Gives the control the focus; an edit's text is selected, so typing replaces it.
    virtual void SetFocus(unsigned id) = 0;
};

// A modal dialog built from its template and run with DoModal.
class CDialog : public CCmdTarget {
public:
    explicit CDialog(unsigned templateId, CFrameWnd* parent = nullptr);
    ~CDialog() override = default;

    // Runs the dialog until it ends; IDOK, IDCANCEL, or -1 when it cannot be shown.
    virtual int DoModal();
    // Called once the controls exist: fills them from the fields. 1 lets the framework put the
    // focus on the first tab stop.
    virtual int OnInitDialog();
    // Takes the controls into the fields and ends with IDOK when every check passes; otherwise
    // the dialog stays open with the failing control focused.
    virtual void OnOK();
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // Ends the modal run with result.
    void EndDialog(int result);

    // Moves values between the controls and the fields: controls to fields when
    // saveAndValidate is 1, with the checks; fields to controls otherwise. 0 when a check
    // failed: its message was shown and the transfer stopped there.
    int UpdateData(int saveAndValidate = 1);

    unsigned GetTemplateID() const { return m_templateId; }
    const DialogTemplate* GetTemplate() const { return FindDialog(m_templateId); }
    CFrameWnd* GetParent() const { return m_parent; }

    // The desktop attaches the controls for the time of a modal run, and detaches them
    // (nullptr) at its end.
    void AttachControls(DialogControls* controls) { m_controls = controls; }
    DialogControls* Controls() const { return m_controls; }

protected:
    // The transfers between controls and fields, in the order the checks run.
    virtual void DoDataExchange(CDataExchange&) {}

private:
    unsigned m_templateId;
    CFrameWnd* m_parent;
    DialogControls* m_controls = nullptr;
};

// Dialog units to pixels: a horizontal unit is a quarter of the dialog font's average character
// width, a vertical unit an eighth of its height.
inline int DialogUnitsX(int units, int averageCharWidth) {
    return units * averageCharWidth / 4;
}
inline int DialogUnitsY(int units, int charHeight) {
    return units * charHeight / 8;
}

// 1 when a control of this kind takes the focus with the Tab key.
int IsTabStop(DialogControl::Kind kind);

// What a screen reader calls control index of t: the caption of the group box around it, then
// its own text (a button's) or the label beside or above it, or else its own text.
std::string AccessibleNameOf(const DialogTemplate& t, std::size_t index);
// The name a message gives the edit editId of t: its label, or the caption of the group box
// around it, or both ("外枠設定の線の太さ") where several edits share the label; empty when t
// has no such edit.
std::string FieldNameOf(const DialogTemplate& t, unsigned editId);
