// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QSize>
#include <vector>

class QAction;
class QToolBar;

// The contrast ratio of two colours as the accessibility guidelines define it: 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// Black or white, whichever stands out more against background.
QColor InkFor(const QColor& background);

// How far a disabled image's outline stands out from its bar: plain to see, and far less than
// the enabled image's.
constexpr double kDisabledContrast = 2.0;

// The colour between bar and ink whose contrast ratio with bar is kDisabledContrast, or ink
// where even ink has less.
QColor DisabledInk(const QColor& ink, const QColor& bar);

// The icon of one of the toolbar's drawings (kToolbarImages, with "@ink" for its outline colour,
// black or white) of size units, as the build drew it for each device pixel ratio up to 3, so it
// is sharp on every screen; its disabled image is made for a bar of colour bar. Empty for another
// drawing or ink.
QIcon DrawnIcon(const char* svg, const QColor& ink, const QSize& size, const QColor& bar);

// Keeps the drawn images of a toolbar's actions legible: they are drawn again, with the ink
// that suits the bar, whenever the bar's palette or style changes (a dark theme, say).
class ToolbarIcons : public QObject {
public:
    ToolbarIcons(QToolBar& bar, QSize size);
    void Add(QAction* action, const char* svg);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawAll();

    QToolBar& m_bar;
    QSize m_size;
    std::vector<std::pair<QAction*, const char*>> m_images;
};
