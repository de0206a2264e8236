// SPDX-License-Identifier: MIT
#include "draw/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "draw/clip_segment.h"
#include "draw/label_face.h"

namespace {

// The faces the Qt device asks for behind the requested one, and the generic family last, so
// that a viewer without the requested face draws the labels as the program's own pictures do.
const char* const kFallbackFaces[] = {"IPAPGothic", "'Noto Sans CJK JP'", "sans-serif"};

struct Pen {
    double width;  // 0: the thinnest line, one unit wide whatever the scale
    COLORREF color;
    bool round;  // pens made by the drawing have round caps and joins; the stock pen has not
};

struct Font {
    int height;  // pixel size
    std::string face;
};

// Writes at most three decimals and drops trailing zeros: 1.25 becomes 1250 thousandths and then
// "1.25", and 3.0 becomes "3". The sign is taken after rounding, so -0.0004 gives "0" and not
// "-0".
void AppendNumber(std::string& out, double value) {
    // Thousandths, written without the C library so that no locale changes a byte.
    long long v = std::llround(value * 1000.0);
    if (v < 0) {
        out += '-';
        v = -v;
    }
    out += std::to_string(v / 1000);
    int frac = static_cast<int>(v % 1000);
    if (frac == 0)
        return;
    char digits[4] = {static_cast<char>('0' + frac / 100), static_cast<char>('0' + frac / 10 % 10),
                      static_cast<char>('0' + frac % 10), 0};
    // A zero fraction has already returned, so one digit is not '0' and the loop stops before
    // running off the front.
    int n = 3;
    while (digits[n - 1] == '0') --n;
    out += '.';
    out.append(digits, static_cast<std::size_t>(n));
}

void AppendColor(std::string& out, COLORREF c) {
    static const char kHex[] = "0123456789abcdef";
    out += '#';
    // COLORREF keeps red in its lowest byte, so the bytes go out from low to high: 0x0000FF
    // becomes "#ff0000".
    for (int shift : {0, 8, 16}) {
        const unsigned byte = (c >> shift) & 0xFF;
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
}

// The code points of a text as Qt reads UTF-8: a byte that starts no valid sequence is one
// replacement character. What XML cannot hold is left out (see text/xml_chars.h).
std::u32string Decode(const std::string& text) {
    std::u32string out;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        char32_t c = 0xFFFD;
        std::size_t len = 1;
        // The number of continuation bytes the lead byte calls for; -1 for a byte that cannot
        // start a sequence.
        int more = b < 0x80             ? 0
                   : (b & 0xE0) == 0xC0 ? 1
                   : (b & 0xF0) == 0xE0 ? 2
                   : (b & 0xF8) == 0xF0 ? 3
                                        : -1;
        if (more == 0) {
            c = b;
        } else if (more > 0 && i + static_cast<std::size_t>(more) < n) {
            static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
            // The mask keeps the lead byte's payload: 0x1F for one continuation byte, 0x0F for
            // two, 0x07 for three.
            char32_t v = b & (0x3F >> more);
            bool ok = true;
            for (std::size_t k = 1; ok && k <= static_cast<std::size_t>(more); ++k) {
                const unsigned char t = static_cast<unsigned char>(text[i + k]);
                ok = (t & 0xC0) == 0x80;
                v = (v << 6) | (t & 0x3F);
            }
            // The least value for each length refuses overlong forms, such as C0 80 for zero;
            // surrogates and values past U+10FFFF are refused too.
            if (ok && v >= kLeast[more] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                c = v;
                len = static_cast<std::size_t>(more) + 1;
            }
        }
        // After a bad sequence len is still 1, so decoding resumes at the very next byte and a
        // valid character there is not lost.
        i += len;
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

// Encodes back to UTF-8 and escapes the double quote as well, so the result fits both element
// content and a double-quoted attribute. U+00E9, for example, becomes C3 A9. The code points must
// be ones Decode lets through, since nothing is checked here.
void AppendEscaped(std::string& out, const std::u32string& text) {
    for (const char32_t c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

// The face list of a font: the requested face, then the fallbacks.
std::string FamilyList(const std::string& face) {
    std::string out;
    if (!face.empty()) {
        // Single quotes, because the whole list is placed inside a double-quoted attribute.
        out += '\'';
        // A quote or backslash cannot stand in a quoted CSS name; such a face is no real face.
        std::string clean;
        for (const char c : face)
            if (c != '\'' && c != '\\')
                clean += c;
        AppendEscaped(out, Decode(clean));
        out += "', ";
    }
    const std::size_t n = sizeof kFallbackFaces / sizeof kFallbackFaces[0];
    for (std::size_t i = 0; i < n; ++i) {
        out += kFallbackFaces[i];
        if (i + 1 < n)
            out += ", ";
    }
    return out;
}

// Replays the recorded calls in order, keeping the pens, fonts, selection and current position a
// device would have. Joined lines gather in one polyline that is left open in m_out, so whatever
// writes another element must call EndLine first. Both constructor arguments are held by reference
// and must outlive the object.
class Writer {
public:
    Writer(const RecordingDC& dc, const SvgPicture& picture) : m_dc(dc), m_picture(picture) {
        // The cap on pen widths is twice the picture's longer side, and at least 2 even for an
        // empty picture.
        m_maxPenWidth = 2 * std::max(std::max(picture.width, picture.height), 1);
        // The stock objects have no create call in the log, so they are entered by hand; lines and
        // texts recorded before any selection use them.
        m_pens[RecordingDC::kStockPen] = Pen{0.0, 0, false};
        // 100 is ten points: at 96 dpi, trunc(96 × 100 / 720) = 13 pixels.
        m_fonts[RecordingDC::kStockFont] = Font{FontHeight(100), std::string()};
        m_pen = RecordingDC::kStockPen;
        m_font = RecordingDC::kStockFont;
    }

    std::string Write() {
        Header();
        for (const RecordingDC::Call& call : m_dc.Calls()) Take(call);
        // The last polyline may still be open, and its tag has to end before the group does.
        EndLine();
        m_out += "</g>\n</svg>\n";
        // The buffer is moved out, so a Writer serves for one call.
        return std::move(m_out);
    }

private:
    int FontHeight(int pointSize) const {
        // Very small fonts would truncate to zero; at 96 dpi a size of 7 gives 0.93 and so 1
        // pixel.
        return std::max(ScreenFontHeight(m_dc.ScreenDpi(), pointSize), 1);
    }

    void Header() {
        const SvgPicture& p = m_picture;
        // A resolution of zero or less falls back to 96, which also keeps the divisions below
        // valid.
        const double dpi = p.dpi > 0 ? p.dpi : 96;
        m_out.reserve(64 * 1024);
        m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"";
        // Device units to millimetres: 960 units at 96 dpi are 254 mm.
        AppendNumber(m_out, p.width * 25.4 / dpi);
        m_out += "mm\" height=\"";
        AppendNumber(m_out, p.height * 25.4 / dpi);
        m_out += "mm\"\n viewBox=\"0 0 " + std::to_string(p.width) + ' ' +
                 std::to_string(p.height) +
                 "\"\n xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" "
                 "baseProfile=\"tiny\">\n<title>";
        AppendEscaped(m_out, Decode(p.title));
        m_out += "</title>\n<desc>";
        AppendEscaped(m_out, Decode(p.description));
        // The white background comes before the group, so everything drawn lies over it. The
        // group's round caps and joins are the defaults that Line overrides for the stock pen.
        m_out += "</desc>\n<rect x=\"0\" y=\"0\" width=\"" + std::to_string(p.width) +
                 "\" height=\"" + std::to_string(p.height) +
                 "\" fill=\"#ffffff\" stroke=\"none\"/>\n"
                 "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    }

    void Take(const RecordingDC::Call& call) {
        switch (call.kind) {
            case RecordingDC::kCreatePen:
                // A negative width becomes 0, the thinnest line.
                m_pens[call.object] =
                    Pen{static_cast<double>(std::min(std::max(call.width, 0), m_maxPenWidth)),
                        call.color, true};
                break;
            case RecordingDC::kCreateFont:
                m_fonts[call.object] = Font{FontHeight(call.pointSize), call.text};
                break;
            case RecordingDC::kSelectPen:
                // An unknown handle leaves the selection alone, so m_pen has an entry in m_pens at
                // all times. Selecting the current pen again does not break the polyline.
                if (m_pens.count(call.object) && call.object != m_pen) {
                    EndLine();
                    m_pen = call.object;
                }
                break;
            case RecordingDC::kSelectFont:
                // Fonts matter only to Text, so an open polyline can go on across this change.
                if (m_fonts.count(call.object))
                    m_font = call.object;
                break;
            case RecordingDC::kDeleteObject:
                // The selected objects stay, as on the Qt device.
                if (call.object != m_pen && call.object != m_font) {
                    // The call does not say whether the handle is a pen or a font; erasing a key
                    // that is absent does nothing.
                    m_pens.erase(call.object);
                    m_fonts.erase(call.object);
                }
                break;
            case RecordingDC::kMoveTo:
                // The polyline is not ended here: Line compares positions, so a move to the point
                // where the last line ended still continues it.
                m_x = call.x;
                m_y = call.y;
                break;
            case RecordingDC::kLineTo:
                Line(call.x, call.y);
                break;
            case RecordingDC::kTextOut:
                Text(call.x, call.y, call.text);
                break;
            default:
                break;
        }
    }

    void Line(int x, int y) {
        // Copies, because ClipSegment overwrites its arguments. The current position takes the
        // unclipped end, even when the line turns out to be invisible, so the next line starts
        // where the drawing meant it to.
        double x0 = m_x, y0 = m_y, x1 = x, y1 = y;
        m_x = x;
        m_y = y;
        const Pen& pen = m_pens[m_pen];
        // Far-off points are brought in as the Qt device brings them in, so both draw one line.
        const double margin = pen.width + 65536.0;
        if (!ClipSegment(x0, y0, x1, y1, -margin, -margin, m_picture.width + margin,
                         m_picture.height + margin))
            return;
        // Exact comparison works because unclipped ends are whole numbers, which doubles hold
        // exactly. Lines (0,0)-(10,5) and (10,5)-(20,5) give the points "0,0 10,5 20,5". A line
        // cut at the border ends at the cut, so one starting from its original end opens a new
        // polyline.
        if (!m_lineOpen || x0 != m_endX || y0 != m_endY) {
            EndLine();
            m_out += "<polyline stroke=\"";
            AppendColor(m_out, pen.color);
            m_out += "\" stroke-width=\"";
            // A width of 0 would draw nothing in SVG, so the thinnest pen is written as 1 and kept
            // from scaling.
            AppendNumber(m_out, pen.width > 0 ? pen.width : 1);
            if (pen.width == 0)
                m_out += "\" vector-effect=\"non-scaling-stroke";
            if (!pen.round)
                m_out += "\" stroke-linecap=\"square\" stroke-linejoin=\"bevel";
            m_out += "\" points=\"";
            Point(x0, y0);
            m_lineOpen = true;
        }
        m_out += ' ';
        Point(x1, y1);
        // The end as clipped, since that is the point last written.
        m_endX = x1;
        m_endY = y1;
    }

    void Point(double x, double y) {
        AppendNumber(m_out, x);
        m_out += ',';
        AppendNumber(m_out, y);
    }

    // Closes the points attribute and the element. Calling it with no line open adds nothing, so
    // callers need not check.
    void EndLine() {
        if (m_lineOpen)
            m_out += "\"/>\n";
        m_lineOpen = false;
    }

    void Text(int x, int y, const std::string& bytes) {
        const auto found = m_fonts.find(m_font);
        if (bytes.empty() || found == m_fonts.end())
            return;
        const Font& font = found->second;
        // Text that cannot reach the picture is left out, as the Qt device leaves it out.
        const double height = font.height;
        // A generous bound of two heights for each byte, so the test can run before the text is
        // decoded or measured.
        const double widest = 2.0 * height * static_cast<double>(bytes.size());
        if (y - height > m_picture.height || y + 2.0 * height < 0 || x > m_picture.width ||
            x + widest < 0)
            return;
        // Without this the box would land inside the open points attribute. It also keeps the
        // drawing order: the box covers earlier lines, and later ones start a new polyline above
        // it.
        EndLine();
        const std::u32string text = Decode(bytes);
        // The baseline uses the ascent in whole pixels, the box the finer one. With an ascent of
        // 733/64 (11.453), the baseline is y + 11 and the box starts at y - 0.453.
        const int baseline = y + LabelAscentPixels(font.height);
        const double ascent = LabelAscent64(font.height) / 64.0;
        // The opaque background: a white box as wide as the text and as high as the face's lines.
        m_out += "<rect x=\"" + std::to_string(x) + "\" y=\"";
        AppendNumber(m_out, baseline - ascent);
        m_out += "\" width=\"";
        // Measured from the same decoded text that is written below, so dropped characters add no
        // width.
        AppendNumber(m_out, static_cast<double>(LabelTextAdvance64(text, font.height)) / 64.0);
        m_out += "\" height=\"";
        AppendNumber(m_out, (LabelAscent64(font.height) + LabelDescent64(font.height)) / 64.0);
        m_out += "\" fill=\"#ffffff\" stroke=\"none\"/>\n<text x=\"" + std::to_string(x) +
                 "\" y=\"" + std::to_string(baseline) + "\" font-family=\"" +
                 FamilyList(font.face) + "\" font-size=\"" + std::to_string(font.height) +
                 "\" font-weight=\"400\" font-style=\"normal\" fill=\"#000000\" stroke=\"none\" "
                 "xml:space=\"preserve\">";
        AppendEscaped(m_out, text);
        m_out += "</text>\n";
    }

    const RecordingDC& m_dc;
    const SvgPicture& m_picture;
    std::string m_out;
    std::map<CDC::Handle, Pen> m_pens;
    std::map<CDC::Handle, Font> m_fonts;
    CDC::Handle m_pen;
    CDC::Handle m_font;
    int m_maxPenWidth;
    int m_x = 0;
    int m_y = 0;
    // True while the last thing in m_out is a polyline whose points attribute is unfinished.
    bool m_lineOpen = false;
    // Meaningful only while m_lineOpen is true.
    double m_endX = 0, m_endY = 0;
};

}  // namespace

// The Writer is a temporary that lives just for this expression, so its references to dc and
// picture stay valid throughout.
std::string SvgOfRecording(const RecordingDC& dc, const SvgPicture& picture) {
    return Writer(dc, picture).Write();
}
