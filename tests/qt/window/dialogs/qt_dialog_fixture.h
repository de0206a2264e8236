// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QString>
#include <functional>
#include <ostream>

#include "qt/window/qt_ui_host.h"

// Failures show a text as its characters.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class CDialog;
class QLineEdit;
class QWidget;

// The program's dialogs on the Qt back end, offscreen, with no main window.
class QtDialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs dlg; act runs inside the modal run with the dialog's window. A dialog that act leaves
    // open is ended with kStillOpen. The run's result.
    int RunWith(CDialog& dlg, const std::function<void(QDialog&)>& act);
    static constexpr int kStillOpen = 99;

    QtUiHost host;
};

// Calls f with the next modal window that opens over over (from a button press that runs its
// own modal loop, say).
void OnNextModal(QWidget* over, std::function<void(QWidget*)> f);

// Key presses as a keyboard sends them: a press and a release, with the text a key gives.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
         const QString& text = QString());
// One key press per character of text.
void Type(QWidget* w, const QString& text);
// The edit of the running dialog that holds id's control.
QLineEdit* EditOf(QDialog& box, unsigned id);
