// SPDX-License-Identifier: MIT
#include "qt/window/japanese_desktop.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

#include "qt/draw/fonts.h"

namespace {

const char kDialogFace[] = "ＭＳ Ｐゴシック";
const int kDialogPointSize = 9;
const char kInstalledProperty[] = "qeltJapaneseDesktop";

// The widget classes a platform theme (KDE's, qt6ct's, GTK's) may give fonts of their own,
// which Qt prefers to the application's font for those classes and what derives from them.
const char* const kThemedClasses[] = {
    "QMenu",       "QMenuBar",    "QMenuItem",    "QMessageBox",           "QLabel",
    "QTipLabel",   "QTitleBar",   "QStatusBar",   "QMdiSubWindowTitleBar", "QDockWidgetTitle",
    "QPushButton", "QCheckBox",   "QRadioButton", "QToolButton",           "QAbstractItemView",
    "QListView",   "QHeaderView", "QListBox",     "QComboMenuItem",        "QComboLineEdit",
    "QSmallFont",  "QMiniFont",
};

bool FaceEverywhere(const QFont& face) {
    if (QApplication::font() != face)
        return false;
    for (const char* name : kThemedClasses)
        if (QApplication::font(name) != face)
            return false;
    return true;
}

// A theme may set its fonts again after the program has set its face: qt6ct sets the
// application font once the event loop runs, and a new style brings the theme's class fonts
// back. Each such change reaches the widgets as an event; the face is then set again, once
// the change is over.
class FaceKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ApplicationFontChange:
            case QEvent::StyleChange:
            case QEvent::ThemeChange:
                if (!m_pending) {
                    m_pending = true;
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            m_pending = false;
                            UseDialogFace();
                        },
                        Qt::QueuedConnection);
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_pending = false;
};

}  // namespace

QFont ApplicationFont() {
    return ScreenPointFont(QString::fromUtf8(kDialogFace), kDialogPointSize);
}

void UseDialogFace() {
    const QFont face = ApplicationFont();
    // Only a real change: each one sends every widget an event, which would bring us back.
    if (FaceEverywhere(face))
        return;
    QApplication::setFont(face);
    for (const char* name : kThemedClasses) QApplication::setFont(face, name);
}

int UseJapaneseDesktop() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return 0;
    const QVariant done = app->property(kInstalledProperty);
    if (done.isValid())
        return done.toInt();
    auto* translator = new QTranslator(app);
    int loaded = translator->load(QStringLiteral("qtbase_ja"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                 QCoreApplication::installTranslator(translator);
    if (!loaded)
        delete translator;
    if (qobject_cast<QApplication*>(app)) {
        UseDialogFace();
        app->installEventFilter(new FaceKeeper(app));
    }
    app->setProperty(kInstalledProperty, loaded);
    return loaded;
}
