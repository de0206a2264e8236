// SPDX-License-Identifier: MIT
#pragma once

// Clips the segment (x0, y0)-(x1, y1) to the rectangle (Liang-Barsky); false when nothing of it
// lies inside. Every device that draws lines brings far-off points in the same way, so a level
// of 1e300 draws the same line in each.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                 double right, double bottom);
