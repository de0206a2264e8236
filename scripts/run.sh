#!/usr/bin/env bash
# Installs what QeltPrint needs, builds it into build/ and renders the example measurement with
# the program's default settings to a PDF page and a PNG page image in build/out/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target qeltprint

example=examples/qelt_data.csv
[ -f "$example" ] || { echo "run.sh: $example is missing" >&2; exit 1; }
out="$PWD/build/out"
mkdir -p "$out"

# The settings file lives beside the program: a private copy of it starts from the defaults
# whatever an earlier run of build/qeltprint saved.
private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
cp build/qeltprint "$private/qeltprint"
for format in pdf png; do
    "$private/qeltprint" --export "$out/qelt_data.$format" "$example"
done
echo "Rendered $example to:"
echo "  $out/qelt_data.pdf (one A4 page)"
echo "  $out/qelt_data.png (the page at 300 dpi, 2480 x 3508)"
