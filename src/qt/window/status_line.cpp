// SPDX-License-Identifier: MIT
#include "qt/window/status_line.h"

#include <QFontMetrics>
#include <QStringList>

// Keeps the unshortened text in m_full and rebuilds the visible text from it on each new text and
// each resize, so widening the label brings back what was cut.
StatusLine::StatusLine(int lines, QWidget* parent) : QLabel(parent), m_lines(lines) {
    setTextFormat(Qt::PlainText);
    // Never wider than the window gives it; always as high as its lines.
    setMinimumWidth(1);
    setMinimumHeight(fontMetrics().lineSpacing() * lines);
}

void StatusLine::SetFullText(const QString& text) {
    if (text == m_full)
        return;
    m_full = text;
    setToolTip(text);
    setAccessibleName(text);
    Elide();
}

void StatusLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void StatusLine::Elide() {
    // With m_lines 2, a one-line text gets an empty second line, so the vertically centred label
    // doesn't shift its first line.
    QStringList lines = m_full.split(QLatin1Char('\n'));
    while (lines.size() < m_lines) lines << QString();
    const int width = contentsRect().width();
    for (QString& line : lines) line = fontMetrics().elidedText(line, Qt::ElideMiddle, width);
    setText(lines.join(QLatin1Char('\n')));
}
