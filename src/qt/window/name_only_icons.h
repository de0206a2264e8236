// SPDX-License-Identifier: MIT
#pragma once

#include <QFileIconProvider>

// The icons and type names of a file chooser's entries from their names and kinds alone. Qt's
// own provider reads the first bytes of a file to tell its type, on the chooser's thread, as
// soon as its name is typed: a file whose reading waits (/proc/kmsg, a pipe) held the whole
// program. This one never opens a file.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// The one provider every chooser of the program uses; it lives as long as the program.
NameOnlyIconProvider* ChooserIconProvider();
