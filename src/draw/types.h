// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// A colour as 0x00BBGGRR.
using COLORREF = std::uint32_t;

constexpr COLORREF MakeColor(unsigned r, unsigned g, unsigned b) {
    // Each channel is cut to its low 8 bits, so 256 becomes 0. MakeColor(1, 2, 3) gives 0x030201,
    // with red in the lowest byte.
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr unsigned ColorRed(COLORREF c) {
    return c & 0xFF;
}
constexpr unsigned ColorGreen(COLORREF c) {
    return (c >> 8) & 0xFF;
}
constexpr unsigned ColorBlue(COLORREF c) {
    return (c >> 16) & 0xFF;
}
