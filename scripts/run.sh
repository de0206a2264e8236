#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building and running QeltPrint need (the test suite's packages stay out), builds
# the program into build/ and opens its window on the example measurement: examples/qelt_data.csv
# is placed beside the program as qelt_data.csv, the QELT output file it imports by default,
# unless one is there already. Arguments go to the program (for instance -D for the tool window).
# Without a display it renders the example with the program's default settings to a PDF page and
# a PNG page image in build/out/ instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target qeltprint qeltprint_window

example=examples/qelt_data.csv
[ -f "$example" ] || { echo "run.sh: $example is missing" >&2; exit 1; }

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    # A settings file beside the program keeps the build tree's settings there, apart from those
    # of an installed copy in ~/.config; an empty one reads as the defaults.
    if [ ! -e build/qeltprint.ini ]; then
        : >build/qeltprint.ini
        echo "Made build/qeltprint.ini, so the settings of this build stay beside it"
    fi
    if [ ! -e build/qelt_data.csv ]; then
        cp "$example" build/qelt_data.csv
        echo "Placed $example beside the program as build/qelt_data.csv"
    fi
    echo "Opening the QeltPrint window"
    exec build/qeltprint "$@"
fi

echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are empty), so no window:" \
     "rendering the example without one instead"
out="$PWD/build/out"
mkdir -p "$out"

# A private copy of the program with an empty settings file of its own starts from the defaults,
# whatever an earlier run of build/qeltprint or of an installed copy saved.
private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
cp build/qeltprint build/qeltprint-window.so "$private/"
: >"$private/qeltprint.ini"
for format in pdf png; do
    "$private/qeltprint" --export "$out/qelt_data.$format" "$example"
done
echo "Rendered $example to:"
echo "  $out/qelt_data.pdf (one A4 page)"
echo "  $out/qelt_data.png (the page at 300 dpi, 2480 x 3508)"
