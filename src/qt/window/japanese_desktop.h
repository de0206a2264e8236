// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

// The face and size the program's dialogs are made in, with the program's fallbacks behind the
// face: every text of Qt's own (menus, tips, choosers, message boxes) uses it too.
QFont ApplicationFont();

// Makes ApplicationFont the face of every widget, those too for which the platform theme has
// set a font of its own (menus, message boxes, buttons, item views, tips). UseJapaneseDesktop
// sets it again whenever a theme has set its fonts since.
void UseDialogFace();

// Every text of the program is Japanese, so Qt's own texts are too, whatever the locale: loads
// Qt's Japanese translation and makes ApplicationFont the face of all (UseDialogFace). Once per
// application; later calls do nothing. Returns 1 when the translation is in place.
int UseJapaneseDesktop();
