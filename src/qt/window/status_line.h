// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QString>

// A label of fixed lines, each shortened in its middle to the label's width (a long path keeps
// its start and its file name); the whole text is its tip and what a screen reader says.
class StatusLine : public QLabel {
public:
    StatusLine(int lines, QWidget* parent);
    void SetFullText(const QString& text);
    const QString& FullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();
    int m_lines;
    QString m_full;
};
