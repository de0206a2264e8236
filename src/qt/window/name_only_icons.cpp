// SPDX-License-Identifier: MIT
#include "qt/window/name_only_icons.h"

#include <QFileInfo>
#include <QMimeDatabase>

QIcon NameOnlyIconProvider::icon(IconType type) const {
    return QFileIconProvider::icon(type);
}

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
    if (info.isRoot())
        return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
    // Qt's own word for a folder is English whatever the translation loaded.
    if (info.isDir() || info.isRoot())
        return QString::fromUtf8("フォルダー");
    // The name's suffix alone; a pipe or a device is what its kind says, never read.
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

NameOnlyIconProvider* ChooserIconProvider() {
    // Never deleted: Qt's choosers and their background threads may ask it until the end.
    static NameOnlyIconProvider* provider = new NameOnlyIconProvider;
    return provider;
}
