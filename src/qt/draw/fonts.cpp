// SPDX-License-Identifier: MIT
#include "qt/draw/fonts.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include "text/text.h"

// Builds fonts from a face name and a size: points become pixels by the primary screen's
// resolution, and the face is put ahead of the fallback families.
double ScreenLogicalDpiY() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 96.0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

QFont FontWithFallbacks(const QString& face, int pixelHeight) {
    QFont font;
    QStringList families = {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                            QStringLiteral("sans-serif")};
    if (!face.isEmpty())
        families.prepend(face);
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    // Qt refuses a pixel size below 1.
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    return font;
}

QFont ScreenPointFont(const QString& face, int points) {
    // At 96 dots per inch, 9 points give 96 x 9 / 72 = 12 pixels.
    return FontWithFallbacks(face, TruncToInt32(ScreenLogicalDpiY() * points / 72.0));
}
