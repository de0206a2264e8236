// SPDX-License-Identifier: MIT
#include "draw/svg_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "draw/label_face.h"
#include "draw/recording_dc.h"

namespace {

// The first three numbers are the width and height in pixels and the pixels per inch. They give
// the size in millimetres: 430 / 96 * 25.4 = 113.771 and 500 / 96 * 25.4 = 132.292.
const SvgPicture kPicture = {430, 500, 96, "Title", "One\nTwo"};

// The body of the SVG of a drawing: what stands between the opening group and its end.
std::string Body(const std::function<void(CDC&)>& draw, const SvgPicture& picture = kPicture) {
    RecordingDC dc(96);
    draw(dc);
    const std::string svg = SvgOfRecording(dc, picture);
    // The end of the opening group's tag. Cutting after it drops the header, the title and the
    // white background, so a case lists just what its own calls drew.
    const std::string open = "stroke-linejoin=\"round\">\n";
    const std::string::size_type from = svg.find(open);
    const std::string::size_type to = svg.rfind("</g>\n</svg>\n");
    // The whole SVG goes back in the message, so the caller's comparison fails and prints what was
    // written instead.
    if (from == std::string::npos || to == std::string::npos || to < from)
        return "no body in: " + svg;
    return svg.substr(from + open.size(), to - from - open.size());
}

TEST(SvgWriter, WholeFileOfASmallDrawing) {
    RecordingDC dc(96);
    // A COLORREF holds red in its lowest byte, so 0x00336699 is written as #996633.
    const CDC::Handle pen = dc.CreateSolidPen(2, 0x00336699);
    dc.SelectPen(pen);
    dc.MoveTo(10, 20);
    dc.LineTo(30, 20);
    dc.LineTo(30, 40);
    // The size is in tenths of a point: 10 points at 96 pixels per inch are 13.33, taken as 13
    // pixels.
    const CDC::Handle font = dc.CreatePointFont(100, "Face");
    dc.SelectFont(font);
    // The 6 is the top of the text, while SVG places text by its baseline: 6 + 11 = 17. The white
    // box behind it starts at 17 - 11.4375 = 5.5625 and is 8.28125 + 8.109375 = 16.390625 wide,
    // each rounded to three decimals.
    dc.TextOut(5, 6, "Ab", 2);
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<svg width=\"113.771mm\" height=\"132.292mm\"\n"
        " viewBox=\"0 0 430 500\"\n"
        " xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\">\n"
        "<title>Title</title>\n"
        "<desc>One\nTwo</desc>\n"
        "<rect x=\"0\" y=\"0\" width=\"430\" height=\"500\" fill=\"#ffffff\" stroke=\"none\"/>\n"
        "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n"
        "<polyline stroke=\"#996633\" stroke-width=\"2\" points=\"10,20 30,20 30,40\"/>\n"
        // 13 pixels: ascent 11.4375 (the baseline 11 below the top), descent 2.546875; A 1305
        // and b 1278 units of 2048, 8.28125 and 8.109375 pixels.
        "<rect x=\"5\" y=\"5.563\" width=\"16.391\" height=\"13.984\" fill=\"#ffffff\" "
        "stroke=\"none\"/>\n"
        "<text x=\"5\" y=\"17\" font-family=\"'Face', IPAPGothic, 'Noto Sans CJK JP', "
        "sans-serif\" font-size=\"13\" font-weight=\"400\" font-style=\"normal\" "
        "fill=\"#000000\" stroke=\"none\" xml:space=\"preserve\">Ab</text>\n"
        "</g>\n</svg>\n";
    EXPECT_EQ(SvgOfRecording(dc, kPicture), expected);
}

TEST(SvgWriter, DrawingsAsTheQtDeviceDrawsThem) {
    // The start of a polyline for a pen of width 0 in black, up to the points. Such a line stays
    // one pixel wide however the picture is scaled.
    const std::string thin =
        "<polyline stroke=\"#000000\" stroke-width=\"1\" "
        "vector-effect=\"non-scaling-stroke\" points=\"";
    struct Case {
        const char* name;
        std::function<void(CDC&)> draw;
        std::string body;
    };
    const Case cases[] = {
        {"joined lines of one pen are one polyline",
         [](CDC& dc) {
             dc.SelectPen(dc.CreateSolidPen(0, 0));
             dc.MoveTo(1, 1);
             for (int x = 2; x <= 5; ++x) dc.LineTo(x, x * x);
         },
         thin + "1,1 2,4 3,9 4,16 5,25\"/>\n"},
        {"a move or a new pen starts another",
         [](CDC& dc) {
             dc.SelectPen(dc.CreateSolidPen(0, 0));
             dc.MoveTo(1, 1);
             dc.LineTo(2, 2);
             dc.MoveTo(3, 3);
             dc.LineTo(4, 4);
             // The new pen draws on from the current position, so its polyline begins at 4,4,
             // where the last one ended.
             dc.SelectPen(dc.CreateSolidPen(3, 0x0000FF));
             dc.LineTo(5, 5);
         },
         thin + "1,1 2,2\"/>\n" + thin +
             "3,3 4,4\"/>\n<polyline stroke=\"#ff0000\" stroke-width=\"3\" points=\"4,4 5,5\"/>\n"},
        {"the stock pen is thin, square-ended and black", [](CDC& dc) { dc.LineTo(7, 8); },
         "<polyline stroke=\"#000000\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\" "
         "stroke-linecap=\"square\" stroke-linejoin=\"bevel\" points=\"0,0 7,8\"/>\n"},
        {"a negative width is the thinnest, a huge one twice the picture's larger side",
         [](CDC& dc) {
             dc.SelectPen(dc.CreateSolidPen(-5, 0));
             dc.LineTo(1, 0);
             // The width is held to twice the larger side of the picture: 2 * 500 = 1000.
             dc.SelectPen(dc.CreateSolidPen(2147483647, 0));
             dc.LineTo(2, 0);
         },
         thin + "0,0 1,0\"/>\n<polyline stroke=\"#000000\" stroke-width=\"1000\" " +
             "points=\"1,0 2,0\"/>\n"},
        {"a pen that is not the device's, or a deleted one, leaves the pen as it was",
         [](CDC& dc) {
             const CDC::Handle wide = dc.CreateSolidPen(4, 0);
             const CDC::Handle gone = dc.CreateSolidPen(9, 0);
             dc.SelectPen(wide);
             dc.DeleteObject(gone);
             // Deleting the selected pen does not take it out of use: the line below is still 4
             // wide. Selecting a deleted or unknown handle then changes nothing.
             dc.DeleteObject(wide);
             dc.SelectPen(gone);
             dc.SelectPen(12345);
             dc.LineTo(1, 1);
         },
         "<polyline stroke=\"#000000\" stroke-width=\"4\" points=\"0,0 1,1\"/>\n"},
        {"far-off points are brought in to 65536 units beyond the picture and its pen",
         [](CDC& dc) {
             dc.SelectPen(dc.CreateSolidPen(0, 0));
             dc.MoveTo(100, 100);
             // The end is brought in to 500 + 65536 = 66036. The next line runs wholly beyond that
             // limit and adds no point.
             dc.LineTo(100, 2147483647);
             dc.LineTo(-2147483647, 2147483647);
         },
         thin + "100,100 100,66036\"/>\n"},
        {"text far outside the picture is left out, text that reaches it stays",
         [](CDC& dc) {
             dc.SelectFont(dc.CreatePointFont(100, ""));
             // Each of the two dropped texts is outside in one direction alone, the first to the
             // left and the second below the height of 500. The "i" is still written although its
             // box ends at x = -16.5, so text just past the edge is kept.
             dc.TextOut(-1000, 10, "far", 3);
             dc.TextOut(10, 600, "far", 3);
             dc.TextOut(-20, -20, "i", 1);
         },
         "<rect x=\"-20\" y=\"-20.438\" width=\"3.5\" height=\"13.984\" fill=\"#ffffff\" "
         "stroke=\"none\"/>\n<text x=\"-20\" y=\"-9\" font-family=\"IPAPGothic, 'Noto Sans CJK "
         "JP', sans-serif\" font-size=\"13\" font-weight=\"400\" font-style=\"normal\" "
         "fill=\"#000000\" stroke=\"none\" xml:space=\"preserve\">i</text>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Body(c.draw), c.body);
    }
}

// Texts from files and dialogs hold any bytes: markup characters are escaped, what XML cannot
// hold is left out, bytes that are no UTF-8 become replacement characters, in the texts, the
// title and the description alike.
TEST(SvgWriter, AnyBytesMakeWellFormedText) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string written;
    };
    // Of the control characters, 0x01 and 0x1b are dropped but 0x7f stays, since XML 1.0 allows
    // it. Broken UTF-8 gives one replacement character for each bad byte: the cut-off e3 81
    // becomes two, and the five bytes of "overlong and surrogate" become five. Literals are split
    // before a "b" because a hex escape would otherwise take it in as another digit.
    const Case cases[] = {
        {"markup", "a<b>&\"c\"", "a&lt;b&gt;&amp;&quot;c&quot;"},
        {"controls", std::string("a\x01\x1b[1m\x7f") + "b",
         "a[1m\x7f"
         "b"},
        {"U+FFFE and U+FFFF",
         "a\xef\xbf\xbe\xef\xbf\xbf"
         "b",
         "ab"},
        {"stray bytes",
         "a\xff\xc3(\xe3\x81"
         "b",
         "a\xef\xbf\xbd\xef\xbf\xbd(\xef\xbf\xbd\xef\xbf\xbd"
         "b"},
        {"overlong and surrogate", "\xc0\xaf\xed\xa0\x80",
         "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"Japanese", "テスト測定", "テスト測定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& written = c.written;
        RecordingDC dc(96);
        dc.SelectFont(dc.CreatePointFont(100, c.bytes));
        // The length counts bytes, not characters, and comes from the string's size, so a
        // multi-byte character is passed whole.
        dc.TextOut(0, 0, c.bytes.data(), static_cast<int>(c.bytes.size()));
        const std::string svg = SvgOfRecording(dc, {10, 10, 96, c.bytes, c.bytes});
        EXPECT_NE(svg.find("<title>" + written + "</title>"), std::string::npos) << svg;
        EXPECT_NE(svg.find("<desc>" + written + "</desc>"), std::string::npos) << svg;
        // The attribute in front ties the match to the text element, as the same words also stand
        // in the title and the description.
        EXPECT_NE(svg.find("xml:space=\"preserve\">" + written + "</text>"), std::string::npos)
            << svg;
    }
}

}  // namespace
