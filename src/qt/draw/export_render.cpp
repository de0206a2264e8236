// SPDX-License-Identifier: MIT
#include "qt/draw/export_render.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include "draw/recording_dc.h"
#include "draw/svg_writer.h"
#include "qt/draw/export_png.h"
#include "qt/draw/fonts.h"
#include "qt/draw/qt_dc.h"
#include "view/qelt_print_view.h"

#ifndef QELT_VERSION
// Stands in when the build sets no version. It must be a string literal, as the PdfPages
// constructor joins it to the creator's name at compile time.
#define QELT_VERSION "1.0.0"
#endif

namespace {

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// One drawing of the view on a painter, inside the print sequence when it is a page.
void Draw(CQeltPrintView& view, QPainter& painter, bool printingLayout, double screenDpi) {
    QtDC dc(painter, screenDpi);
    CPrintInfo info;
    if (printingLayout)
        view.OnBeginPrinting(&dc, &info);
    view.OnDraw(&dc);
    if (printingLayout)
        view.OnEndPrinting(&dc, &info);
}

int RenderPdf(CQeltPrintView& view, QByteArray& out, double screenDpi) {
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Holds a reference to buffer, so it is declared after it and destroyed before it.
    PdfPages pages(buffer, screenDpi);
    // The result can be dropped: a failure stays in m_failed, which makes Finish return 0.
    pages.Add(view);
    return pages.Finish();
}

int RenderPng(CQeltPrintView& view, bool printingLayout, QByteArray& out, double screenDpi) {
    CPrintInfo info;
    // The print sequence goes around the whole encoding because EncodePng runs the drawing once
    // per band, and again from the top when the colours outgrow the palette. A page of 3508 rows
    // in bands of 256 takes 14 OnDraw calls a pass, each of which must draw the same picture. No
    // device exists yet, hence the null.
    if (printingLayout)
        view.OnBeginPrinting(nullptr, &info);
    const int result = EncodePng(
        printingLayout ? kPageWidth : kCanvasWidth, printingLayout ? kPageHeight : kCanvasHeight,
        printingLayout ? kPageDpi : kCanvasDpi, [&view](QtDC& dc) { view.OnDraw(&dc); }, out,
        screenDpi);
    if (printingLayout)
        view.OnEndPrinting(nullptr, &info);
    return result;
}

// The SVG is written by the program itself from a recording of the drawing: nothing of it needs
// Qt's font database or a paint engine, so a picture drawn on a painter thread costs no more than
// its text.
int RenderSvg(CQeltPrintView& view, bool printingLayout, QByteArray& out, double screenDpi) {
    // Off the main thread screenDpi must be above 0, since the fallback asks the primary screen.
    RecordingDC dc(screenDpi > 0.0 ? screenDpi : ScreenLogicalDpiY());
    CPrintInfo info;
    if (printingLayout)
        view.OnBeginPrinting(&dc, &info);
    view.OnDraw(&dc);
    if (printingLayout)
        view.OnEndPrinting(&dc, &info);
    const DisplayRecord& record = view.Record();
    SvgPicture picture;
    picture.width = printingLayout ? kPageWidth : kCanvasWidth;
    picture.height = printingLayout ? kPageHeight : kCanvasHeight;
    picture.dpi = printingLayout ? kPageDpi : kCanvasDpi;
    picture.title = record.title;
    for (const std::string* comment : {&record.comment1, &record.comment2, &record.comment3}) {
        if (comment->empty())
            continue;
        // The break goes only between comments that have text: "a", "" and "b" give "a", a line
        // break and "b".
        if (!picture.description.empty())
            picture.description += '\n';
        picture.description += *comment;
    }
    const std::string svg = SvgOfRecording(dc, picture);
    out = QByteArray(svg.data(), static_cast<int>(svg.size()));
    return out.isEmpty() ? 0 : 1;
}

}  // namespace

// Checks the format's entry before any drawing, so a refused format or layout returns 0 with out
// empty.
int RenderPicture(CQeltPrintView& view, ExportFormat format, bool printingLayout, QByteArray& out,
                  double screenDpi) {
    out.clear();
    const ExportFormatEntry* entry = ExportFormatEntryOf(format);
    if (!entry || (!printingLayout && !entry->screenLayout))
        return 0;
    switch (format) {
        case ExportFormat::kPdf:
            return RenderPdf(view, out, screenDpi);
        case ExportFormat::kPng:
            return RenderPng(view, printingLayout, out, screenDpi);
        case ExportFormat::kSvg:
            return RenderSvg(view, printingLayout, out, screenDpi);
        default:
            return 0;
    }
}

PdfPages::PdfPages(QIODevice& out, double screenDpi)
    : m_out(out), m_screenDpi(screenDpi), m_device(out) {
    m_writer = std::make_unique<QPdfWriter>(&m_device);
    m_writer->setCreator(QStringLiteral("QeltPrint " QELT_VERSION));
    m_writer->setResolution(kPageDpi);
    // Without margins the painter's origin is the corner of the sheet, from which kPageWidth and
    // kPageHeight count.
    m_writer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

PdfPages::~PdfPages() {
    // Reached with an active painter when Finish was not called; the painter has to end while the
    // writer it paints on still exists.
    if (m_painter.isActive())
        m_painter.end();
}

int PdfPages::Add(CQeltPrintView& view) {
    if (m_failed)
        return 0;
    // Title and info must be set before begin, which starts the file; later pages leave them
    // alone.
    if (m_pages == 0) {
        // Qt's writer puts what the file says about itself first.
        const DisplayRecord& record = view.Record();
        m_writer->setTitle(Utf8(record.title));
        QStringList comments;
        for (const std::string* c : {&record.comment1, &record.comment2, &record.comment3})
            if (!c->empty())
                comments << Utf8(*c);
        std::string date;
        view.GetDocument()->GetDateText(date);
        // Comments "a" and "b" become the subject "a / b". A date in another form comes back empty
        // from PdfDateOf, and the file then carries no creation date.
        m_device.SetInfo(PdfInfo{comments.join(QStringLiteral(" / ")), PdfDateOf(date)});
        if (!m_painter.begin(m_writer.get())) {
            m_failed = true;
            return 0;
        }
    } else if (!m_writer->newPage()) {
        // One failure is final: later calls to Add return 0 without drawing.
        m_failed = true;
        return 0;
    }
    Draw(view, m_painter, true, m_screenDpi);
    ++m_pages;
    return 1;
}

int PdfPages::Finish() {
    // The writer ends its file with the table of where its objects stand.
    m_device.Hold();
    if (m_painter.isActive())
        m_painter.end();
    // The writer goes after its painter and before m_device.Finish, so that the held tail is
    // complete when its offsets are corrected.
    m_writer.reset();
    if (!m_device.Finish())
        m_failed = true;
    // Zero pages count as failure. out must be a device that keeps a position, as that of a
    // sequential one stays 0.
    return !m_failed && m_pages > 0 && m_out.pos() > 0 ? 1 : 0;
}
