// SPDX-License-Identifier: MIT
// Draws the toolbar's images at build time and writes them as a C++ table of pixels, so that the
// window's start draws none of them (it took a fifth of the start's instructions) and the window
// module needs no SVG renderer. Each image of kToolbarImages in black and in white ink (the two
// inks a bar gets, see InkFor), 16 x 15 units at 1, 2 and 3 device pixels a unit.
//
//   draw_toolbar_images OUT.cpp
#include <QByteArray>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

#include "app/images.h"
#include "qt/window/toolbar_pixels.h"

namespace {

const int kWidth = 16;
const int kHeight = 15;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_toolbar_images OUT.cpp\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    std::fprintf(out,
                 "// Made by tools/draw_toolbar_images.cpp at build time; do not edit.\n"
                 "#include \"qt/window/toolbar_pixels.h\"\n\nnamespace {\n\n");
    for (std::size_t i = 0; i < kToolbarImageCount; ++i)
        for (const bool white : {false, true}) {
            QByteArray text(kToolbarImages[i]);
            text.replace("@ink", QColor(white ? Qt::white : Qt::black).name().toLatin1());
            QSvgRenderer renderer(text);
            if (!renderer.isValid())
                return 1;
            for (int ratio = 1; ratio <= kBuiltToolbarRatios; ++ratio) {
                QImage image(kWidth * ratio, kHeight * ratio, QImage::Format_ARGB32);
                image.fill(Qt::transparent);
                {
                    QPainter painter(&image);
                    renderer.render(&painter, QRectF(0, 0, kWidth * ratio, kHeight * ratio));
                }
                std::fprintf(out, "const std::uint32_t kImage%zu_%d_%d[] = {", i, white, ratio);
                for (int y = 0; y < image.height(); ++y) {
                    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                    for (int x = 0; x < image.width(); ++x)
                        std::fprintf(out, "%s0x%08X,", x % 8 == 0 ? "\n    " : " ", row[x]);
                }
                std::fprintf(out, "\n};\n");
            }
        }
    std::fprintf(out, "\nconst std::uint32_t* const kImages[][2][%d] = {\n", kBuiltToolbarRatios);
    for (std::size_t i = 0; i < kToolbarImageCount; ++i) {
        std::fprintf(out, "    {");
        for (const int white : {0, 1}) {
            std::fprintf(out, "{");
            for (int ratio = 1; ratio <= kBuiltToolbarRatios; ++ratio)
                std::fprintf(out, "kImage%zu_%d_%d, ", i, white, ratio);
            std::fprintf(out, "}, ");
        }
        std::fprintf(out, "},\n");
    }
    std::fprintf(out,
                 "};\n\n}  // namespace\n\n"
                 "const std::uint32_t* BuiltToolbarImage(std::size_t image, bool whiteInk, int "
                 "ratio) {\n"
                 "    if (image >= sizeof kImages / sizeof kImages[0] || ratio < 1 ||\n"
                 "        ratio > kBuiltToolbarRatios)\n"
                 "        return nullptr;\n"
                 "    return kImages[image][whiteInk ? 1 : 0][ratio - 1];\n}\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
