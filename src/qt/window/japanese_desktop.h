#pragma once

#include <QFont>

// The face and size the program's dialogs are made in, with the program's fallbacks behind the
// face: every text of Qt's own (menus, tips, choosers, message boxes) uses it too.
QFont ApplicationFont();

// Every text of the program is Japanese, so Qt's own texts are too, whatever the locale: loads
// Qt's Japanese translation and makes ApplicationFont the application's font. Once per
// application; later calls do nothing. Returns 1 when the translation is in place.
int UseJapaneseDesktop();
