// SPDX-License-Identifier: MIT
#include "qt/window/template_edit.h"

#include <QValidator>
#include <algorithm>
#include <climits>

#include "text/edit_text.h"

namespace {

// The pieces of a UTF-8 text, one for each UTF-16 unit that shows it, and that text.
void Split(const std::string& bytes, std::vector<std::string>& pieces, QString& shown) {
    pieces.clear();
    shown.clear();
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t code;
        const int length = Utf8SequenceAt(bytes, i, code);
        pieces.push_back(bytes.substr(i, static_cast<std::size_t>(length)));
        if (code > 0xFFFF) {
            shown += QChar(QChar::highSurrogate(code));
            shown += QChar(QChar::lowSurrogate(code));
            pieces.emplace_back();
        } else {
            shown += QChar(static_cast<char16_t>(code));
        }
        i += static_cast<std::size_t>(length);
    }
}

// The lengths of the parts that old and text share at their start and at their end, never
// splitting a surrogate pair and never overlapping. The changed part ends at the cursor, so
// that a change among equal characters (two replacement marks, say) is found where it was made.
void SharedEnds(const QString& old, const QString& text, int cursor, int& prefix, int& suffix) {
    const int shorter = static_cast<int>(std::min(old.size(), text.size()));
    const int afterCursor =
        static_cast<int>(text.size()) - std::clamp(cursor, 0, static_cast<int>(text.size()));
    suffix = 0;
    while (suffix < std::min(shorter, afterCursor) &&
           old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix])
        ++suffix;
    if (suffix > 0 && text[text.size() - suffix].isLowSurrogate())
        --suffix;
    prefix = 0;
    while (prefix < shorter - suffix && old[prefix] == text[prefix]) ++prefix;
    if (prefix > 0 && text[prefix - 1].isHighSurrogate())
        --prefix;
}

}  // namespace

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
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { TakeChange(text); });
}

void TemplateEdit::TakeChange(const QString& text) {
    if (m_setting)
        return;
    int prefix, suffix;
    SharedEnds(m_accepted, text, cursorPosition(), prefix, suffix);
    std::vector<std::string> pieces(m_pieces.begin(), m_pieces.begin() + prefix);
    for (int i = prefix; i < text.size() - suffix; ++i) {
        if (text[i].isLowSurrogate() && i > prefix && text[i - 1].isHighSurrogate()) {
            pieces.emplace_back();
            continue;
        }
        const int units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        pieces.push_back(text.mid(i, units).toUtf8().toStdString());
    }
    pieces.insert(pieces.end(), m_pieces.end() - suffix, m_pieces.end());
    m_pieces.swap(pieces);
    m_accepted = text;
}

void TemplateEdit::SetBytes(const std::string& text) {
    QString shown;
    Split(text, m_pieces, shown);
    m_setting = true;
    setText(shown);
    m_setting = false;
    m_accepted = shown;
    // Whatever the edit made of the text stands in the pieces too.
    if (this->text() != shown)
        TakeChange(this->text());
}

std::string TemplateEdit::Bytes() const {
    return BytesOf(0, static_cast<int>(m_pieces.size()));
}

std::string TemplateEdit::BytesOf(int from, int to) const {
    std::string out;
    for (int i = from; i < to; ++i) out += m_pieces[static_cast<std::size_t>(i)];
    return out;
}

QString TemplateEdit::Fit(const QString& proposed, int& pos) const {
    const QString& old = m_accepted;
    // The entered part ends at the cursor: what follows it was there before. Taken from the
    // cursor, the part is found even where the old text goes on as it begins.
    int prefix, suffix;
    SharedEnds(old, proposed, pos, prefix, suffix);
    const QString head = proposed.left(prefix);
    const QString tail = proposed.right(suffix);
    const std::string inserted =
        proposed.mid(prefix, proposed.size() - prefix - suffix).toUtf8().toStdString();
    int room = INT_MAX;
    // The parts kept are counted as the bytes behind them, a stray byte as 1.
    if (m_limit >= 0)
        room = std::max(0, m_limit - TextWidth(BytesOf(0, prefix)) -
                               TextWidth(BytesOf(static_cast<int>(old.size()) - suffix,
                                                 static_cast<int>(old.size()))));
    const std::string kept = CutToWidth(FirstLine(inserted), room);
    if (kept.size() == inserted.size())
        return proposed;
    const QString middle = QString::fromUtf8(kept.data(), static_cast<int>(kept.size()));
    pos = static_cast<int>(head.size() + middle.size());
    return head + middle + tail;
}
