// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QToolBar;

// Names a toolbar and the button that shows its buttons that do not fit, for a screen reader;
// Qt names neither.
void NameToolBar(QToolBar& bar, const QString& name);

// The view's window is a picture to a screen reader, not an empty panel; once per run.
void InstallGraphRole();
