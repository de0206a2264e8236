// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QSize>

// Below this scale the labels' 8-point text gets too small to read: the window keeps the
// picture at it and offers scroll bars instead.
constexpr double kLegibleScale = 0.8;

// Where the screen picture goes in a window of a given size: drawn at scale, its top-left
// corner at offset, in the window's pixels.
struct PictureFit {
    double scale = 1.0;
    QPoint offset;
};

// The picture whose window at its default size is natural, fitted whole into area with its
// aspect kept and centred; never below the legible scale. An area of the natural size gives
// scale 1 at offset (0, 0), the picture as drawn unscaled.
PictureFit FitPicture(const QSize& area, const QSize& natural);

// The smallest area that still shows the picture at the legible scale.
QSize LegibleSize(const QSize& natural);
