// SPDX-License-Identifier: MIT
#include "view/qelt_print_view.h"

// The marked point joins the name, which a screen reader says again whenever it changes.
std::string CQeltPrintView::AccessibleName() const {
    const std::string name = m_record.title.empty() ? std::string("グラフ") : m_record.title;
    const std::string marked = MarkerReadout();
    return marked.empty() ? name : name + "、" + marked;
}

std::string CQeltPrintView::AccessibleDescription() const {
    const CQeltPrintDoc* doc = GetDocument();
    std::string date;
    if (doc)
        doc->GetDateText(date);
    const std::string file = m_record.hasFileName == 1 ? m_record.fileName : "New Data";
    std::string text = "測定日時 " + date + "、ファイル " + file;
    if (!doc || !doc->IsDataValid())
        text = "有効な表示データがありません。" + text;
    // The comments as the graph shows them, below it: those that say something, in order.
    std::string comments;
    for (const std::string* comment : {&m_record.comment1, &m_record.comment2, &m_record.comment3})
        if (!comment->empty())
            comments += (comments.empty() ? "。注釈 " : "、") + *comment;
    // The verdict and the reference, as the page shows them.
    std::string reference;
    for (const std::string& line : {VerdictLine(), ReferenceLine()})
        if (!line.empty())
            reference += "。" + line;
    return text + comments + reference;
}
