// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QPainter;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;
class QToolButton;

// The print preview in the main window's place of the view: a small toolbar (print, zoom in,
// zoom out, close), then the page. Every button is in the focus chain, Tab reaches each, and
// Escape ends the preview as its close button does. The page's text is smoothed, so the whole
// sheet at fit zoom stays readable.
class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    // paint draws the page on a painter open on the preview's printer.
    PreviewPanel(QPrinter& printer, std::function<void(QPainter&)> paint, QWidget* parent);

    QPrintPreviewWidget* Preview() const { return m_preview; }
    // The toolbar's buttons, left to right.
    const std::vector<QToolButton*>& Buttons() const { return m_buttons; }
    // Puts the keyboard focus on the page, ready for scrolling and Tab.
    void FocusPage();

signals:
    void printRequested();
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* AddButton(QToolBar* bar, const char* text);

    QPrintPreviewWidget* m_preview;
    std::vector<QToolButton*> m_buttons;
    std::function<void(QPainter&)> m_paint;
};
