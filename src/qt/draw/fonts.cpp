// SPDX-License-Identifier: MIT
#include "qt/draw/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include "text/text.h"

namespace {

QStringList ProgramFamilies(const QString& face) {
    QStringList families = {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                            QStringLiteral("sans-serif")};
    if (!face.isEmpty())
        families.prepend(face);
    return families;
}

QFont FontOf(const QStringList& families, int pixelHeight) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    return font;
}

}  // namespace

// Builds fonts from a face name and a size: points become pixels by the primary screen's
// resolution, and the face is put ahead of the fallback families.
double ScreenLogicalDpiY() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 96.0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

QFont FontWithFallbacks(const QString& face, int pixelHeight) {
    return FontOf(ProgramFamilies(face), pixelHeight);
}

QFont FirstInstalledFace(const QString& face, int pixelHeight) {
    // The font database is Qt's GUI application's; without one the whole list goes to Qt.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return FontWithFallbacks(face, pixelHeight);
    // The installed families, once: the list does not change while the program runs, and
    // making it costs a walk through the whole font database.
    static const QStringList installed = QFontDatabase::families();
    for (const QString& family : ProgramFamilies(face))
        if (installed.contains(family, Qt::CaseInsensitive))
            return FontOf(QStringList{family}, pixelHeight);
    return FontWithFallbacks(face, pixelHeight);
}

QFont ScreenPointFont(const QString& face, int points) {
    // At 96 dots per inch, 9 points give 96 x 9 / 72 = 12 pixels.
    return FontWithFallbacks(face, TruncToInt32(ScreenLogicalDpiY() * points / 72.0));
}
