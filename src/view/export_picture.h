// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class CQeltPrintView;

// Draws the view's picture, in the printing layout or the screen layout, into the bytes of a
// file of the format that path's suffix names (".pdf", ".png", ".svg"). 1 when made, else 0.
// The drawing belongs to the back end, which hands the view its export code at the start.
using PictureRenderer = int (*)(CQeltPrintView& view, const std::string& path, int printingLayout,
                                std::string& bytes);
void SetPictureRenderer(PictureRenderer renderer);
PictureRenderer GetPictureRenderer();
