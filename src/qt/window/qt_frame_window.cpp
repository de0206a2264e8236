// SPDX-License-Identifier: MIT
#include "qt/window/qt_frame_window.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMoveEvent>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "framework/resources.h"
#include "framework/toolbar.h"
#include "framework/win_app.h"
#include "qt/draw/qt_dc.h"
#include "qt/window/accessible.h"
#include "qt/window/preview_panel.h"
#include "qt/window/printer.h"
#include "qt/window/qt_view_widget.h"
#include "qt/window/status_line.h"
#include "qt/window/toolbar_icons.h"
#include "qt/window/window_flags.h"

namespace {

const char* const kCommandId = "qeltCommandId";

unsigned CommandIdOf(const QAction* action) {
    return action->property(kCommandId).toUInt();
}

// The etched handle at the left end of the toolbar; the bar itself stays where it is.
class Gripper : public QWidget {
public:
    explicit Gripper(QWidget* parent) : QWidget(parent) { setFixedSize(6, 18); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPalette& pal = palette();
        for (int x : {1, 3}) {
            p.setPen(pal.color(QPalette::Light));
            p.drawLine(x, 2, x, height() - 3);
            p.setPen(pal.color(QPalette::Dark));
            p.drawLine(x + 1, 2, x + 1, height() - 3);
        }
    }
};

}  // namespace

QtFrameWindow* WindowOf(const CFrameWnd* frame) {
    auto* peer = frame ? dynamic_cast<QtFramePeer*>(frame->GetPeer()) : nullptr;
    return peer ? peer->Window() : nullptr;
}

QtFrameWindow::QtFrameWindow(CFrameWnd& frame, Qt::WindowFlags flags)
    : QMainWindow(nullptr, flags), m_frame(&frame), m_stack(new QStackedWidget(this)) {
    setCentralWidget(m_stack);
    setContextMenuPolicy(Qt::NoContextMenu);
    // The toolbar follows the route whenever the event loop is about to wait.
    // So do the keys: one whose item would be disabled does nothing.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &QtFrameWindow::UpdateCommandStates);
}

QtFrameWindow::~QtFrameWindow() = default;

void QtFrameWindow::Detach() {
    m_frame = nullptr;
    if (m_viewWidget)
        m_viewWidget->Detach();
    m_previewView = nullptr;
}

QAction* QtFrameWindow::CommandAction(const QString& text, unsigned id, QObject* owner) {
    auto* action = new QAction(text, owner);
    action->setProperty(kCommandId, id);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    return action;
}

void QtFrameWindow::BuildMenuBar(const MenuResource* menu) {
    m_menu = menu;
    if (QWidget* old = menuWidget()) {
        setMenuWidget(nullptr);
        old->deleteLater();
    }
    if (!menu)
        return;
    auto* bar = new QMenuBar(this);
    QMenu* current = nullptr;
    for (std::size_t i = 0; i < menu->rows.count; ++i) {
        const MenuRow& row = menu->rows.rows[i];
        const QString text = QString::fromUtf8(row.text ? row.text : "");
        if (row.kind == MenuRow::kPopup) {
            current = bar->addMenu(text);
            connect(current, &QMenu::aboutToShow, this, [this, current] { UpdateMenu(current); });
        } else if (current && row.kind == MenuRow::kSeparator) {
            current->addSeparator();
        } else if (current) {
            // "Label\tCtrl+N": the label alone is the item's text, and so the name a screen
            // reader says. An item whose key the shortcut table holds for the same command is
            // that key's own action: the menu shows the key beside it, and the key still has
            // one owner only (two would cancel each other out as ambiguous).
            const int tab = text.indexOf(QLatin1Char('\t'));
            const QString label = tab < 0 ? text : text.left(tab);
            QAction* key =
                tab < 0 ? nullptr
                        : ShortcutAction(
                              row.id, QKeySequence(text.mid(tab + 1), QKeySequence::PortableText));
            if (key)
                key->setText(label);
            current->addAction(key ? key : CommandAction(label, row.id, current));
        }
    }
    setMenuBar(bar);
    // F10 opens the menu bar's first menu, as on every desktop; the action goes with the bar.
    auto* f10 = new QAction(bar);
    f10->setShortcut(QKeySequence(Qt::Key_F10));
    f10->setShortcutContext(Qt::WindowShortcut);
    connect(f10, &QAction::triggered, bar, [bar] {
        if (bar->isEnabled() && !bar->actions().isEmpty())
            bar->setActiveAction(bar->actions().first());
    });
    addAction(f10);
}

QAction* QtFrameWindow::ShortcutAction(unsigned id, const QKeySequence& key) const {
    for (QAction* a : m_shortcuts)
        if (CommandIdOf(a) == id && a->shortcut() == key)
            return a;
    return nullptr;
}

void QtFrameWindow::BuildShortcuts(const AcceleratorResource* keys) {
    for (QAction* a : m_shortcuts) {
        removeAction(a);
        delete a;
    }
    m_shortcuts.clear();
    if (!keys)
        return;
    for (std::size_t i = 0; i < keys->keys.count; ++i) {
        const Accelerator& key = keys->keys.rows[i];
        auto* action = new QAction(this);
        const unsigned id = key.id;
        action->setProperty(kCommandId, id);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_A + (key.letter - 'A'))));
        action->setShortcutContext(Qt::WindowShortcut);
        // A key does what its item would: nothing while the item is disabled.
        connect(action, &QAction::triggered, this, [this, id] {
            if (!m_frame)
                return;
            CCmdUI ui(id);
            UpdateCommandUI(*m_frame, ui);
            if (ui.m_enabled)
                RunCommand(id);
        });
        addAction(action);
        m_shortcuts.push_back(action);
    }
    UpdateShortcuts();
    // The menu's items take the new keys.
    if (m_menu)
        BuildMenuBar(m_menu);
}

int QtFrameWindow::BuildToolBar(CToolBar& bar) {
    const ToolbarResource* res = bar.GetResource();
    if (!res || !res->strip)
        return 0;
    const QPixmap strip(res->strip);
    if (strip.isNull())
        return 0;
    delete m_toolBar;
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName("toolbar");
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolBar->setIconSize(QSize(res->buttonWidth, res->buttonHeight));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // As the View menu calls it.
    NameToolBar(*m_toolBar, QString::fromUtf8("ﾂｰﾙ ﾊﾞｰ"));
    if (bar.GetBarStyle() & CBRS_GRIPPER)
        m_toolBar->addWidget(new Gripper(m_toolBar));
    // Drawn images where there are any: sharp at every scale and redrawn for a dark bar.
    ToolbarIcons* drawn =
        res->images ? new ToolbarIcons(*m_toolBar, m_toolBar->iconSize()) : nullptr;
    int image = 0;
    for (std::size_t i = 0; i < res->buttonCount; ++i) {
        const unsigned id = res->buttons[i];
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        const QString tip = QString::fromUtf8(StringField(LoadString(id), 1).c_str());
        QAction* action = CommandAction(tip, id, m_toolBar);
        if (drawn && static_cast<std::size_t>(image) < res->imageCount)
            drawn->Add(action, res->images[image]);
        else
            action->setIcon(QIcon(
                strip.copy(image * res->buttonWidth, 0, res->buttonWidth, res->buttonHeight)));
        if (bar.GetBarStyle() & CBRS_TOOLTIPS)
            action->setToolTip(tip);
        m_toolBar->addAction(action);
        ++image;
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_toolBar->setVisible(bar.IsVisible());
    UpdateToolBar();
    return 1;
}

QtViewWidget* QtFrameWindow::CreateView(CView& view) {
    m_viewWidget = new QtViewWidget(view, *this);
    // Without a frame of its own, and with no scroll bars while the picture fits: the view
    // then has all of the window's place, as it always had.
    m_viewArea = new QScrollArea(m_stack);
    m_viewArea->setFrameShape(QFrame::NoFrame);
    m_viewArea->setFocusPolicy(Qt::NoFocus);
    m_viewArea->setWidgetResizable(true);
    m_viewArea->setAlignment(Qt::AlignCenter);
    m_viewArea->setWidget(m_viewWidget);
    m_stack->addWidget(m_viewArea);
    m_stack->setCurrentWidget(m_viewArea);
    // As a document window's view: it has the keyboard from the start.
    m_viewWidget->setFocus(Qt::OtherFocusReason);
    return m_viewWidget;
}

void QtFrameWindow::SetFrameGeometry(int x, int y, int cx, int cy) {
    if (m_defaultFrame.isEmpty())
        m_defaultFrame = QSize(cx, cy);
    // A frame that does not fit the screen's free area (570 lines at twice the scale are more
    // than a 1080-line screen) gets what there is, and goes where all of it can be seen.
    const QScreen* place = QGuiApplication::screenAt(QPoint(x, y));
    if (!place)
        place = screen();
    if (place) {
        const QRect free = place->availableGeometry();
        const int below = m_statusLine ? statusBar()->sizeHint().height() : 0;
        cx = std::min(cx, free.width());
        cy = std::min(cy, free.height() - below);
        x = std::max(free.left(), std::min(x, free.left() + free.width() - cx));
        y = std::max(free.top(), std::min(y, free.top() + free.height() - below - cy));
    }
    m_wantedFrame = QRect(x, y, cx, cy);
    // The window manager's decorations are known only once the window is shown.
    const QSize decorations = Decorations();
    const QRect wanted = WantedFrame();
    resize(wanted.width() - decorations.width(), wanted.height() - decorations.height());
    move(x, y);
}

QRect QtFrameWindow::WantedFrame() const {
    const int below = m_statusLine ? statusBar()->sizeHint().height() : 0;
    return m_wantedFrame.adjusted(0, 0, 0, below);
}

void QtFrameWindow::ShowStatusLine(const QString& text) {
    if (!m_statusLine) {
        m_statusLine = new StatusLine(2, this);
        m_statusLine->setObjectName("watchStatus");
        m_statusLine->setAccessibleDescription(QString::fromUtf8("監視の状態"));
        statusBar()->setSizeGripEnabled(false);
        statusBar()->addWidget(m_statusLine, 1);
        if (!m_wantedFrame.isNull() && !isMaximized() && !isMinimized())
            SetFrameGeometry(m_wantedFrame.x(), m_wantedFrame.y(), m_wantedFrame.width(),
                             m_wantedFrame.height());
    }
    m_statusLine->SetFullText(text);
}

QSize QtFrameWindow::Decorations() const {
    // While the window manager is still taking the window, the frame Qt reports for it may be
    // smaller than the window itself, or as large as the screen: nothing is known yet.
    const QSize d = frameGeometry().size() - size();
    if (d.width() < 0 || d.height() < 0 || d.width() > width() / 2 || d.height() > height() / 2)
        return QSize(0, 0);
    return d;
}

QSize QtFrameWindow::NaturalViewSize() {
    if (!m_viewArea)
        return QSize();
    // What the window's decorations, menu bar and toolbar take, from the frame as it is now;
    // a maximised frame may lose its borders, so its last restored size tells instead.
    const bool restored = !isMaximized() && !isFullScreen() && !isMinimized();
    if (m_defaultFrame.isEmpty())
        return m_viewArea->size();
    // The watch's status line adds its own height to the frame, below the view.
    const QSize below(0, WantedFrame().height() - m_wantedFrame.height());
    if (restored || m_naturalView.isEmpty())
        m_naturalView = m_defaultFrame + below - Decorations() - (size() - m_viewArea->size());
    return m_naturalView;
}

void QtFrameWindow::ShowState(int cmdShow) {
    // The frame is placed when it first appears; showing it again keeps where the user put it.
    const bool first = !isVisible();
    if (first && cmdShow != SW_HIDE)
        AskForWindowType(*this);
    switch (cmdShow) {
        case SW_HIDE:
            hide();
            return;
        case SW_SHOWMINIMIZED:
            showMinimized();
            break;
        case SW_SHOWMAXIMIZED:
            showMaximized();
            break;
        case SW_SHOWNORMAL:
            showNormal();
            break;
        default:
            show();
            break;
    }
    if (!first)
        return;
    UpdateCommandStates();
    PlaceFrame();
    // A window manager may add its decorations only once the window is mapped; where they are
    // known already, a later move is the user's own and stays.
    m_awaitingDecorations = Decorations().isNull();
    QTimer::singleShot(0, this, &QtFrameWindow::PlaceFrame);
}

void QtFrameWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // Decorations arriving from the window manager move the client area: the frame, with its
    // decorations now known, goes back to its place and size once.
    if (m_awaitingDecorations && !Decorations().isNull()) {
        m_awaitingDecorations = false;
        PlaceFrame();
    }
}

void QtFrameWindow::PlaceFrame() {
    if (!m_wantedFrame.isNull() && !isMaximized() && !isMinimized() &&
        frameGeometry() != WantedFrame())
        SetFrameGeometry(m_wantedFrame.x(), m_wantedFrame.y(), m_wantedFrame.width(),
                         m_wantedFrame.height());
}

void QtFrameWindow::RunCommand(unsigned id) {
    if (!m_frame)
        return;
    m_frame->OnCmdMsg(id, CCmdTarget::kCommand, nullptr);
    UpdateCommandStates();  // the frame may be gone by now; the updates check
}

void QtFrameWindow::UpdateCommandStates() {
    UpdateToolBar();
    UpdateShortcuts();
}

void QtFrameWindow::UpdateToolBar() {
    if (m_toolBar)
        UpdateActions(m_toolBar->actions());
}

void QtFrameWindow::UpdateMenu(QMenu* menu) {
    UpdateActions(menu->actions());
}

void QtFrameWindow::UpdateShortcuts() {
    // While the preview holds the window, its own buttons and keys are the only commands.
    UpdateActions(QList<QAction*>(m_shortcuts.begin(), m_shortcuts.end()),
                  m_previewPanel != nullptr);
}

// Asks the command route whether each action's command is enabled or checked; off disables
// them all. Each action is set once, to its final state: a change wakes the event loop again.
void QtFrameWindow::UpdateActions(const QList<QAction*>& actions, bool off) {
    if (!m_frame)
        return;
    for (QAction* action : actions) {
        const unsigned id = CommandIdOf(action);
        if (!id)
            continue;
        CCmdUI ui(id);
        UpdateCommandUI(*m_frame, ui);
        action->setEnabled(ui.m_enabled && !off);
        action->setCheckable(ui.m_checked >= 0);
        if (ui.m_checked >= 0)
            action->setChecked(ui.m_checked);
    }
}

int QtFrameWindow::OpenPreview(CView& view, const CPrintInfo& info) {
    if (m_previewPanel)
        return 0;
    m_previewView = &view;
    m_previewInfo = info;
    auto* panel = new PreviewPanel(
        SharedPrinter(),
        [this](QPainter& painter) {
            if (!m_previewView)
                return;
            const std::unique_ptr<QtDC> dc = PrintingDC(painter);
            CPrintInfo pageInfo = m_previewInfo;
            FrameworkTrace("print page");
            m_previewView->OnPrint(dc.get(), &pageInfo);
        },
        m_stack);
    connect(panel, &PreviewPanel::printRequested, this, [this] {
        ClosePreview();
        RunCommand(ID_FILE_PRINT);
    });
    connect(panel, &PreviewPanel::closeRequested, this, &QtFrameWindow::ClosePreview);
    m_previewPanel = panel;
    m_preview = panel->Preview();
    m_stack->addWidget(m_previewPanel);
    m_stack->setCurrentWidget(m_previewPanel);
    if (m_toolBar)
        m_toolBar->setEnabled(false);
    if (menuWidget())
        menuWidget()->setEnabled(false);
    UpdateShortcuts();
    m_preview->fitInView();
    panel->FocusPage();
    return 1;
}

void QtFrameWindow::ClosePreview() {
    if (!m_previewPanel)
        return;
    m_stack->setCurrentWidget(m_viewArea);
    m_stack->removeWidget(m_previewPanel);
    m_previewPanel->deleteLater();
    m_previewPanel = nullptr;
    m_preview = nullptr;
    if (m_toolBar)
        m_toolBar->setEnabled(true);
    if (menuWidget())
        menuWidget()->setEnabled(true);
    UpdateShortcuts();
    // The page that had the focus is gone; the view takes it back.
    if (m_viewWidget)
        m_viewWidget->setFocus(Qt::OtherFocusReason);
    CView* view = m_previewView;
    m_previewView = nullptr;
    if (view)
        view->EndPrintPreview();
}

void QtFrameWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    ClosePreview();
    if (m_frame)
        m_frame->OnClose();  // may destroy the frame and detach this window
}

void QtFrameWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void QtFrameWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    std::vector<std::string> paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toUtf8().toStdString());
    // After the drop has ended: a box asked meanwhile must not hold the program it came from.
    if (!paths.empty())
        QTimer::singleShot(0, this, [this, paths] {
            if (m_frame)
                m_frame->OnDropFiles(paths);
        });
}

QtFramePeer::~QtFramePeer() {
    if (m_window) {
        m_window->Detach();
        m_window->hide();
        m_window->deleteLater();
    }
}

void QtFramePeer::SetTitle(const std::string& title) {
    if (m_window)
        m_window->setWindowTitle(QString::fromUtf8(title.c_str()));
}

void QtFramePeer::SetIcon(const IconResource* icon) {
    if (m_window && icon && icon->xpm)
        m_window->setWindowIcon(QIcon(QPixmap(icon->xpm)));
}

void QtFramePeer::SetMenuBar(const MenuResource* menu) {
    if (m_window)
        m_window->BuildMenuBar(menu);
}

void QtFramePeer::SetAccelerators(const AcceleratorResource* keys) {
    if (m_window)
        m_window->BuildShortcuts(keys);
}

ViewHost* QtFramePeer::CreateViewWindow(CView& view) {
    return m_window ? m_window->CreateView(view) : nullptr;
}

int QtFramePeer::CreateToolBar(CToolBar& bar) {
    return m_window ? m_window->BuildToolBar(bar) : 0;
}

void QtFramePeer::ShowToolBar(int show) {
    if (m_window && m_window->ToolBar())
        m_window->ToolBar()->setVisible(show != 0);
}

void QtFramePeer::MoveWindow(int x, int y, int cx, int cy, int repaint) {
    if (!m_window)
        return;
    m_window->SetFrameGeometry(x, y, cx, cy);
    if (repaint)
        m_window->update();
}

void QtFramePeer::ShowWindow(int cmdShow) {
    if (m_window)
        m_window->ShowState(cmdShow);
}

void QtFramePeer::UpdateWindow() {
    if (m_window)
        m_window->repaint();
}

void QtFramePeer::DragAcceptFiles(int accept) {
    if (m_window)
        m_window->setAcceptDrops(accept != 0);
}

void QtFramePeer::PostClose() {
    if (m_window)
        QMetaObject::invokeMethod(m_window, "close", Qt::QueuedConnection);
}

void QtFramePeer::Hide() {
    if (m_window) {
        m_window->ClosePreview();
        m_window->hide();
    }
}
