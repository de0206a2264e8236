#pragma once

#include <QByteArray>
#include <functional>

class QtDC;

// Encodes a picture of width x height device units as PNG at dpi dots per inch. draw is called
// once for each horizontal band of the picture with a device that shows only that band, so the
// full-colour canvas never exists at once: the pixels are kept as an 8-bit palette image, which
// is what the drawing needs (unsmoothed lines in a handful of colours, and text smoothed in
// shades of grey, kept to 128 levels) and what encodes fastest. A picture of more than 256
// colours is drawn again whole in full colour. Returns 1 or 0.
int EncodePng(int width, int height, int dpi, const std::function<void(QtDC&)>& draw,
              QByteArray& out);
