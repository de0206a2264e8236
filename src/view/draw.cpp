// SPDX-License-Identifier: MIT
#include <cstdint>
#include <cstdio>
#include <string>

#include "text/text.h"
#include "view/qelt_print_view.h"

namespace {

// The face the labels ask for; between "ＭＳ" and "Ｐ" stands an IDEOGRAPHIC SPACE (U+3000),
// not the ASCII blank of the dialogs' face.
const char kLabelFace[] = "ＭＳ\u3000Ｐゴシック";

// Shown inside the empty frame when no valid data are loaded.
const char* const kNoDataNotice[] = {
    "\u3000有効な表示データがありません。\u3000",
    "  ",
    "[考えられる原因]",
    "本プログラム(QeltPrint)は QELT が出力した csv ファイル",
    "を読み込み、それをグラフ表示させています。",
    "この関係上、QeltPrintを行う際は QELT 本体側で事前に",
    "[SEVE DATA] を行い、csv ファイルの出力を行なっておく",
    "必要があります。",
    "また、QeltPrnt を QELT と異なるフォルダにインストール",
    "した場合は、csv ファイルの場所を再設定しないと表示が",
    "正しく行なわれません。",
};

// a + b × num / den in 64 bits, truncated toward zero; positions built from the font height
// stay in range whatever height a device reports.
int Offset(int a, int b, int num, int den) {
    return SaturateToInt32(std::int64_t{a} + (std::int64_t{b} * num) / den);
}

void Text(CDC& dc, int x, int y, const std::string& text) {
    dc.TextOut(x, y, text.data(), static_cast<int>(text.size()));
}

}  // namespace

const char* CQeltPrintView::LabelFace() {
    return kLabelFace;
}

void CQeltPrintView::OnDraw(CDC* pDC) {
    CDC& dc = *pDC;
    CQeltPrintDoc* doc = GetDocument();

    // The pens. The printing factor is taken in 64 bits, so a width near the 32-bit limit
    // saturates instead of overflowing.
    int w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = m_printing == 1 ? SaturateToInt32(std::int64_t{m_record.widths[i]} * 30 / 10)
                               : m_record.widths[i];
    const CDC::Handle framePen = dc.CreateSolidPen(w[0], m_record.colors[0]);
    const CDC::Handle gridPen = dc.CreateSolidPen(w[1], m_record.colors[1]);
    const CDC::Handle tracePen = dc.CreateSolidPen(w[2], m_record.colors[2]);
    const CDC::Handle oldPen = dc.SelectPen(framePen);

    // The label font.
    const CDC::Handle font = dc.CreatePointFont(FontPointSize(), kLabelFace);
    const CDC::Handle oldFont = dc.SelectFont(font);
    const int h = dc.GetFontHeight(font);

    // Title and date.
    Text(dc, ColumnX(0), Offset(RowY(11), -h, 8, 10), m_record.title);
    doc->GetDateText(m_dateText);
    Text(dc, ColumnX(0), Offset(RowY(10), -h, 15, 10), m_dateText);

    if (doc->IsDataValid()) {
        // The inner grid lines; rows and columns 0 and 10 belong to the frame.
        dc.SelectPen(gridPen);
        for (int j = 1; j <= 9; ++j) {
            dc.MoveTo(ColumnX(0), RowY(j));
            dc.LineTo(ColumnX(10), RowY(j));
        }
        for (int i = 1; i <= 9; ++i) {
            dc.MoveTo(ColumnX(i), RowY(0));
            dc.LineTo(ColumnX(i), RowY(10));
        }

        // The level division.
        Text(dc, ColumnX(9), Offset(RowY(10), -h, 15, 10), "10db/div");

        // The level labels from the bottom row up. v is widened so that eleven steps of 10
        // from any bottom cannot overflow; each label saturates to the 32-bit range.
        const int labelX =
            SaturateToInt32((std::int64_t{ColumnX(10)} * 15 + std::int64_t{ColumnX(11)} * 5) / 20);
        std::int64_t v = TruncToInt32(m_scaleBottom);
        for (int j = 0; j <= 10; ++j) {
            Text(dc, labelX, Offset(RowY(j), -h, 5, 10), FormatDecimal(SaturateToInt32(v)) + "db");
            v = v + 10;
        }

        // The frequency labels, each half a division left of its grid line.
        const int freqY = Offset(RowY(0), h, 8, 10);
        std::string label;
        doc->GetStartFreqLabel(label);
        Text(dc,
             SaturateToInt32((std::int64_t{ColumnX(0)} * 10 + std::int64_t{ColumnX(-1)} * 10) / 20),
             freqY, label);
        doc->GetMidFreqLabel(label);
        Text(dc,
             SaturateToInt32((std::int64_t{ColumnX(5)} * 10 + std::int64_t{ColumnX(4)} * 10) / 20),
             freqY, label);
        doc->GetEndFreqLabel(label);
        Text(dc,
             SaturateToInt32((std::int64_t{ColumnX(10)} * 10 + std::int64_t{ColumnX(9)} * 10) / 20),
             freqY, label);

        // The frequency division.
        doc->GetHzPerDivLabel(label);
        Text(dc,
             SaturateToInt32((std::int64_t{ColumnX(10)} * 7 + std::int64_t{ColumnX(9)} * 13) / 20),
             RowY(-1), label + "Hz/div");

        DrawReferenceUnder(dc);

        // The trace, 251 levels in table order, unclipped.
        dc.SelectPen(tracePen);
        doc->ResetTraceCursor();
        dc.MoveTo(PointX(0), LevelY(doc->NextTraceLevel()));
        for (int k = 1; k <= 250; ++k) dc.LineTo(PointX(k), LevelY(doc->NextTraceLevel()));
        DrawOutsideMarks(dc, h);
    }

    // The frame, over the trace and the grid.
    dc.SelectPen(framePen);
    dc.MoveTo(ColumnX(0), RowY(0));
    dc.LineTo(ColumnX(10), RowY(0));
    dc.LineTo(ColumnX(10), RowY(10));
    dc.LineTo(ColumnX(0), RowY(10));
    dc.LineTo(ColumnX(0), RowY(0));

    const int step = (RowY(0) - RowY(1)) / 2;
    if (doc->IsDataValid()) {
        // The annotation block below the graph.
        const int x = ColumnX(0);
        int y = RowY(-1);
        y += step;
        Text(dc, x, y, m_record.comment1);
        y += step;
        Text(dc, x, y, m_record.comment2);
        y += step;
        Text(dc, x, y, m_record.comment3);
        y += 2 * step;
        Text(dc, x, y, m_record.hasFileName == 1 ? m_record.fileName : std::string("New Data"));
        DrawReferenceText(dc, x, y, step, h);
    } else {
        // The notice.
        const int x = (ColumnX(1) + ColumnX(0)) / 2;
        int y = RowY(9);
        for (const char* line : kNoDataNotice) {
            dc.TextOut(x, y, line, static_cast<int>(std::char_traits<char>::length(line)));
            y += step;
        }
    }

    // Give the device its own objects back and release ours.
    dc.SelectPen(oldPen);
    dc.SelectFont(oldFont);
    dc.DeleteObject(font);
    dc.DeleteObject(framePen);
    dc.DeleteObject(gridPen);
    dc.DeleteObject(tracePen);
}
