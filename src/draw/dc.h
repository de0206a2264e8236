// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "draw/types.h"
#include "text/text.h"

// The drawing device: screen, printer, preview, image or a recording device in tests.
// Pens and fonts are handles owned by the device; 0 is no object.
class CDC {
public:
    using Handle = int;

    virtual ~CDC() = default;

    // A solid pen; width in device units, 0 the thinnest line the device draws.
    virtual Handle CreateSolidPen(int width, COLORREF color) = 0;
    // Selects a pen and returns the one it replaced.
    virtual Handle SelectPen(Handle pen) = 0;
    // A font of pointSize tenths of a point, its height converted for the screen.
    virtual Handle CreatePointFont(int pointSize, const std::string& faceName) = 0;
    // Selects a font and returns the one it replaced.
    virtual Handle SelectFont(Handle font) = 0;
    // The font's height in device units, a positive number.
    virtual int GetFontHeight(Handle font) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    // Draws count bytes of text with its top-left corner at (x, y).
    virtual void TextOut(int x, int y, const char* text, int count) = 0;
    // Releases a pen or font made by this device.
    virtual void DeleteObject(Handle object) = 0;
};

// The height in device units of a font of pointSize tenths of a point, converted for a screen of
// dpi pixels per logical inch: trunc(dpi × size / 720).
inline int ScreenFontHeight(double dpi, int pointSize) {
    return TruncToInt32(dpi * pointSize / 720.0);
}
