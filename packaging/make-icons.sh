#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the icon's PNG sizes from its SVG into packaging/icons/ (rsvg-convert, from
# librsvg2-bin). They are kept in the tree, so that a build needs no SVG renderer; run this after
# a change to the SVG.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" io.github.qeltprint.QeltPrint.svg -o "icons/$size.png"
done
