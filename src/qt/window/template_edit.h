// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <string>
#include <vector>

// The single-line edit of a dialog template. What the user enters (typed, pasted, dropped or
// composed) is cut to its first line and to the room the width limit leaves; the text the
// program sets stands as it is, and every part of it that the user does not change is handed
// back byte for byte, bytes that are no UTF-8 (shown as a replacement mark each) included.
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
    // The bytes of the characters from to to (indices of the text as it was before the change
    // under way).
    std::string BytesOf(int from, int to) const;
    // Follows a change of the text from m_accepted to text in m_pieces.
    void TakeChange(const QString& text);

    int m_limit = -1;
    // The bytes behind each UTF-16 unit of the text: a character's UTF-8, a stray byte's own
    // byte; the second half of a surrogate pair holds none.
    std::vector<std::string> m_pieces;
    QString m_accepted;  // the text before the change under way
    bool m_setting = false;
    friend class EditRule;
};
