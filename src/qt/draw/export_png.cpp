// SPDX-License-Identifier: MIT
// Our own PNG writer, not QImage::save: 27x faster on the page and never the whole canvas
// (BM_PngPageQtWriter in bench/draw_bench.cpp; docs/architecture.md).
#include "qt/draw/export_png.h"

#include <zlib.h>

#include <QImage>
#include <QPainter>
#include <QVector>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include "draw/row_deflate.h"
#include "qt/draw/qt_dc.h"

namespace {

const int kBandRows = 256;

// Smoothed text brings up to 256 shades of grey, which with the line colours would not fit a
// palette. Shades that no pen drew are put on 128 levels (one step away at most, which no eye
// sees); white, black and the pens' own colours stay exact.
QRgb TextShade(int grey, const std::vector<QRgb>& penColours) {
    const QRgb colour = qRgb(grey, grey, grey);
    if (std::find(penColours.begin(), penColours.end(), colour) != penColours.end())
        return colour;
    const int level = (grey * 127 + 127) / 255;
    const int shade = (level * 255 + 63) / 127;
    return qRgb(shade, shade, shade);
}

const QRgb kWhite = 0xFFFFFFFFu;

// Whether the eight pixels are all white.
bool AllWhite(const QRgb* pixels) {
    QRgb all = kWhite;
    for (int i = 0; i < 8; ++i) all &= pixels[i];
    return (all | 0xFF000000u) == kWhite;
}

int DotsPerMeter(int dpi) {
    return static_cast<int>(dpi / 0.0254 + 0.5);
}

// The palette index of each colour met so far, up to a limit.
class Palette {
public:
    explicit Palette(int limit) : m_limit(limit) {}
    // The index of colour, or -1 when the palette is full.
    int IndexOf(QRgb colour) {
        for (int i = 0; i < m_colours.size(); ++i)
            if (m_colours[i] == colour)
                return i;
        if (m_colours.size() >= m_limit)
            return -1;
        m_colours.push_back(colour);
        return static_cast<int>(m_colours.size()) - 1;
    }
    const QVector<QRgb>& Colours() const { return m_colours; }

private:
    int m_limit;
    QVector<QRgb> m_colours;
};

void PutUint32(QByteArray& out, quint32 value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

void PutChunk(QByteArray& out, const char type[4], const QByteArray& data) {
    PutUint32(out, static_cast<quint32>(data.size()));
    const int start = out.size();
    out.append(type, 4);
    out.append(data);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.constData() + start),
                            static_cast<uInt>(out.size() - start));
    PutUint32(out, static_cast<quint32>(crc));
}

QByteArray Header(int width, int height, int bitDepth, int colourType) {
    QByteArray ihdr;
    PutUint32(ihdr, static_cast<quint32>(width));
    PutUint32(ihdr, static_cast<quint32>(height));
    const char rest[5] = {static_cast<char>(bitDepth), static_cast<char>(colourType), 0, 0, 0};
    ihdr.append(rest, 5);
    return ihdr;
}

QByteArray File(const QByteArray& ihdr, const QVector<QRgb>* palette, int dpi,
                const std::string& compressed) {
    const QByteArray rows(compressed.data(), static_cast<int>(compressed.size()));
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    PutChunk(out, "IHDR", ihdr);
    if (palette) {
        QByteArray plte;
        for (QRgb c : *palette) {
            const char rgb[3] = {static_cast<char>(qRed(c)), static_cast<char>(qGreen(c)),
                                 static_cast<char>(qBlue(c))};
            plte.append(rgb, 3);
        }
        PutChunk(out, "PLTE", plte);
    }
    QByteArray phys;
    PutUint32(phys, static_cast<quint32>(DotsPerMeter(dpi)));
    PutUint32(phys, static_cast<quint32>(DotsPerMeter(dpi)));
    phys.append('\x01');  // the unit is the metre
    PutChunk(out, "pHYs", phys);
    PutChunk(out, "IDAT", rows);
    PutChunk(out, "IEND", QByteArray());
    return out;
}

enum Result { kFailed, kDone, kTooManyColours };

// Draws the picture band by band and hands every row of pixels to take, with the colours of the
// pens the band was drawn with and whether the row is the band's first; take returns kDone to
// go on.
template <typename Take>
Result DrawRows(int width, int height, double screenDpi, const std::function<void(QtDC&)>& draw,
                Take take) {
    QImage band(width, std::min(kBandRows, height), QImage::Format_RGB32);
    if (band.isNull()) {
        // QImage tells memory it could not have by a null image rather than by operator new:
        // the run hears of it as it would from operator new, through its handler.
        if (const std::new_handler outOfMemory = std::get_new_handler())
            outOfMemory();
        return kFailed;
    }
    for (int top = 0; top < height; top += kBandRows) {
        const int rows = std::min(kBandRows, height - top);
        band.fill(Qt::white);
        std::vector<QRgb> penColours;
        {
            QPainter painter(&band);
            painter.translate(0, -top);
            QtDC dc(painter, screenDpi, QRect(0, top, width, rows), QSize(width, height));
            draw(dc);
            penColours = dc.PenColours();
        }
        for (int y = 0; y < rows; ++y) {
            const Result r =
                take(reinterpret_cast<const QRgb*>(band.constScanLine(y)), penColours, y == 0);
            if (r != kDone)
                return r;
        }
    }
    return kDone;
}

Result EncodeIndexed(int width, int height, int dpi, int bitDepth, double screenDpi,
                     const std::function<void(QtDC&)>& draw, QByteArray& out) {
    Palette palette(1 << bitDepth);
    palette.IndexOf(kWhite);
    const int perByte = 8 / bitDepth;
    // The filter byte (0, none: these pictures are runs of one colour and rows like the row
    // above, which the deflater packs as they are), then the indices, the first pixel in the
    // highest bits.
    std::vector<uchar> packed(1 + static_cast<std::size_t>((width + perByte - 1) / perByte));
    RowDeflater rows(packed.size());
    int greyIndex[256];
    const auto takeRow = [&](const QRgb* from, const std::vector<QRgb>& penColours,
                             bool bandStart) {
        if (bandStart)
            std::fill(std::begin(greyIndex), std::end(greyIndex), -1);
        std::fill(packed.begin(), packed.end(), 0);
        // Runs of one colour are the rule: only a change of colour looks at the palette, and the
        // many greys of text edges at a table of their own.
        QRgb last = kWhite;
        int lastIndex = 0;
        for (int x = 0; x < width; ++x) {
            // Most of the page is white, index 0, which the cleared row holds already.
            if (last == kWhite)
                while (x + 8 <= width && AllWhite(from + x)) x += 8;
            if (x >= width)
                break;
            const QRgb colour = from[x] | 0xFF000000u;
            if (colour != last) {
                const int grey = qRed(colour);
                const bool isGrey = grey == qGreen(colour) && grey == qBlue(colour);
                lastIndex = isGrey ? greyIndex[grey] : -1;
                if (lastIndex < 0) {
                    lastIndex = palette.IndexOf(isGrey ? TextShade(grey, penColours) : colour);
                    if (lastIndex < 0)
                        return kTooManyColours;
                    if (isGrey)
                        greyIndex[grey] = lastIndex;
                }
                last = colour;
            }
            if (lastIndex) {
                const int shift = 8 - bitDepth * (x % perByte + 1);
                packed[1 + static_cast<std::size_t>(x / perByte)] |=
                    static_cast<uchar>(lastIndex << shift);
            }
        }
        rows.Add(packed.data());
        return kDone;
    };
    const Result drawn = DrawRows(width, height, screenDpi, draw, takeRow);
    if (drawn != kDone)
        return drawn;
    out = File(Header(width, height, bitDepth, 3), &palette.Colours(), dpi, rows.Finish());
    return kDone;
}

Result EncodeFullColour(int width, int height, int dpi, double screenDpi,
                        const std::function<void(QtDC&)>& draw, QByteArray& out) {
    std::vector<uchar> rgb(1 + static_cast<std::size_t>(width) * 3);  // behind a filter byte 0
    RowDeflater rows(rgb.size());
    const auto takeRow = [&](const QRgb* from, const std::vector<QRgb>&, bool) {
        uchar* to = rgb.data() + 1;
        for (int x = 0; x < width; ++x) {
            *to++ = static_cast<uchar>(qRed(from[x]));
            *to++ = static_cast<uchar>(qGreen(from[x]));
            *to++ = static_cast<uchar>(qBlue(from[x]));
        }
        rows.Add(rgb.data());
        return kDone;
    };
    const Result drawn = DrawRows(width, height, screenDpi, draw, takeRow);
    if (drawn != kDone)
        return kFailed;
    out = File(Header(width, height, 8, 2), nullptr, dpi, rows.Finish());
    return kDone;
}

}  // namespace

int EncodePng(int width, int height, int dpi, const std::function<void(QtDC&)>& draw,
              QByteArray& out, double screenDpi) {
    out.clear();
    if (width <= 0 || height <= 0)
        return 0;
    for (int bitDepth : {2, 4, 8}) {
        const Result r = EncodeIndexed(width, height, dpi, bitDepth, screenDpi, draw, out);
        if (r != kTooManyColours)
            return r == kDone ? 1 : 0;
    }
    return EncodeFullColour(width, height, dpi, screenDpi, draw, out) == kDone ? 1 : 0;
}
