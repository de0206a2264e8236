// SPDX-License-Identifier: MIT
#include "draw/recording_dc.h"

#include <algorithm>

// Pens get handles 1, 3, 5, ... and fonts 2, 4, 6, ..., so the two kinds never mix.
namespace {

// Maps a zero-based index in m_pens to an odd handle: index 0 gives 1, index 2 gives 5. Halving
// the handle gives the index back, as PenWidth and PenColor do.
CDC::Handle PenHandle(std::size_t index) {
    return static_cast<CDC::Handle>(index * 2 + 1);
}
CDC::Handle FontHandle(std::size_t index) {
    return static_cast<CDC::Handle>(index * 2 + 2);
}

}  // namespace

// Copies the pen and font selected at this moment into the new entry. The reference points into
// m_calls, so the caller must fill it in before the next Log, which may move the storage.
RecordingDC::Call& RecordingDC::Log(Kind kind) {
    Call call{};
    call.kind = kind;
    call.pen = m_pen;
    call.font = m_font;
    m_calls.push_back(call);
    return m_calls.back();
}

CDC::Handle RecordingDC::CreateSolidPen(int width, COLORREF color) {
    m_pens.push_back(Pen{width, color});
    const Handle pen = PenHandle(m_pens.size() - 1);
    m_live.push_back(pen);
    Call& call = Log(kCreatePen);
    call.object = pen;
    call.width = width;
    call.color = color;
    return pen;
}

CDC::Handle RecordingDC::SelectPen(Handle pen) {
    // Logged before m_pen changes, so the entry's pen field holds the pen being replaced and
    // object the new one.
    Log(kSelectPen).object = pen;
    const Handle old = m_pen;
    m_pen = pen;
    return old;
}

CDC::Handle RecordingDC::CreatePointFont(int pointSize, const std::string& faceName) {
    m_fontHeights.push_back(ScreenFontHeight(m_screenDpi, pointSize));
    const Handle font = FontHandle(m_fontHeights.size() - 1);
    m_live.push_back(font);
    Call& call = Log(kCreateFont);
    call.object = font;
    call.pointSize = pointSize;
    call.text = faceName;
    return font;
}

CDC::Handle RecordingDC::SelectFont(Handle font) {
    Log(kSelectFont).object = font;
    const Handle old = m_font;
    m_font = font;
    return old;
}

int RecordingDC::GetFontHeight(Handle font) {
    Log(kFontHeight).object = font;
    // With two fonts, handle 4 passes (4 / 2 = 2) and 6 is refused (3 > 2). The stock font, 1001,
    // is odd and so measures 0.
    if (font <= 0 || font % 2 != 0 || static_cast<std::size_t>(font / 2) > m_fontHeights.size())
        return 0;
    return m_fontHeights[static_cast<std::size_t>(font / 2 - 1)];
}

void RecordingDC::MoveTo(int x, int y) {
    Call& call = Log(kMoveTo);
    call.x = x;
    call.y = y;
    m_x = x;
    m_y = y;
}

void RecordingDC::LineTo(int x, int y) {
    Call& call = Log(kLineTo);
    call.x = x;
    call.y = y;
    // The start must be read before m_x and m_y move on to the end point, which the next LineTo
    // starts from.
    call.fromX = m_x;
    call.fromY = m_y;
    m_x = x;
    m_y = y;
}

void RecordingDC::TextOut(int x, int y, const char* text, int count) {
    Call& call = Log(kTextOut);
    call.x = x;
    call.y = y;
    if (text && count > 0)
        call.text.assign(text, static_cast<std::size_t>(count));
}

void RecordingDC::DeleteObject(Handle object) {
    Log(kDeleteObject).object = object;
    // Only m_live shrinks. The entries in m_pens and m_fontHeights stay, so later handles keep
    // their indexes and a deleted pen can still be queried.
    m_live.erase(std::remove(m_live.begin(), m_live.end(), object), m_live.end());
}

std::vector<RecordingDC::Call> RecordingDC::CallsOf(Kind kind) const {
    std::vector<Call> out;
    for (const Call& call : m_calls)
        if (call.kind == kind)
            out.push_back(call);
    return out;
}

int RecordingDC::PenWidth(Handle pen) const {
    if (pen <= 0 || pen % 2 != 1 || static_cast<std::size_t>(pen / 2) >= m_pens.size())
        return -1;
    return m_pens[static_cast<std::size_t>(pen / 2)].width;
}

COLORREF RecordingDC::PenColor(Handle pen) const {
    if (pen <= 0 || pen % 2 != 1 || static_cast<std::size_t>(pen / 2) >= m_pens.size())
        return 0;
    return m_pens[static_cast<std::size_t>(pen / 2)].color;
}

void RecordingDC::Clear() {
    // Handles, selections and the current position survive; only the log is emptied.
    m_calls.clear();
}
