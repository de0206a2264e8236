#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes src/draw/label_face_table.cpp: the metrics of IPAPGothic, the face the labels are drawn
# in, that an SVG of the picture needs to place its texts: the units per em, the ascent and
# descent Qt takes from the face (the OS/2 table's Windows metrics) and the advance width of every
# character whose width is not one em, as runs of code points. An SVG export then needs neither
# the face file nor a font database; tests/qt/draw checks the table against the face through Qt.
#
#   scripts/make-label-face-table.py [FACE.ttf] > src/draw/label_face_table.cpp
import struct
import sys

path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"
data = open(path, "rb").read()
tables = {}
for i in range(struct.unpack(">H", data[4:6])[0]):
    tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
    tables[tag.decode()] = offset


def u16(at):
    return struct.unpack(">H", data[at:at + 2])[0]


def s16(at):
    return struct.unpack(">h", data[at:at + 2])[0]


units = u16(tables["head"] + 18)
metrics = u16(tables["hhea"] + 34)
win_ascent = u16(tables["OS/2"] + 74)
win_descent = u16(tables["OS/2"] + 76)

# The Unicode (3, 1) character map, format 4: the Basic Multilingual Plane.
cmap = tables["cmap"]
sub = None
for i in range(u16(cmap + 2)):
    platform, encoding, offset = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
    if platform == 3 and encoding == 1 and u16(cmap + offset) == 4:
        sub = cmap + offset
segments = u16(sub + 6) // 2
ends = sub + 14
starts = ends + 2 * segments + 2
deltas = starts + 2 * segments
ranges = deltas + 2 * segments


def glyph(c):
    for i in range(segments):
        if u16(ends + 2 * i) >= c:
            if u16(starts + 2 * i) > c:
                return 0
            r = u16(ranges + 2 * i)
            if r == 0:
                return (c + s16(deltas + 2 * i)) & 0xFFFF
            g = u16(ranges + 2 * i + r + 2 * (c - u16(starts + 2 * i)))
            return (g + s16(deltas + 2 * i)) & 0xFFFF if g else 0
    return 0


def advance(g):
    return u16(tables["hmtx"] + 4 * min(g, metrics - 1))


# Characters the face lacks are drawn in a fallback face; they count one em, as the fallback
# faces' ideographs and the face's own missing-glyph box do.
runs = []
for c in range(0x20, 0x10000):
    if 0xD800 <= c < 0xE000:
        continue
    g = glyph(c)
    a = advance(g) if g else units
    if a == units:
        continue
    if runs and runs[-1][2] == a and runs[-1][1] == c - 1:
        runs[-1][1] = c
    else:
        runs.append([c, c, a])

print("// SPDX-License-Identifier: MIT")
print("// Made by scripts/make-label-face-table.py from ipagp.ttf (IPAPGothic); do not edit.")
print('#include "draw/label_face.h"')
print()
print("const LabelFace kLabelFaceMetrics = {%d, %d, %d};" % (units, win_ascent, win_descent))
print()
print("const LabelFaceRun kLabelFaceRuns[] = {")
for first, last, a in runs:
    print("    {0x%04X, 0x%04X, %d}," % (first, last, a))
print("};")
print()
print("const std::size_t kLabelFaceRunCount = sizeof kLabelFaceRuns / sizeof kLabelFaceRuns[0];")
