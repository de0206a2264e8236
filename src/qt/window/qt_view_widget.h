// SPDX-License-Identifier: MIT
#pragma once

#include <QPainter>
#include <QWidget>
#include <memory>

#include "framework/view.h"
#include "qt/window/picture_fit.h"

class QPrinter;
class QtDC;
class QtFrameWindow;

// The window of a view: paints through the view's OnDraw, scaled to fit the window, runs its
// print jobs on the shared printer and opens its preview in the frame.
class QtViewWidget : public QWidget, public ViewHost {
    Q_OBJECT
public:
    QtViewWidget(CView& view, QtFrameWindow& frame);
    ~QtViewWidget() override;

    void Detach() { m_view = nullptr; }
    CView* View() const { return m_view; }
    // 1 when the last print job opened and closed its device.
    int LastPrintOk() const { return m_lastPrintOk; }

    void InvalidateView(int erase) override;
    int PreparePrinting(CPrintInfo& info) override;
    CDC* StartPrintDoc(const std::string& docName) override;
    void StartPage(int page) override;
    void EndPrintDoc() override;
    int ShowPrintPreview(CView& view, const CPrintInfo& info) override;

    // Where the picture lies in the widget now: its scale and the place of its top-left corner.
    PictureFit Fit() const;
    // The point of the picture under a point of the widget.
    QPoint PictureAt(const QPoint& widgetPoint) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The marker's keys go to the view; the others to the window.
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Never smaller than the picture at its legible scale: the scroll bars take over there.
    void KeepLegibleSize();
    // The print dialog, with the view's name for a print to a file; 1 when it chose to print.
    int RunPrintDialog(QPrinter& printer);
    // The view's accessible name and description on the widget.
    void UpdateAccessibleText();

    CView* m_view;
    QtFrameWindow& m_frame;
    QPainter m_printPainter;
    std::unique_ptr<QtDC> m_printDC;
    int m_firstPage = 1;
    int m_lastPrintOk = 0;
};

// Runs the print dialog on printer; tests replace it. 1 when the user chose to print.
using PrintDialogRunner = int (*)(QPrinter& printer, QWidget* parent);
void SetPrintDialogRunner(PrintDialogRunner runner);
