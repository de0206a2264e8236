// SPDX-License-Identifier: MIT
#include "qt_dialog_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <memory>

#include "app/app_resources.h"
#include "framework/dialog.h"
#include "support/qt_test_application.h"

namespace {

::testing::Environment* const g_qt = ::testing::AddGlobalTestEnvironment(new QtTestApplication);

}  // namespace

// Runs a program dialog modally and lets a test act on it from inside the modal loop, where key
// events are sent straight to its widgets. The resources are set for the length of one test and
// must be in place before a dialog runs.
void QtDialogTest::SetUp() {
    SetResources(&QeltPrintResources());
}

void QtDialogTest::TearDown() {
    SetResources(nullptr);
}

int QtDialogTest::RunWith(CDialog& dlg, const std::function<void(QDialog&)>& act) {
    // Queued before DoModal, which blocks until the dialog ends; the timer then fires from the
    // modal loop.
    QTimer::singleShot(0, [&] {
        QDialog* box = host.OpenDialog(dlg);
        if (!box)
            return;
        act(*box);
        if (box->isVisible())
            host.EndModalDialog(dlg, kStillOpen);
    });
    return dlg.DoModal();
}

void OnNextModal(QWidget* over, std::function<void(QWidget*)> f) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, over, f] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == over)
            return;
        // Stopped before f runs, since f may spin an event loop in which another tick would call
        // it again.
        timer->stop();
        timer->deleteLater();
        f(w);
    });
    timer->start();
}

void Key(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

void Type(QWidget* w, const QString& text) {
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is two units but one press: n is 2 and i skips the low half.
        const int n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        Key(w, Qt::Key_unknown, Qt::NoModifier, text.mid(i, n));
        i += n - 1;
    }
}

QLineEdit* EditOf(QDialog& box, unsigned id) {
    return box.findChild<QLineEdit*>(QString::number(id));
}
