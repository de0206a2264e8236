// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QPen>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QSize>
#include <vector>

#include "draw/dc.h"

class QPainter;

// The drawing device on a QPainter: a widget, an image, a PDF writer, an SVG generator or a
// printer. Lines are drawn without antialiasing; a 0-width pen is the device's thinnest
// (cosmetic) line, wider pens have round caps and joins. Text is smoothed in shades of grey, has
// its top-left corner at (x, y) and is drawn in black on an opaque white background.
class QtDC : public CDC {
public:
    // screenDpi is the resolution the point fonts are converted with; 0 takes the primary
    // screen's (96 without one).
    explicit QtDC(QPainter& painter, double screenDpi = 0.0);
    // For a painter that shows only part of a larger picture (a band of a page drawn piece by
    // piece): visible is that part in device units, pageSize the whole picture's size.
    QtDC(QPainter& painter, double screenDpi, const QRect& visible, const QSize& pageSize);
    ~QtDC() override;
    QtDC(const QtDC&) = delete;
    QtDC& operator=(const QtDC&) = delete;

    Handle CreateSolidPen(int width, COLORREF color) override;
    Handle SelectPen(Handle pen) override;
    Handle CreatePointFont(int pointSize, const std::string& faceName) override;
    Handle SelectFont(Handle font) override;
    int GetFontHeight(Handle font) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const char* text, int count) override;
    void DeleteObject(Handle object) override;

    // The widest pen the device really draws with (see CreateSolidPen).
    int MaxPenWidth() const { return m_maxPenWidth; }
    // The colours (0xFFRRGGBB) of every pen made on the device, released ones too: its lines
    // show exactly these.
    const std::vector<QRgb>& PenColours() const { return m_penColours; }

private:
    struct Object {
        enum Kind { kFree, kPen, kFont } kind = kFree;
        QPen pen;
        QFont font;          // the face asked for with the program's fallbacks
        QFont alone;         // its first installed face alone, made for the first text
        QRawFont aloneFace;  // that face, to see whether it draws a text alone
        QString face;        // the face asked for
        int height = 0;      // font: the height in device units
        int ascent = 0;      // font: from the top of the text to its baseline; -1 until needed
    };

    void Init(const QRect& visible, const QSize& pageSize);
    Object* Find(Handle handle, Object::Kind kind);
    Handle Add(Object object);

    QPainter& m_painter;
    double m_screenDpi;
    std::vector<Object> m_objects;  // handle n at index n - 1
    std::vector<QRgb> m_penColours;
    Handle m_pen;
    Handle m_font;
    int m_maxPenWidth;
    int m_clipLeft, m_clipTop, m_clipRight, m_clipBottom;  // the part that can show
    int m_x = 0;
    int m_y = 0;
};
