#include "platform/qt/export_png.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QVector>
#include <algorithm>

#include "platform/qt/qt_dc.h"

namespace {

const int kBandRows = 256;
// zlib's fastest level: the picture is mostly white runs, which every level packs about as well.
const int kPngCompression = 11;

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
        {
            QPainter painter(&band);
            painter.translate(0, -top);
            QtDC dc(painter, 0.0, QRect(0, top, width, rows), QSize(width, height));
            draw(dc);
        }
        // Runs of one colour are the rule: only a change of colour looks at the palette.
        QRgb last = qRgb(255, 255, 255);
        uchar lastIndex = 0;
        for (int y = 0; y < rows; ++y) {
            const QRgb* from = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            uchar* to = indexed.scanLine(top + y);
            for (int x = 0; x < width; ++x) {
                const QRgb colour = from[x] | 0xFF000000u;
                if (colour != last) {
                    const int index = palette.IndexOf(colour);
                    if (index < 0)
                        return EncodeFullColour(width, height, dpi, draw, out);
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
