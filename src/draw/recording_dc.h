// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "draw/dc.h"

// A device that draws nothing and logs every call, so that a drawing can be checked call by
// call without a display. Its font height is worked out as a screen of the given logical
// resolution would: trunc(dpi × size / 720).
class RecordingDC : public CDC {
public:
    enum Kind {
        kCreatePen,
        kSelectPen,
        kCreateFont,
        kSelectFont,
        kFontHeight,
        kMoveTo,
        kLineTo,
        kTextOut,
        kDeleteObject
    };

    struct Call {
        Kind kind;
        Handle object;     // the pen or font made, selected, measured or released
        int x, y;          // MoveTo, LineTo, TextOut
        int width;         // kCreatePen
        COLORREF color;    // kCreatePen
        int pointSize;     // kCreateFont
        std::string text;  // kTextOut: the bytes given; kCreateFont: the face name
        Handle pen;        // the pen selected when the call was made
        Handle font;       // the font selected when the call was made
        int fromX, fromY;  // kLineTo: the position the line starts at
    };

    // The objects selected before any drawing, as a real device has them.
    enum : Handle { kStockPen = 1000, kStockFont = 1001 };

    explicit RecordingDC(double screenDpi = 96) : m_screenDpi(screenDpi) {}

    Handle CreateSolidPen(int width, COLORREF color) override;
    Handle SelectPen(Handle pen) override;
    Handle CreatePointFont(int pointSize, const std::string& faceName) override;
    Handle SelectFont(Handle font) override;
    int GetFontHeight(Handle font) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const char* text, int count) override;
    void DeleteObject(Handle object) override;

    const std::vector<Call>& Calls() const { return m_calls; }
    // The screen resolution the point fonts are converted with.
    double ScreenDpi() const { return m_screenDpi; }
    // The calls of one kind, in order.
    std::vector<Call> CallsOf(Kind kind) const;
    // The width a pen was made with; -1 for no pen of this device.
    int PenWidth(Handle pen) const;
    COLORREF PenColor(Handle pen) const;
    Handle SelectedPen() const { return m_pen; }
    Handle SelectedFont() const { return m_font; }
    // Objects made and not yet released.
    int LiveObjects() const { return static_cast<int>(m_live.size()); }
    void Clear();

private:
    struct Pen {
        int width;
        COLORREF color;
    };

    Call& Log(Kind kind);

    double m_screenDpi;
    std::vector<Call> m_calls;
    std::vector<Pen> m_pens;
    std::vector<int> m_fontHeights;
    std::vector<Handle> m_live;
    Handle m_pen = kStockPen;
    Handle m_font = kStockFont;
    int m_x = 0;
    int m_y = 0;
};
