// SPDX-License-Identifier: MIT
#include "qt/window/qt_view_widget.h"

#include <QHelpEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolTip>

#include "qt/draw/qt_dc.h"
#include "qt/window/accessible.h"
#include "qt/window/printer.h"
#include "qt/window/qt_frame_window.h"
#include "qt/window/startup_probe.h"

namespace {

int RunQtPrintDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// Shared by every view widget and never null, so RunPrintDialog calls it unchecked; a null runner
// puts Qt's own dialog back.
PrintDialogRunner g_printDialog = RunQtPrintDialog;

}  // namespace

void SetPrintDialogRunner(PrintDialogRunner runner) {
    g_printDialog = runner ? runner : RunQtPrintDialog;
}

QtViewWidget::QtViewWidget(CView& view, QtFrameWindow& frame)
    : QWidget(&frame), m_view(&view), m_frame(frame) {
    // Qt then skips erasing before a paint, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    // The window's one control: a screen reader finds the graph where the keyboard is.
    setFocusPolicy(Qt::StrongFocus);
    InstallGraphRole();
}

// Ends a job that StartPrintDoc began and EndPrintDoc has not closed.
QtViewWidget::~QtViewWidget() {
    if (m_printPainter.isActive())
        m_printPainter.end();
}

void QtViewWidget::InvalidateView(int) {
    // Later, as the repaint: the caller may change what the view shows after asking.
    QMetaObject::invokeMethod(this, &QtViewWidget::UpdateAccessibleText, Qt::QueuedConnection);
    update();
}

// After Detach the widget keeps the last texts it was given.
void QtViewWidget::UpdateAccessibleText() {
    if (!m_view)
        return;
    const QString name = QString::fromUtf8(m_view->AccessibleName().c_str());
    const QString description = QString::fromUtf8(m_view->AccessibleDescription().c_str());
    // Each change is an event to the screen reader: only real changes are sent.
    if (accessibleName() != name)
        setAccessibleName(name);
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

// The inner scope ends the QtDC before its painter is ended. Once the view is detached, only the
// white ground is painted.
void QtViewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_view) {
        QtDC dc(painter);
        m_view->OnDraw(&dc);
        UpdateAccessibleText();  // the texts say what this picture shows
    }
    painter.end();
    NoteFirstPaint();
}

bool QtViewWidget::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const std::string text =
        m_view ? m_view->ReadoutAt(help->pos().x(), help->pos().y()) : std::string();
    if (text.empty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The tip holds only for the pixel it speaks of: a move lets the next rest tell anew.
    QToolTip::showText(help->globalPos(), QString::fromUtf8(text.c_str()), this,
                       QRect(help->pos(), QSize(1, 1)));
    return true;
}

// Only a declined dialog gives 0; direct prints and previews skip the dialog. The resolution is
// set after it, since the dialog works on the same shared printer.
int QtViewWidget::PreparePrinting(CPrintInfo& info) {
    QPrinter& printer = SharedPrinter();
    if (!info.m_bDirect && !info.m_bPreview && !RunPrintDialog(printer))
        return 0;
    KeepPrinterResolution(printer);
    return 1;
}

int QtViewWidget::RunPrintDialog(QPrinter& printer) {
    return WithProposedOutputFile(printer, m_view ? m_view->PrintToFileName() : std::string(),
                                  [&] { return g_printDialog(printer, window()); });
}

// The returned context stays owned by the widget and lasts until EndPrintDoc; nullptr means the
// printer could not be started.
CDC* QtViewWidget::StartPrintDoc(const std::string& docName) {
    QPrinter& printer = SharedPrinter();
    // Cleared before begin, so a job that fails to start does not keep the success of the one
    // before.
    m_lastPrintOk = 0;
    printer.setDocName(QString::fromUtf8(docName.c_str()));
    KeepPrinterResolution(printer);
    if (!m_printPainter.begin(&printer))
        return nullptr;
    m_printDC = PrintingDC(m_printPainter);
    m_firstPage = 1;
    return m_printDC.get();
}

// QPainter::begin has already opened the first page, so a job of three pages calls newPage twice.
// The page number passed in plays no part.
void QtViewWidget::StartPage(int) {
    if (!m_firstPage)
        SharedPrinter().newPage();
    m_firstPage = 0;
}

// The context draws through the painter, so it goes first. Ending a painter that never began
// returns false and leaves the result at 0.
void QtViewWidget::EndPrintDoc() {
    m_printDC.reset();
    m_lastPrintOk = m_printPainter.end() ? 1 : 0;
}

int QtViewWidget::ShowPrintPreview(CView& view, const CPrintInfo& info) {
    return m_frame.OpenPreview(view, info);
}
