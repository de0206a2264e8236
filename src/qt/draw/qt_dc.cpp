// SPDX-License-Identifier: MIT
#include "qt/draw/qt_dc.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <algorithm>
#include <cmath>

#include "draw/clip_segment.h"
#include "qt/draw/fonts.h"

namespace {

// Grey smoothing, never coloured fringes: the same pixels on every screen and in images, and only
// shades of grey beside the line colours in a palette image.
const QFont::StyleStrategy kTextStrategy =
    QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias);

QColor ColorOf(COLORREF c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

QtDC::QtDC(QPainter& painter, double screenDpi)
    : m_painter(painter),
      m_screenDpi(screenDpi > 0.0 ? screenDpi : ScreenLogicalDpiY()),
      m_pen(0),
      m_font(0) {
    const QPaintDevice* device = painter.device();
    const QSize size(device ? std::max(device->width(), 1) : 1,
                     device ? std::max(device->height(), 1) : 1);
    Init(QRect(QPoint(0, 0), size), size);
}

QtDC::QtDC(QPainter& painter, double screenDpi, const QRect& visible, const QSize& pageSize)
    : m_painter(painter),
      m_screenDpi(screenDpi > 0.0 ? screenDpi : ScreenLogicalDpiY()),
      m_pen(0),
      m_font(0) {
    Init(visible, pageSize);
}

void QtDC::Init(const QRect& visible, const QSize& pageSize) {
    m_clipLeft = visible.left();
    m_clipTop = visible.top();
    m_clipRight = visible.left() + visible.width();
    m_clipBottom = visible.top() + visible.height();
    // A pen twice as wide as the picture's larger side already covers all of it from any line
    // that touches it, so nothing wider changes a pixel; capping it there keeps a width from
    // the settings file (any 32-bit value) from making the stroker slow or memory-hungry.
    m_maxPenWidth = 2 * std::max(std::max(pageSize.width(), pageSize.height()), 1);

    m_painter.setRenderHint(QPainter::Antialiasing, false);
    // The outline faces have no bitmaps for small sizes: unsmoothed, their strokes merge.
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setBackgroundMode(Qt::OpaqueMode);
    m_painter.setBackground(QBrush(Qt::white));
    m_painter.setBrush(Qt::NoBrush);

    // The objects a fresh device has selected: a thin black pen and the default font.
    Object pen;
    pen.kind = Object::kPen;
    pen.pen = QPen(Qt::black, 0);
    m_penColours.push_back(pen.pen.color().rgb());
    m_pen = Add(pen);
    m_font = CreatePointFont(100, std::string());
    m_painter.setFont(m_objects.back().font);
    m_painter.setPen(pen.pen);
}

QtDC::~QtDC() = default;

CDC::Handle QtDC::Add(Object object) {
    m_objects.push_back(std::move(object));
    return static_cast<Handle>(m_objects.size());
}

QtDC::Object* QtDC::Find(Handle handle, Object::Kind kind) {
    if (handle <= 0 || static_cast<std::size_t>(handle) > m_objects.size())
        return nullptr;
    Object& object = m_objects[static_cast<std::size_t>(handle - 1)];
    return object.kind == kind ? &object : nullptr;
}

CDC::Handle QtDC::CreateSolidPen(int width, COLORREF color) {
    Object object;
    object.kind = Object::kPen;
    // A negative width draws as 0, the thinnest line.
    const int w = std::min(std::max(width, 0), m_maxPenWidth);
    object.pen = QPen(ColorOf(color), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    object.pen.setCosmetic(w == 0);
    m_penColours.push_back(object.pen.color().rgb());
    return Add(object);
}

CDC::Handle QtDC::SelectPen(Handle pen) {
    const Object* object = Find(pen, Object::kPen);
    if (!object)
        return 0;
    const Handle old = m_pen;
    m_pen = pen;
    m_painter.setPen(object->pen);
    return old;
}

CDC::Handle QtDC::CreatePointFont(int pointSize, const std::string& faceName) {
    Object object;
    object.kind = Object::kFont;
    // Converted for the screen even on a printer: the printed labels keep the screen's height
    // in device units.
    object.height = std::max(ScreenFontHeight(m_screenDpi, pointSize), 1);
    object.face = QString::fromUtf8(faceName.data(), static_cast<int>(faceName.size()));
    object.font = FontWithFallbacks(object.face, object.height);
    object.font.setStyleStrategy(kTextStrategy);
    // The metrics are taken at the first text: a font that draws nothing loads no font file.
    object.ascent = -1;
    return Add(object);
}

CDC::Handle QtDC::SelectFont(Handle font) {
    const Object* object = Find(font, Object::kFont);
    if (!object)
        return 0;
    const Handle old = m_font;
    m_font = font;
    m_painter.setFont(object->font);
    return old;
}

int QtDC::GetFontHeight(Handle font) {
    const Object* object = Find(font, Object::kFont);
    return object ? object->height : 0;
}

void QtDC::MoveTo(int x, int y) {
    m_x = x;
    m_y = y;
}

void QtDC::LineTo(int x, int y) {
    double x0 = m_x;
    double y0 = m_y;
    double x1 = x;
    double y1 = y;
    m_x = x;
    m_y = y;
    // Far-off points (a level of 1e300 maps to the end of the 32-bit range) are brought in to a
    // generous rectangle around the visible part before Qt sees them, so they never reach the
    // rasteriser's coordinate limits. Segments near the picture reach Qt unchanged: Qt's own
    // clipping then places every pixel as an undivided line would, band by band.
    const Object* pen = Find(m_pen, Object::kPen);
    const double margin = (pen ? pen->pen.width() : 0) + 65536.0;
    if (!ClipSegment(x0, y0, x1, y1, m_clipLeft - margin, m_clipTop - margin, m_clipRight + margin,
                     m_clipBottom + margin))
        return;
    m_painter.drawLine(QPointF(x0, y0), QPointF(x1, y1));
}

void QtDC::TextOut(int x, int y, const char* text, int count) {
    Object* font = Find(m_font, Object::kFont);
    if (!text || count <= 0 || !font)
        return;
    // A line of text lies within about its height below y (a fallback face may reach a little
    // above or below that), and no character of it is wider than two heights: text that cannot
    // reach the visible part is not laid out at all.
    const double top = y;
    const double height = font->height;
    const double widest = 2.0 * height * count;
    if (top - height > m_clipBottom || top + 2.0 * height < m_clipTop || x > m_clipRight ||
        x + widest < m_clipLeft)
        return;
    if (font->ascent < 0) {
        // Alone, without Qt's merging of faces: the engine of the face with the program's
        // fallbacks is made only for a text that needs them, and then with them (Qt keeps the
        // first engine it made of a face and size, with whatever fallbacks that one had).
        font->alone = FirstInstalledFace(font->face, font->height);
        font->alone.setStyleStrategy(QFont::StyleStrategy(kTextStrategy | QFont::NoFontMerging));
        font->ascent = QFontMetrics(font->alone, m_painter.device()).ascent();
        font->aloneFace = QRawFont::fromFont(font->alone);
    }
    const QString string = QString::fromUtf8(text, count);
    // A text of characters the face has is drawn in it alone; one with a character it lacks in
    // the program's fallback faces, in their order. Only such a text makes Qt look them up.
    bool whole = font->aloneFace.isValid();
    for (const char32_t c : string.toUcs4())
        if (whole && !font->aloneFace.supportsCharacter(static_cast<uint>(c)))
            whole = false;
    m_painter.setFont(whole ? font->alone : font->font);
    const QPen linePen = m_painter.pen();
    m_painter.setPen(QPen(Qt::black));
    m_painter.drawText(QPointF(x, top + font->ascent), string);
    m_painter.setPen(linePen);
    m_painter.setFont(font->font);
}

void QtDC::DeleteObject(Handle object) {
    if (object <= 0 || static_cast<std::size_t>(object) > m_objects.size() || object == m_pen ||
        object == m_font)
        return;
    Object& o = m_objects[static_cast<std::size_t>(object - 1)];
    o = Object();
}
