// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "draw/dc.h"

class CQeltPrintView;

// Aborts with a message when a property of the code under test does not hold, so that the
// fuzzer keeps the input that broke it.
#define FUZZ_CHECK(cond)                         \
    do {                                         \
        if (!(cond))                             \
            FuzzFail(__FILE__, __LINE__, #cond); \
    } while (0)
[[noreturn]] void FuzzFail(const char* file, int line, const char* what);

// A private folder for this process (under /dev/shm when it exists), ending in '/'. The first
// call also points the process command line at a program file inside it, so every document
// of the harness keeps its settings there, and fixes the clock.
const std::string& FuzzFolder();

// Writes bytes as the whole content of folder + name and returns that path.
std::string WriteFuzzFile(const std::string& name, const void* data, std::size_t size);
std::string WriteFuzzFile(const std::string& name, const std::string& bytes);

// A valid measurement file of 251 lines, made once.
const std::string& ValidDataFile();

// The bytes of a double as the fuzzer gave them, formatted as a data field that reads back
// as the same value (an infinity as an overflowing exponent, NaN as the word).
std::string DataFieldOf(double value);

// Bitwise equality, so NaN equals NaN and 0.0 differs from -0.0.
bool SameBits(double a, double b);

// A device that checks how it is used: every pen and font selected or deleted is one it made
// and has not deleted yet, and the drawing gives back what it replaced.
class CheckingDC : public CDC {
public:
    Handle CreateSolidPen(int width, COLORREF color) override;
    Handle SelectPen(Handle pen) override;
    Handle CreatePointFont(int pointSize, const std::string& faceName) override;
    Handle SelectFont(Handle font) override;
    int GetFontHeight(Handle font) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const char* text, int count) override;
    void DeleteObject(Handle object) override;

    // Checks the end state: stock pen and font selected again, every object deleted.
    void CheckBalanced() const;

    int penWidths[8] = {};
    COLORREF penColors[8] = {};
    int penCount = 0;
    int fontCount = 0;
    int lineCount = 0;
    int textCount = 0;

private:
    enum { kStockPen = 1, kStockFont = 2, kFirst = 100 };
    enum Kind { kNone, kPen, kFont, kDeleted };
    Kind KindOf(Handle h) const;
    Kind m_kinds[64] = {};
    int m_next = kFirst;
    Handle m_pen = kStockPen;
    Handle m_font = kStockFont;
    bool m_moved = false;
};

// Draws the view on the screen layout and then on the printing layout, each on a fresh
// checking device; returns the screen device's record in screen.
void DrawBothLayouts(CQeltPrintView& view, CheckingDC& screen, CheckingDC& printer);
