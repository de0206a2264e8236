#include "platform/qt/export_png.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QVector>
#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/qt/qt_dc.h"

namespace {

const int kBandRows = 256;
// zlib's fastest level: the picture is mostly white runs, which every level packs about as well.
const int kPngCompression = 11;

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

int DotsPerMeter(int dpi) {
    return static_cast<int>(dpi / 0.0254 + 0.5);
}

// The palette index of each colour met so far; at most 256 colours.
class Palette {
public:
    // The index of colour, or -1 when the palette is full.
    int IndexOf(QRgb colour) {
        if (colour == m_last)
            return m_lastIndex;
        for (int i = 0; i < m_colours.size(); ++i)
            if (m_colours[i] == colour)
                return Remember(colour, i);
        if (m_colours.size() >= 256)
            return -1;
        m_colours.push_back(colour);
        return Remember(colour, static_cast<int>(m_colours.size()) - 1);
    }
    const QVector<QRgb>& Colours() const { return m_colours; }

private:
    int Remember(QRgb colour, int index) {
        m_last = colour;
        m_lastIndex = index;
        return index;
    }
    QVector<QRgb> m_colours;
    QRgb m_last = 0;
    int m_lastIndex = -1;
};

int Write(QImage& image, int dpi, QByteArray& out) {
    image.setDotsPerMeterX(DotsPerMeter(dpi));
    image.setDotsPerMeterY(DotsPerMeter(dpi));
    out.clear();
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(kPngCompression);
    return writer.write(image) ? 1 : 0;
}

int EncodeFullColour(int width, int height, int dpi, const std::function<void(QtDC&)>& draw,
                     QByteArray& out) {
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return 0;
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtDC dc(painter);
        draw(dc);
    }
    return Write(image, dpi, out);
}

}  // namespace

int EncodePng(int width, int height, int dpi, const std::function<void(QtDC&)>& draw,
              QByteArray& out) {
    QImage indexed(width, height, QImage::Format_Indexed8);
    QImage band(width, std::min(kBandRows, height), QImage::Format_RGB32);
    if (indexed.isNull() || band.isNull())
        return 0;
    Palette palette;
    palette.IndexOf(qRgb(255, 255, 255));
    for (int top = 0; top < height; top += kBandRows) {
        const int rows = std::min(kBandRows, height - top);
        band.fill(Qt::white);
        std::vector<QRgb> penColours;
        {
            QPainter painter(&band);
            painter.translate(0, -top);
            QtDC dc(painter, 0.0, QRect(0, top, width, rows), QSize(width, height));
            draw(dc);
            penColours = dc.PenColours();
        }
        // Runs of one colour are the rule: only a change of colour looks at the palette, and the
        // many greys of text edges at a table of their own.
        int greyIndex[256];
        std::fill(std::begin(greyIndex), std::end(greyIndex), -1);
        QRgb last = qRgb(255, 255, 255);
        uchar lastIndex = 0;
        for (int y = 0; y < rows; ++y) {
            const QRgb* from = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            uchar* to = indexed.scanLine(top + y);
            for (int x = 0; x < width; ++x) {
                const QRgb colour = from[x] | 0xFF000000u;
                if (colour != last) {
                    const int grey = qRed(colour);
                    const bool isGrey = grey == qGreen(colour) && grey == qBlue(colour);
                    int index = isGrey ? greyIndex[grey] : -1;
                    if (index < 0) {
                        index = palette.IndexOf(isGrey ? TextShade(grey, penColours) : colour);
                        if (index < 0)
                            return EncodeFullColour(width, height, dpi, draw, out);
                        if (isGrey)
                            greyIndex[grey] = index;
                    }
                    last = colour;
                    lastIndex = static_cast<uchar>(index);
                }
                to[x] = lastIndex;
            }
        }
    }
    indexed.setColorTable(palette.Colours());
    return Write(indexed, dpi, out);
}
