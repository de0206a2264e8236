#pragma once

#include <QByteArray>
#include <string>

class CQeltPrintView;

enum class ExportFormat { kUnknown, kPdf, kPng, kSvg };

// The format an output path asks for by its extension (any letter case).
ExportFormat ExportFormatOf(const std::string& path);

// The printed page: A4 at 300 dots per inch, 2480 x 3508 device units from the page's top-left
// corner. The screen picture: a 430 x 500 canvas.
constexpr int kPageWidth = 2480;
constexpr int kPageHeight = 3508;
constexpr int kPageDpi = 300;
constexpr int kCanvasWidth = 430;
constexpr int kCanvasHeight = 500;
constexpr int kCanvasDpi = 96;

// Draws the view's picture in the printing layout (as a printed page, the printing flag set for
// the drawing) or in the screen layout, into the bytes of a file of the format. Returns 1, or 0
// when the format cannot be made (a PDF of the screen layout is not offered).
int RenderPicture(CQeltPrintView& view, ExportFormat format, bool printingLayout, QByteArray& out);
