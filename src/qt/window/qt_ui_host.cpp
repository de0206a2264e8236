// SPDX-License-Identifier: MIT
#include "qt/window/qt_ui_host.h"

#include <sys/stat.h>

#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "framework/dialog.h"
#include "framework/frame_wnd.h"
#include "framework/win_app.h"
#include "os/program_options.h"
#include "qt/draw/export_render.h"
#include "qt/draw/fonts.h"
#include "qt/window/japanese_desktop.h"
#include "qt/window/name_only_icons.h"
#include "qt/window/printer.h"
#include "qt/window/qt_frame_window.h"
#include "qt/window/qt_view_widget.h"
#include "qt/window/session_end.h"
#include "qt/window/template_edit.h"
#include "qt/window/window_flags.h"
#include "text/edit_text.h"
#include "text/printable_name.h"
#include "text/text.h"
#include "view/export_picture.h"

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text ? text : "");
}
QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.c_str());
}

// The dialog font: the template's face at its point size, converted for the screen.
QFont DialogFont(const DialogTemplate& t) {
    return ScreenPointFont(Utf8(t.faceName), t.pointSize);
}

QWidget* MakeControl(const DialogControl& c, CDialog& dialog, QDialog& box) {
    switch (c.kind) {
        case DialogControl::kIcon: {
            auto* label = new QLabel(&box);
            if (const IconResource* icon = FindIcon(TextToInt(c.text)))
                label->setPixmap(QPixmap(icon->xpm));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case DialogControl::kStatic:
        case DialogControl::kStaticNoPrefix: {
            // "&&" shows one ampersand; a single one only marks a letter in a static text.
            QString text = Utf8(c.text);
            if (c.kind == DialogControl::kStatic)
                text.replace(QLatin1String("&&"), QChar(0xE000))
                    .remove(QLatin1Char('&'))
                    .replace(QChar(0xE000), QLatin1Char('&'));
            auto* label = new QLabel(text, &box);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case DialogControl::kCenteredText:
        case DialogControl::kLeftTextVCentered: {
            auto* label = new QLabel(Utf8(c.text), &box);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(c.kind == DialogControl::kCenteredText
                                    ? Qt::AlignHCenter | Qt::AlignTop
                                    : Qt::AlignLeft | Qt::AlignVCenter);
            return label;
        }
        case DialogControl::kGroupBox:
        case DialogControl::kCenteredGroupBox: {
            auto* group = new QGroupBox(Utf8(c.text), &box);
            group->setAlignment(c.kind == DialogControl::kCenteredGroupBox ? Qt::AlignHCenter
                                                                           : Qt::AlignLeft);
            group->setFocusPolicy(Qt::NoFocus);
            // The frame's top line runs through the middle of the caption, which stands on it.
            group->setStyleSheet(
                QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
                               "QGroupBox::title { subcontrol-origin: margin; subcontrol-position:"
                               " top %1; left: 0.5em; right: 0.5em; padding: 0 2px; }")
                    .arg(c.kind == DialogControl::kCenteredGroupBox ? "center" : "left"));
            return group;
        }
        case DialogControl::kEdit:
            return new TemplateEdit(&box);
        case DialogControl::kDefPushButton:
        case DialogControl::kPushButton: {
            auto* button = new QPushButton(Utf8(c.text), &box);
            // A button that has the focus is the one Return presses; when the focus leaves it,
            // the template's default button is again.
            button->setAutoDefault(true);
            button->setFocusPolicy(Qt::StrongFocus);
            button->setDefault(c.kind == DialogControl::kDefPushButton);
            const unsigned id = c.id;
            QObject::connect(button, &QPushButton::clicked, &box, [&dialog, id] {
                if (id == IDOK)
                    dialog.OnOK();
                else if (id == IDCANCEL)
                    dialog.OnCancel();
                else
                    dialog.OnCmdMsg(id, CCmdTarget::kCommand, nullptr);
            });
            return button;
        }
    }
    return nullptr;
}

// A modal dialog whose close box and Escape key go to the dialog's OnCancel.
class TemplateDialog : public QDialog {
public:
    TemplateDialog(CDialog& dialog, QWidget* owner) : QDialog(owner), m_dialog(dialog) {}
    void reject() override {
        if (m_ending)
            QDialog::reject();
        else
            m_dialog.OnCancel();
    }
    void End(int result) {
        m_ending = true;
        done(result);
        m_ending = false;
    }

private:
    CDialog& m_dialog;
    bool m_ending = false;
};

// The controls of a running template dialog, by id.
class QtDialogControls : public DialogControls {
public:
    void Add(unsigned id, QWidget* w) { m_controls[id] = w; }
    std::string GetText(unsigned id) override {
        if (auto* edit = dynamic_cast<TemplateEdit*>(Find(id)))
            return edit->Bytes();
        if (auto* button = qobject_cast<QPushButton*>(Find(id)))
            return button->text().toUtf8().toStdString();
        return std::string();
    }
    void SetText(unsigned id, const std::string& text) override {
        if (auto* edit = dynamic_cast<TemplateEdit*>(Find(id)))
            edit->SetBytes(text);
        else if (auto* button = qobject_cast<QPushButton*>(Find(id)))
            button->setText(Utf8(text));
    }
    void SetLimit(unsigned id, int width) override {
        if (auto* edit = dynamic_cast<TemplateEdit*>(Find(id)))
            edit->SetWidthLimit(width);
    }
    void SetFocus(unsigned id) override {
        if (QWidget* w = Find(id)) {
            w->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->selectAll();
        }
    }

private:
    QWidget* Find(unsigned id) const {
        auto it = m_controls.find(id);
        return it == m_controls.end() ? nullptr : it->second;
    }
    std::map<unsigned, QWidget*> m_controls;
};

}  // namespace

namespace {

int RenderExport(CQeltPrintView& view, const std::string& path, int printingLayout,
                 std::string& bytes) {
    QByteArray out;
    if (RenderPicture(view, ExportFormatOf(path), printingLayout != 0, out) != 1)
        return 0;
    bytes.assign(out.constData(), static_cast<std::size_t>(out.size()));
    return 1;
}

// Keeps a box centred on the window it belongs to, on that window's screen. Qt centres a dialog
// before the box has worked out its size, which it does as it is shown: the box came out above
// the middle. The box is placed again once it has its size, before it is mapped.
class CentreOnOwner : public QObject {
public:
    CentreOnOwner(QWidget& box, QWidget* owner) : QObject(&box), m_box(box), m_owner(owner) {
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_box && m_owner && m_box.isVisible() &&
            (event->type() == QEvent::Show || event->type() == QEvent::Resize))
            Centre();
        return QObject::eventFilter(watched, event);
    }

private:
    void Centre() {
        const QWidget* owner = m_owner->window();
        const QRect frame = owner->frameGeometry();
        // The box's frame is the window manager's, as the owner's is, and not known before it
        // is mapped: the owner's tells how large it will be.
        const QSize decorations = frame.size() - owner->size();
        const QSize size = m_box.size() + decorations;
        QPoint at = frame.center() - QPoint(size.width() / 2, size.height() / 2);
        if (const QScreen* screen = owner->screen()) {
            const QRect free = screen->availableGeometry();
            at.setX(std::max(free.left(), std::min(at.x(), free.right() + 1 - size.width())));
            at.setY(std::max(free.top(), std::min(at.y(), free.bottom() + 1 - size.height())));
        }
        // Until the box has its frame, a move places its client area: the caption and the
        // border then come above and to the left of it.
        if (m_box.frameGeometry() == m_box.geometry())
            at += owner->geometry().topLeft() - frame.topLeft();
        if (m_box.pos() != at)
            m_box.move(at);
    }

    QWidget& m_box;
    QWidget* m_owner;
};

}  // namespace

QStringList FileDialogFilters(const std::string& filter) {
    QStringList parts = Utf8(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i];
        if (description.isEmpty())
            break;
        // Qt matches "*.*" only against names with a dot; every file is "*" here. Patterns are
        // separated by semicolons in the filter text and by blanks in Qt's.
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        // The chooser shows the description alone (its details hidden), Qt matches the
        // patterns in the trailing parentheses.
        out << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QStringLiteral(")");
    }
    return out;
}

QtUiHost::QtUiHost() {
    SetUiHost(this);
    // The window's export draws as the command line's does.
    SetPictureRenderer(RenderExport);
    UseJapaneseDesktop();
}

QtUiHost::~QtUiHost() {
    if (GetUiHost() == this)
        SetUiHost(nullptr);
}

QWidget* QtUiHost::Owner() const {
    if (!m_stack.empty())
        return m_stack.back();
    return WindowOf(AfxGetMainWnd());
}

std::unique_ptr<FrameWindowPeer> QtUiHost::CreateFrameWindow(CFrameWnd& frame,
                                                             const CREATESTRUCT& cs) {
    auto* window = new QtFrameWindow(frame, WindowFlagsForStyles(cs.style, cs.dwExStyle));
    window->setWindowTitle(Utf8(cs.lpszName));
    return std::make_unique<QtFramePeer>(window);
}

int QtUiHost::RunModalDialog(CDialog& dialog) {
    const DialogTemplate* t = dialog.GetTemplate();
    if (!t)
        return -1;
    QWidget* owner = dialog.GetParent() ? WindowOf(dialog.GetParent()) : Owner();
    TemplateDialog box(dialog, owner);
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    box.setWindowTitle(Utf8(t->caption));
    const QFont font = DialogFont(*t);
    box.setFont(font);
    const QFontMetrics metrics(font);
    // The average width of the Latin letters, as dialog units have always been measured: the
    // font's own average says little for a font made mostly of wide characters.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int cw = (letters / 26 + 1) / 2;
    const int ch = metrics.height();
    box.setFixedSize(DialogUnitsX(t->cx, cw), DialogUnitsY(t->cy, ch));
    QtDialogControls controls;
    QWidget* firstTabStop = nullptr;
    QWidget* lastTabStop = nullptr;
    for (std::size_t i = 0; i < t->controlCount; ++i) {
        const DialogControl& c = t->controls[i];
        QWidget* w = MakeControl(c, dialog, box);
        if (!w)
            continue;
        w->setGeometry(DialogUnitsX(c.x, cw), DialogUnitsY(c.y, ch), DialogUnitsX(c.cx, cw),
                       DialogUnitsY(c.cy, ch));
        if (c.kind == DialogControl::kGroupBox || c.kind == DialogControl::kCenteredGroupBox)
            w->lower();  // a frame behind the controls it surrounds, never over them
        if (c.id != 0xFFFF) {
            w->setObjectName(QString::number(c.id));
            controls.Add(c.id, w);
        }
        if (IsTabStop(c.kind)) {
            w->setAccessibleName(Utf8(AccessibleNameOf(*t, i)));
            if (lastTabStop)
                QWidget::setTabOrder(lastTabStop, w);
            else
                firstTabStop = w;
            lastTabStop = w;
        }
    }
    m_open[&dialog] = &box;
    m_stack.push_back(&box);
    dialog.AttachControls(&controls);
    if (dialog.OnInitDialog() && firstTabStop)
        firstTabStop->setFocus(Qt::TabFocusReason);
    const int result = box.exec();
    dialog.AttachControls(nullptr);
    m_stack.pop_back();
    m_open.erase(&dialog);
    return result;
}

void QtUiHost::EndModalDialog(CDialog& dialog, int result) {
    auto it = m_open.find(&dialog);
    if (it != m_open.end())
        static_cast<TemplateDialog*>(it->second)->End(result);
}

QDialog* QtUiHost::OpenDialog(const CDialog& dialog) const {
    auto it = m_open.find(&dialog);
    return it == m_open.end() ? nullptr : it->second;
}

int QtUiHost::ChooseFile(int open, const std::string& filter, const std::string& defaultExt,
                         const std::string& initialFolder, const std::string& initialName,
                         unsigned flags, std::string& path) {
    // A folder or name that is no UTF-8 is shown with replacement marks, and taken back as its
    // own bytes when it is chosen as shown.
    QFileDialog chooser(Owner(), QString(), Utf8(ShownText(initialFolder)), QString());
    ConfigureChooser(chooser, open, filter, defaultExt, flags);
    if (!initialName.empty())
        chooser.selectFile(Utf8(ShownText(initialName)));
    for (;;) {
        if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
            return 0;
        const QString chosen = chooser.selectedFiles().front();
        // A name that is not there yet is taken once the user has said to create it; the
        // chooser itself creates nothing.
        if (open && (flags & OFN_CREATEPROMPT) && !QFileInfo::exists(chosen)) {
            QMessageBox ask(
                QMessageBox::Question, chooser.windowTitle(),
                chosen + QString::fromUtf8("\nこのファイルは存在しません。\n作成しますか?"),
                QMessageBox::Yes | QMessageBox::No, &chooser);
            if (ask.exec() != QMessageBox::Yes)
                continue;
        }
        std::string folder = initialFolder;
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        const std::string shown = chosen.toUtf8().toStdString();
        const std::string own = TakeBackBytes(TakeBackBytes(shown, folder), initialName);
        // The chooser asks before replacing a file it found by the name it shows; the file of
        // a name taken back is asked about here, as the chooser would.
        struct stat st;
        if (!open && (flags & OFN_OVERWRITEPROMPT) && own != shown &&
            ::stat(own.c_str(), &st) == 0) {
            QMessageBox ask(QMessageBox::Warning, chooser.windowTitle(),
                            QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                .arg(QFileInfo(chosen).fileName()),
                            QMessageBox::Yes | QMessageBox::No, &chooser);
            ask.setDefaultButton(QMessageBox::No);
            if (ask.exec() != QMessageBox::Yes)
                continue;
        }
        path = own;
        return 1;
    }
}

int QtUiHost::ChooseSaveFile(const std::string& filter, const std::vector<std::string>& suffixes,
                             const std::string& initialFolder, const std::string& initialName,
                             unsigned flags, int& filterIndex, std::string& path) {
    QFileDialog chooser(Owner(), QString(), Utf8(initialFolder), QString());
    const auto suffixOf = [&suffixes](int i) {
        return i >= 0 && static_cast<std::size_t>(i) < suffixes.size()
                   ? Utf8(suffixes[static_cast<std::size_t>(i)])
                   : QString();
    };
    ConfigureChooser(chooser, 0, filter, suffixOf(filterIndex).toUtf8().toStdString(), flags);
    chooser.setWindowTitle(QString::fromUtf8("エクスポート"));
    const QStringList filters = chooser.nameFilters();
    if (filterIndex >= 0 && filterIndex < filters.size())
        chooser.selectNameFilter(filters[filterIndex]);
    if (!initialName.empty())
        chooser.selectFile(Utf8(initialName));
    // A new type gives the name typed so far the type's suffix in place of another's.
    QObject::connect(&chooser, &QFileDialog::filterSelected, &chooser, [&](const QString& f) {
        const QString suffix = suffixOf(static_cast<int>(filters.indexOf(f)));
        if (suffix.isEmpty())
            return;
        chooser.setDefaultSuffix(suffix.mid(1));
        auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        QString text = name->text();
        for (const std::string& s : suffixes)
            if (text.endsWith(Utf8(s), Qt::CaseInsensitive)) {
                text.chop(static_cast<int>(Utf8(s).size()));
                name->setText(text + suffix);
                break;
            }
    });
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return 0;
    filterIndex = static_cast<int>(filters.indexOf(chooser.selectedNameFilter()));
    path = chooser.selectedFiles().front().toUtf8().toStdString();
    return 1;
}

int QtUiHost::ChooseColor(COLORREF initial, COLORREF& chosen) {
    QColorDialog chooser(
        QColor(static_cast<int>(ColorRed(initial)), static_cast<int>(ColorGreen(initial)),
               static_cast<int>(ColorBlue(initial))),
        Owner());
    if (chooser.exec() != QDialog::Accepted)
        return 0;
    const QColor c = chooser.selectedColor();
    chosen = MakeColor(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
                       static_cast<unsigned>(c.blue()));
    return 1;
}

namespace {

int TextWidth(const QAbstractItemView& view, const QString& text) {
    // As the item delegate pads a text (its focus frame's margin and a pixel on either side),
    // and a character more, for digits that are wider in some other date or size.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const QFontMetrics metrics = view.fontMetrics();
    return metrics.horizontalAdvance(text) + 2 * margin + metrics.averageCharWidth();
}

// Qt's chooser opens at a size made for short English texts: Japanese column titles, the
// types, the dates of the system's locale and the names of the places came out cut. Its
// columns are made as wide as the widest text each can show, and the chooser as wide as they.
void FitChooser(QFileDialog& chooser) {
    auto* files = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* places = chooser.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = chooser.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!files || !places || !splitter)
        return;
    chooser.ensurePolished();
    const QLocale locale = QLocale::system();
    const QAbstractFileIconProvider* icons = chooser.iconProvider();
    const QFileIconProvider fallback;
    if (!icons)
        icons = &fallback;
    QStringList types = {icons->type(QFileInfo(QDir::homePath()))};  // a folder
    const QMimeDatabase mime;
    for (const char* name :
         {"text/csv", "text/plain", "application/pdf", "application/octet-stream"})
        types << mime.mimeTypeForName(QString::fromLatin1(name)).comment();
    // The widest of each column's texts: sizes, types (a folder, the chooser's own files and
    // what lies beside them), the modification time (wide digits in the locale's short form).
    const QStringList columns[] = {
        {},
        {locale.formattedDataSize(1023 * 1024 + 1000), locale.formattedDataSize(999 * 1024 * 1024)},
        types,
        {locale.toString(QDateTime(QDate(2028, 12, 28), QTime(20, 58, 58)), QLocale::ShortFormat),
         locale.toString(QDateTime(QDate(2008, 10, 20), QTime(8, 8, 8)), QLocale::ShortFormat)},
    };
    QHeaderView* header = files->header();
    int total = 0;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        int width = std::max(header->sectionSize(c), header->sectionSizeHint(c));
        if (c < static_cast<int>(std::size(columns)))
            for (const QString& text : columns[c]) width = std::max(width, TextWidth(*files, text));
        header->resizeSection(c, width);
        total += width;
    }
    const int placesWidth = static_cast<QAbstractItemView*>(places)->sizeHintForColumn(0) +
                            places->fontMetrics().averageCharWidth();
    const int frames = 2 * files->frameWidth() + 2 * places->frameWidth() +
                       splitter->handleWidth() +
                       files->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, files);
    const QMargins margins = chooser.layout() ? chooser.layout()->contentsMargins() : QMargins();
    const int wanted = placesWidth + total + frames + margins.left() + margins.right() + 4;
    if (chooser.width() < wanted)
        chooser.resize(wanted, chooser.height());
    splitter->setSizes(
        {placesWidth + 2 * places->frameWidth(), wanted - placesWidth - 2 * places->frameWidth()});
}

}  // namespace

void ConfigureChooser(QFileDialog& chooser, int open, const std::string& filter,
                      const std::string& defaultExt, unsigned flags) {
    // Qt's own chooser on every desktop: the same filters, suffix and prompts everywhere.
    chooser.setOption(QFileDialog::DontUseNativeDialog, true);
    chooser.setOption(QFileDialog::HideNameFilterDetails, true);
    // Typing a name must never read the file it names.
    chooser.setIconProvider(ChooserIconProvider());
    chooser.setWindowTitle(QString::fromUtf8(open ? "開く" : "名前を付けて保存"));
    chooser.setNameFilters(FileDialogFilters(filter));
    chooser.setDefaultSuffix(
        Utf8(defaultExt.size() && defaultExt[0] == '.' ? defaultExt.substr(1) : defaultExt));
    if (open) {
        chooser.setAcceptMode(QFileDialog::AcceptOpen);
        chooser.setFileMode((flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    } else {
        // A name that does not exist yet is what a save is for, whatever the flags say.
        chooser.setAcceptMode(QFileDialog::AcceptSave);
        chooser.setFileMode(QFileDialog::AnyFile);
        chooser.setOption(QFileDialog::DontConfirmOverwrite, !(flags & OFN_OVERWRITEPROMPT));
    }
    FitChooser(chooser);
}

int QtUiHost::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
    // While the system ends the run nobody may be there to answer: the message goes to the
    // log instead, and a question gets its cautious answer.
    if (SessionEnd::Closing()) {
        // Escaped as every name the program writes there: a file name in the text must not
        // reach the terminal as control sequences.
        std::fprintf(stderr, "qeltprint: %s: %s\n", PrintableName(caption).c_str(),
                     PrintableName(text).c_str());
        return (type & 0x0F) == MB_OK ? IDOK : IDCANCEL;
    }
    QMessageBox box(Owner());
    if (box.parentWidget())
        new CentreOnOwner(box, box.parentWidget());
    box.setText(Utf8(text));
    box.setWindowTitle(Utf8(caption));
    box.setIcon((type & 0xF0) == MB_ICONWARNING    ? QMessageBox::Warning
                : (type & 0xF0) == MB_ICONQUESTION ? QMessageBox::Question
                                                   : QMessageBox::Information);
    if ((type & 0x0F) == MB_YESNOCANCEL) {
        // The program's own words on the buttons, whatever translation Qt has, with the
        // letters Qt's own questions have: Y and N, alone or with Alt. Escape and the close
        // box are Cancel.
        QPushButton* yes = box.addButton(QString::fromUtf8("はい(&Y)"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QString::fromUtf8("いいえ(&N)"), QMessageBox::NoRole);
        QPushButton* cancel =
            box.addButton(QString::fromUtf8("キャンセル"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(cancel);
        box.exec();
        // A box that the system's end closed answers nothing: the command stops.
        if (SessionEnd::Closing())
            return IDCANCEL;
        if (box.clickedButton() == yes)
            return IDYES;
        return box.clickedButton() == no ? IDNO : static_cast<int>(IDCANCEL);
    }
    if ((type & 0x0F) == MB_OKCANCEL) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}

int QtUiHost::CanAsk() {
    return !SessionEnd::Closing();
}

void QtUiHost::PrinterSetup() {
    QPrinter& printer = SharedPrinter();
    // Where later prints go is chosen here too: a print to a file is offered the name a print
    // of the data shown would offer. The dialog reads it when it is made.
    const QtFrameWindow* window = WindowOf(AfxGetMainWnd());
    const QtViewWidget* graph = window ? window->ViewWidget() : nullptr;
    const CView* view = graph ? graph->View() : nullptr;
    WithProposedOutputFile(printer, view ? view->PrintToFileName() : std::string(), [&] {
        QPrintDialog dialog(&printer, Owner());
        dialog.setWindowTitle(QString::fromUtf8("ﾌﾟﾘﾝﾀの設定"));
        // The choice is kept for later prints; this dialog prints nothing itself.
        for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("OK"));
        return dialog.exec() == QDialog::Accepted ? 1 : 0;
    });
    KeepPrinterResolution(printer);
}

void QtUiHost::ShowFailure(const std::string& text) {
    QMessageBox::critical(Owner(), QStringLiteral("QeltPrint"), Utf8(text));
}

int QtUiHost::RunMessageLoop() {
    return QApplication::exec();
}

void QtUiHost::QuitMessageLoop(int code) {
    QCoreApplication::exit(code);
}
