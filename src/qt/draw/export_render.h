#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <memory>
#include <string>

class CQeltPrintView;
class QPdfWriter;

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

// A PDF of printed pages, one for each view added, in the order they come.
class PdfPages {
public:
    explicit PdfPages(QByteArray& out);
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    // Draws the view's page after those already added. Returns 1 or 0.
    int Add(CQeltPrintView& view);
    int PageCount() const { return m_pages; }
    // Ends the file; 1 when it holds every page added and at least one.
    int Finish();

private:
    QByteArray& m_out;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    int m_pages = 0;
    bool m_failed = false;
};
