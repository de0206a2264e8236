// SPDX-License-Identifier: MIT
#include "qt/window/preview_panel.h"

#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "qt/window/accessible.h"

// Shows a printer's page under a row of buttons. Zooming is handled here by the preview widget,
// while print and close requests leave as signals for the owner to act on. Whenever the preview
// needs its pages, it asks for them through a signal, and the paint callback given at construction
// draws them. The buttons are made before the tab order is set, since that order is read from
// their list.
PreviewPanel::PreviewPanel(QPrinter& printer, std::function<void(QPainter&)> paint, QWidget* parent)
    : QWidget(parent),
      m_preview(new QPrintPreviewWidget(&printer, this)),
      m_paint(std::move(paint)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tools = new QToolBar(this);
    tools->setMovable(false);
    tools->setFloatable(false);
    layout->addWidget(tools);
    layout->addWidget(m_preview, 1);
    NameToolBar(*tools, QString::fromUtf8("印刷ﾌﾟﾚﾋﾞｭｰのﾂｰﾙ ﾊﾞｰ"));

    QToolButton* print = AddButton(tools, "印刷...");
    QToolButton* zoomIn = AddButton(tools, "拡大");
    QToolButton* zoomOut = AddButton(tools, "縮小");
    QToolButton* close = AddButton(tools, "閉じる");
    connect(print, &QToolButton::clicked, this, &PreviewPanel::printRequested);
    connect(zoomIn, &QToolButton::clicked, m_preview, [this] { m_preview->zoomIn(); });
    connect(zoomOut, &QToolButton::clicked, m_preview, [this] { m_preview->zoomOut(); });
    connect(close, &QToolButton::clicked, this, &PreviewPanel::closeRequested);

    // A sheet at fit zoom is a fifth of its printed size or less: its labels are a few pixels
    // high and read only smoothed. Lines stay whole pixels, as on screen.
    if (auto* view = m_preview->findChild<QGraphicsView*>()) {
        view->setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        view->setAccessibleName(QString::fromUtf8("印刷ｲﾒｰｼﾞ"));
        QWidget::setTabOrder(m_buttons.back(), view);
    }
    for (std::size_t i = 1; i < m_buttons.size(); ++i)
        QWidget::setTabOrder(m_buttons[i - 1], m_buttons[i]);
    // The painter lives only for this call: its destructor ends the painting on the target before
    // control returns to the preview, which then has a finished page to show.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* target) {
        QPainter painter(target);
        m_paint(painter);
    });
}

QToolButton* PreviewPanel::AddButton(QToolBar* bar, const char* text) {
    auto* button = new QToolButton(bar);
    button->setText(QString::fromUtf8(text));
    button->setAccessibleName(button->text());
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    // Toolbar buttons take no focus by default; these are the preview's only controls.
    button->setFocusPolicy(Qt::StrongFocus);
    bar->addWidget(button);
    // Creation order is kept: it gives the left-to-right list and the Tab sequence.
    m_buttons.push_back(button);
    return button;
}

void PreviewPanel::FocusPage() {
    // The page is a graphics view inside Qt's widget, found by type; without one, the first button
    // takes the focus.
    if (auto* view = m_preview->findChild<QGraphicsView*>())
        view->setFocus(Qt::OtherFocusReason);
    else
        m_buttons.front()->setFocus(Qt::OtherFocusReason);
}

void PreviewPanel::keyPressEvent(QKeyEvent* event) {
    // Escape with a modifier held is not a close request and goes to the base class like other
    // keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}
