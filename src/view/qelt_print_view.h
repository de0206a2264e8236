// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "document/display_record.h"
#include "document/qelt_print_doc.h"
#include "framework/view.h"

// The graph of the document's 251 points: geometry, scale, drawing and the view's commands.
class CQeltPrintView : public CView {
public:
    CQeltPrintView();

    CQeltPrintDoc* GetDocument() const { return static_cast<CQeltPrintDoc*>(CView::GetDocument()); }

    // Geometry of the current layout (screen, or printing while m_printing is set).
    int ColumnX(int i) const;
    int RowY(int j) const;
    int FontPointSize() const;
    int PointX(int k) const;
    int LevelY(double level) const;

    void OnDraw(CDC* pDC) override;
    // The face every text of the picture asks for.
    static const char* LabelFace();
    // With a reference: its band and curve under the trace, the marks of points beyond the band
    // over it, and the verdict and the reference's name in the annotation block. Nothing
    // without one.
    void DrawReferenceUnder(CDC& dc);
    void DrawOutsideMarks(CDC& dc, int fontHeight);
    void DrawReferenceText(CDC& dc, int x, int fileLineY, int step, int fontHeight);
    // "基準 ref.csv  許容 +3.0 / -3.0 dB" and "判定 合格  No. ..." as drawn; empty without a
    // reference (or, for the verdict, without valid data).
    std::string ReferenceLine() const;
    std::string VerdictLine() const;
    // The print title, with the marked point's readout while the marker shows; the date and
    // the file line as drawn, after the notice when there is no valid data.
    std::string AccessibleName() const override;
    std::string AccessibleDescription() const override;
    // The data file's name with ".pdf" for its suffix, or for data never saved a name from the
    // measurement's date and time ("qelt-2026-12-20-1503.pdf"), in the working folder.
    std::string PrintToFileName() const override;
    // The same name with another suffix (".png").
    std::string ExportFileName(const std::string& suffix) const;
    // The point of the graph nearest to (x, y) of the screen picture, as "No. 126  12,600 Hz
    // -7.44 dB": its number from 1, its frequency as the labels show it and its level as the
    // file gives it. Nearest across first, then in height, then the lower number; empty outside
    // the frame, without valid data and while printing.
    std::string ReadoutAt(int x, int y) const override;
    // The index of that point, or -1.
    int PointNearest(int x, int y) const;
    // The readout of point k (0...250), or empty without valid data.
    std::string PointReadout(int k) const;

    // The marker: a point of the graph picked by the keys or the pointer, shown with its
    // readout on the screen picture only. Left and Right step a point, Home and End go to the
    // first and last, Page Up and Page Down 25 points up or down the sweep; a hidden marker
    // appears where it last stood (the middle point at first); Escape hides it.
    int OnKeyDown(unsigned nChar) override;
    // Over the plot the marker goes to the point nearest the pointer.
    void OnMouseMove(int x, int y) override;
    void OnDrawOverlay(CDC* pDC) override;
    // The marked point, or -1 while the marker is hidden or there is no graph to mark.
    int MarkerPoint() const;
    // The readout of the marked point; empty while there is none.
    std::string MarkerReadout() const;
    void OnInitialUpdate() override;
    int OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    // Command handlers.
    void OnQuit();
    void OnOpenDataFile();
    void OnSaveDataFile();
    void OnSaveDataFileAs();
    void OnDisplaySettings();
    void OnAnnotation();
    // Writes the picture shown as a PDF, PNG or SVG file, page or screen layout, chosen in a
    // save chooser that proposes ExportFileName and opens on the type chosen last in the run.
    void OnExport();
    // Save, save as and annotation need valid data.
    void OnUpdateNeedsData(CCmdUI* pCmdUI);

    const DisplayRecord& Record() const { return m_record; }
    DisplayRecord& Record() { return m_record; }
    double ScaleBottom() const { return m_scaleBottom; }
    int IsPrinting() const { return m_printing; }
    const std::string& DrawnDateText() const { return m_dateText; }

protected:
    const CmdTable* GetCommandTable() const override;

private:
    int ReferencePenWidth(int width) const;
    // The scale and the record from the document, as after every import.
    void TakeDocumentData();
    // Tells the user that the save to path failed, and why (an errno value).
    void ReportFailedSave(const std::string& path, int error);
    // Tells the user that the save to path wrote UTF-8 where the file came in code page 932.
    void ReportSavedInUtf8(const std::string& path);
    // 1, after a box that says so, when a save to path would write over a file that the
    // program itself reads: the QELT output file, the settings file, the program or its window
    // module.
    int RefuseOwnFile(const std::string& path);

protected:
    DisplayRecord m_record;
    double m_scaleBottom;
    std::string m_dateText;
    int m_printing;
    // The marked point while the marker shows, -1 while it is hidden; where it last stood.
    int m_marker = -1;
    int m_lastMarker = CQeltPrintDoc::kPointCount / 2;
    // The export type chosen last, a row of the export's table.
    int m_exportType = 0;
};
