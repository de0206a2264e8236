// SPDX-License-Identifier: MIT
#include "qt/window/picture_fit.h"

#include <algorithm>
#include <cmath>

// Takes the smaller of the two side ratios as the scale, raises it to the legible floor, and
// halves the leftover room into the offset, which stays 0 where the picture overflows.
PictureFit FitPicture(const QSize& area, const QSize& natural) {
    PictureFit fit;
    if (natural.width() <= 0 || natural.height() <= 0 || area.isEmpty())
        return fit;
    const double across = static_cast<double>(area.width()) / natural.width();
    const double down = static_cast<double>(area.height()) / natural.height();
    // A 500x400 picture in 1000x600 has ratios 2 and 1.5: scale 1.5, offset (125, 0).
    fit.scale = std::max(std::min(across, down), kLegibleScale);
    // Whole pixels: the grid's lines stay on the pixels they always fell on.
    fit.offset =
        QPoint(std::max(0, static_cast<int>((area.width() - fit.scale * natural.width()) / 2)),
               std::max(0, static_cast<int>((area.height() - fit.scale * natural.height()) / 2)));
    return fit;
}

// Rounds up, as a dropped fraction would put the ratio below the floor: width 501 gives 400.8, so
// 401.
QSize LegibleSize(const QSize& natural) {
    return QSize(static_cast<int>(std::ceil(natural.width() * kLegibleScale)),
                 static_cast<int>(std::ceil(natural.height() * kLegibleScale)));
}
