// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <functional>

class QtDC;

// Encodes a picture of width x height device units as PNG at dpi dots per inch. draw is called
// once for each horizontal band of the picture with a device that shows only that band, so the
// full-colour canvas never exists at once, and each band is compressed as soon as it is drawn.
// The drawing has few colours (unsmoothed lines in a handful of colours, and text smoothed in
// shades of grey, kept to 128 levels): the pixels are written as palette indices of as few bits
// as the colours need (2, 4 or 8), which is what encodes fastest. When more colours turn up than
// the bits hold, the picture is drawn again with more; beyond 256 it is written in full colour.
// The device's labels are sized for a screen of screenDpi (0: the primary screen's, asked for
// on the main thread only). Returns 1 or 0.
int EncodePng(int width, int height, int dpi, const std::function<void(QtDC&)>& draw,
              QByteArray& out, double screenDpi = 0.0);
