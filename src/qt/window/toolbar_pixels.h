// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>
#include <cstddef>
#include <cstdint>

// The toolbar's drawn images as the build drew them (tools/draw_toolbar_images.cpp): each of
// kToolbarImages in black and in white ink, at 1, 2 and 3 times its size, as ARGB pixels, row
// after row. Null for an image, ink or ratio the build did not draw.
const std::uint32_t* BuiltToolbarImage(std::size_t image, bool whiteInk, int ratio);

// The ratios the build draws each image at, and its size in units.
constexpr int kBuiltToolbarRatios = 3;
const QSize kBuiltToolbarSize(16, 15);
