// SPDX-License-Identifier: MIT
#include "qt/window/accessible.h"

#include <QAccessibleWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// Qt asks the factory for each class of an object, most derived first.
QAccessibleInterface* GraphInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("QtViewWidget") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

}  // namespace

void NameToolBar(QToolBar& bar, const QString& name) {
    bar.setWindowTitle(name);
    bar.setAccessibleName(name);
    // Qt's own name for the overflow button of every toolbar.
    if (auto* more = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QString::fromUtf8("その他のボタン"));
}

void InstallGraphRole() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(GraphInterface);
}
