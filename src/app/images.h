// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// The program's own pictures as XPM arrays.
extern const char* const kToolbarStrip[];
// The same seven images as SVG drawings, one per button, left to right.
extern const char* const kToolbarImages[];
extern const std::size_t kToolbarImageCount;
extern const char* const kAppIcon[];
extern const char* const kDocIcon[];
