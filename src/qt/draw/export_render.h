// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QPainter>
#include <memory>
#include <string>

#include "os/export_formats.h"
#include "qt/draw/pdf_info.h"

class CQeltPrintView;
class QIODevice;
class QPdfWriter;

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
// when the format cannot be made (the screen layout only in the formats whose entry allows it). The
// labels are sized for a screen of screenDpi (0: the primary screen's, which only the main thread
// may ask for), so a drawing off the main thread is handed the main thread's answer.
int RenderPicture(CQeltPrintView& view, ExportFormat format, bool printingLayout, QByteArray& out,
                  double screenDpi = 0.0);

// A PDF of printed pages, one for each view added, in the order they come, written to out as
// they are drawn (out open for writing; it gets the whole file by the time Finish returns). The
// file's title, subject and creation date are those of the first page's measurement: its print
// title, its comments and its date; the creator is the program with its version.
class PdfPages {
public:
    explicit PdfPages(QIODevice& out, double screenDpi = 0.0);
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    // Draws the view's page after those already added. Returns 1 or 0.
    int Add(CQeltPrintView& view);
    int PageCount() const { return m_pages; }
    // Ends the file; 1 when it holds every page added and at least one.
    int Finish();

private:
    QIODevice& m_out;
    double m_screenDpi;
    PdfInfoDevice m_device;  // between the writer and m_out
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    int m_pages = 0;
    bool m_failed = false;
};
