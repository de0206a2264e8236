// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

// The vertical logical resolution of the primary screen in pixels per inch; 96 when there is no
// screen (no GUI application, or one without screens).
double ScreenLogicalDpiY();

// A font of the requested face with the program's fallbacks behind it: IPAPGothic (metric-
// compatible with the face the labels ask for), Noto Sans CJK JP, then the default sans face.
// An empty face asks for the fallbacks alone. Smoothing is left to the desktop's settings.
QFont FontWithFallbacks(const QString& face, int pixelHeight);

// The first face of FontWithFallbacks's list that is installed, alone. Qt asks fontconfig for a
// family's fallbacks (a sort of every face on the system) as soon as a font of several families,
// or of a family that is not installed, is loaded: with one installed family that waits until a
// text holds a character the face lacks. Text drawn in it is drawn as in FontWithFallbacks, whose
// first installed face it is; a text the face cannot draw whole goes to FontWithFallbacks.
QFont FirstInstalledFace(const QString& face, int pixelHeight);

// FontWithFallbacks at a size in points, converted for the screen: trunc(R x points / 72)
// pixels, R the screen's logical vertical resolution.
QFont ScreenPointFont(const QString& face, int points);
