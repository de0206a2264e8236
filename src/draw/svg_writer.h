// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "draw/recording_dc.h"

// What an SVG file says of itself beside the drawing.
struct SvgPicture {
    int width;  // the picture in device units, which are the view box's units
    int height;
    int dpi;                  // device units per inch, for the picture's size in millimetres
    std::string title;        // <title>: the print title
    std::string description;  // <desc>: the comments
};

// The SVG of a drawing recorded on dc, drawn as the Qt device draws it on a white picture: a
// polyline for each run of joined lines of one pen (the trace is one), each text on a white box
// of its size with its top-left corner where it was asked for, in the face the labels ask for
// followed by the program's fallback faces. The texts are measured with the label face's own
// table (draw/label_face.h), so nothing here needs a font database, a display or the main
// thread, and the same drawing gives the same bytes on every machine.
std::string SvgOfRecording(const RecordingDC& dc, const SvgPicture& picture);
