// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <string>

// The single-line edit of a dialog template. What the user enters (typed, pasted, dropped or
// composed) is cut to its first line and to the room the width limit leaves; the text the
// program sets stands as it is, and is handed back byte for byte until the user changes it.
class TemplateEdit : public QLineEdit {
public:
    explicit TemplateEdit(QWidget* parent);

    // The most the user can enter, as a width (text/edit_text.h); -1 for no limit.
    void SetWidthLimit(int width) { m_limit = width; }
    int WidthLimit() const { return m_limit; }
    void SetBytes(const std::string& text);
    std::string Bytes() const;

    // The rule applied to a change from m_accepted to proposed, pos the cursor after it: the
    // inserted part keeps its first line and what fits. Returns the text to keep, pos its
    // cursor.
    QString Fit(const QString& proposed, int& pos) const;

private:
    int m_limit = -1;
    std::string m_bytes;  // as set by the program
    QString m_shown;      // how the edit shows them
    QString m_accepted;   // the text before the change under way
    bool m_setting = false;
    friend class EditRule;
};
