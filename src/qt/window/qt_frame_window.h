// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <vector>

#include "framework/frame_wnd.h"
#include "framework/view.h"

class QAction;
class QKeySequence;
class QMenu;
class QPrintPreviewWidget;
class QScrollArea;
class QStackedWidget;
class QToolBar;
class QtViewWidget;
class StatusLine;

// The main window of a frame: menu bar, toolbar and shortcuts built from the frame's resources,
// the view, and the print preview that takes the view's place.
class QtFrameWindow : public QMainWindow {
    Q_OBJECT
public:
    QtFrameWindow(CFrameWnd& frame, Qt::WindowFlags flags);
    ~QtFrameWindow() override;

    // The frame is gone; the window only waits to be deleted.
    void Detach();
    CFrameWnd* Frame() const { return m_frame; }

    void BuildMenuBar(const MenuResource* menu);
    void BuildShortcuts(const AcceleratorResource* keys);
    int BuildToolBar(CToolBar& bar);
    QtViewWidget* CreateView(CView& view);
    // Places the frame, decorations included; within the screen's available area, which a
    // large default size on a high-resolution screen would overrun.
    void SetFrameGeometry(int x, int y, int cx, int cy);
    // The size the view has when the frame has its default size, the one it was first asked
    // for, whatever its size now: at that size the picture is drawn unscaled.
    QSize NaturalViewSize();
    void ShowState(int cmdShow);

    // Sends a command along the frame's route, then refreshes the toolbar.
    void RunCommand(unsigned id);
    // The enable and check state of every toolbar button, as the route says now.
    void UpdateToolBar();
    void UpdateMenu(QMenu* menu);
    // The toolbar and the keys, as the route says now.
    void UpdateCommandStates();

    int OpenPreview(CView& view, const CPrintInfo& info);
    void ClosePreview();
    QPrintPreviewWidget* Preview() const { return m_preview; }

    // The line under the graph that a watching window shows; the window grows by its height,
    // so that the graph keeps its size. Made at the first call; no other run has one.
    void ShowStatusLine(const QString& text);
    const StatusLine* WatchStatusLine() const { return m_statusLine; }

    QToolBar* ToolBar() const { return m_toolBar; }
    QtViewWidget* ViewWidget() const { return m_viewWidget; }
    // What holds the view and scrolls it when the window is too small for a legible picture.
    QScrollArea* ViewArea() const { return m_viewArea; }
    const std::vector<QAction*>& ShortcutActions() const { return m_shortcuts; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void UpdateActions(const QList<QAction*>& actions, bool off = false);
    // The enable state of the keys, as their commands' and the preview's say.
    void UpdateShortcuts();
    // The window's shortcut action that sends id for key, or nullptr.
    QAction* ShortcutAction(unsigned id, const QKeySequence& key) const;
    // An action that sends id along the route; it goes with owner.
    QAction* CommandAction(const QString& text, unsigned id, QObject* owner);
    // Brings the frame, decorations included, to the place and size the frame asked for.
    void PlaceFrame();
    // The frame the window is placed at: the one asked for, below it the status line's height.
    QRect WantedFrame() const;
    // What the window manager's caption and borders add to the window's size; nothing while
    // they are not known.
    QSize Decorations() const;

    CFrameWnd* m_frame;
    const MenuResource* m_menu = nullptr;
    QStackedWidget* m_stack;
    QtViewWidget* m_viewWidget = nullptr;
    QScrollArea* m_viewArea = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::vector<QAction*> m_shortcuts;
    QWidget* m_previewPanel = nullptr;
    QPrintPreviewWidget* m_preview = nullptr;
    CView* m_previewView = nullptr;
    CPrintInfo m_previewInfo;
    QRect m_wantedFrame;
    QSize m_defaultFrame;  // as first asked for, before the screen had its say
    QSize m_naturalView;
    bool m_awaitingDecorations = false;
    StatusLine* m_statusLine = nullptr;
};

// The frame's view of its window.
class QtFramePeer : public FrameWindowPeer {
public:
    explicit QtFramePeer(QtFrameWindow* window) : m_window(window) {}
    ~QtFramePeer() override;

    QtFrameWindow* Window() const { return m_window; }

    void SetTitle(const std::string& title) override;
    void SetIcon(const IconResource* icon) override;
    void SetMenuBar(const MenuResource* menu) override;
    void SetAccelerators(const AcceleratorResource* keys) override;
    ViewHost* CreateViewWindow(CView& view) override;
    int CreateToolBar(CToolBar& bar) override;
    void ShowToolBar(int show) override;
    void MoveWindow(int x, int y, int cx, int cy, int repaint) override;
    void ShowWindow(int cmdShow) override;
    void UpdateWindow() override;
    void DragAcceptFiles(int accept) override;
    void PostClose() override;
    void Hide() override;

private:
    QPointer<QtFrameWindow> m_window;
};

// The Qt window of a frame, or nullptr.
QtFrameWindow* WindowOf(const CFrameWnd* frame);
