#!/usr/bin/env bash
# Installs what QeltPrint needs, builds it into build/ and renders the example measurement.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target qeltprint
mkdir -p build/out
build/qeltprint --export build/out/qelt_data.pdf examples/qelt_data.csv
build/qeltprint --export build/out/qelt_data.png examples/qelt_data.csv
echo "Rendered examples/qelt_data.csv to build/out/qelt_data.pdf and build/out/qelt_data.png"
