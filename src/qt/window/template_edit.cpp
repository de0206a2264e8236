// SPDX-License-Identifier: MIT
#include "qt/window/template_edit.h"

#include <QValidator>
#include <algorithm>
#include <climits>

#include "text/edit_text.h"

// A validator sees every change of the text, whichever way it came, and may rewrite it.
class EditRule : public QValidator {
public:
    explicit EditRule(TemplateEdit& edit) : QValidator(&edit), m_edit(edit) {}
    State validate(QString& input, int& pos) const override {
        // While SetBytes is running the text passes through uncut, so a program text wider than
        // the limit, or one with a line break, stands.
        if (!m_edit.m_setting)
            input = m_edit.Fit(input, pos);
        // No change is ever refused: the rule works by rewriting input and pos in place.
        return Acceptable;
    }

private:
    TemplateEdit& m_edit;
};

TemplateEdit::TemplateEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new EditRule(*this));
    // This runs after the validator, so during a change Fit still finds the previous text in
    // m_accepted.
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_accepted = text; });
}

void TemplateEdit::SetBytes(const std::string& text) {
    m_bytes = text;
    // setText runs the validator as typing does, so the flag has to be up before the call and down
    // after it.
    m_setting = true;
    setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    m_setting = false;
    m_accepted = this->text();
    m_shown = m_accepted;
}

std::string TemplateEdit::Bytes() const {
    // Bytes that are not valid UTF-8 do not survive the conversion to QString, so the stored bytes
    // are returned as long as the text equals what they were shown as, even if the user changed it
    // and changed it back.
    return text() == m_shown ? m_bytes : text().toUtf8().toStdString();
}

QString TemplateEdit::Fit(const QString& proposed, int& pos) const {
    const QString& old = m_accepted;
    const int shorter = static_cast<int>(std::min(old.size(), proposed.size()));
    // The entered part ends at the cursor: what follows it was there before. Taken from the
    // cursor, the part is found even where the old text goes on as it begins.
    const int afterCursor =
        static_cast<int>(proposed.size()) - std::clamp(pos, 0, static_cast<int>(proposed.size()));
    int suffix = 0;
    while (suffix < std::min(shorter, afterCursor) &&
           old[old.size() - 1 - suffix] == proposed[proposed.size() - 1 - suffix])
        ++suffix;
    // Two characters outside the BMP can share a low surrogate and differ in the high one; the
    // kept tail must not begin with half a pair.
    if (suffix > 0 && proposed[proposed.size() - suffix].isLowSurrogate())
        --suffix;
    int prefix = 0;
    while (prefix < shorter - suffix && old[prefix] == proposed[prefix]) ++prefix;
    if (prefix > 0 && proposed[prefix - 1].isHighSurrogate())
        --prefix;
    const QString head = proposed.left(prefix);
    const QString tail = proposed.right(suffix);
    const std::string inserted =
        proposed.mid(prefix, proposed.size() - prefix - suffix).toUtf8().toStdString();
    // With limit 4 and "abc" accepted, pasting "xy" after "a" proposes "axybc" with pos 3: tail
    // "bc", head "a", room 4 - 1 - 2 = 1, so "x" is kept and the result is "axbc" with pos 2. A
    // text already over the limit gives room 0, yet deleting still works, as nothing is inserted.
    int room = INT_MAX;
    if (m_limit >= 0)
        room = std::max(0, m_limit - TextWidth(head.toUtf8().toStdString()) -
                               TextWidth(tail.toUtf8().toStdString()));
    const std::string kept = CutToWidth(FirstLine(inserted), room);
    if (kept.size() == inserted.size())
        return proposed;
    const QString middle = QString::fromUtf8(kept.data(), static_cast<int>(kept.size()));
    pos = static_cast<int>(head.size() + middle.size());
    return head + middle + tail;
}
