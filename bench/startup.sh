#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up of the window: time from process start to the first painted frame of the main window,
# and the peak memory of such a run. Runs under Xvfb when there is no display, else on the display
# given (or offscreen with QT_QPA_PLATFORM=offscreen).
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
QELT_SETUP_BENCH=1 scripts/setup-debian.sh
build=${1:-build}
runs=${2:-20}
program="$build/qeltprint"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target qeltprint qeltprint_window >/dev/null

# A private copy of the program folder (the program and its window module), so the run reads
# the example data and leaves the build's own settings file alone.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$program" "$dir/qeltprint"
cp "$build/qeltprint-window.so" "$dir/qeltprint-window.so"
cp examples/qelt_data.csv "$dir/qelt_data.csv"
# The empty settings file makes the copy's folder its settings' place: the defaults, with the
# example beside it as the QELT output file, whatever the user's own settings say.
: >"$dir/qeltprint.ini"

run_all() {
    for _ in $(seq "$runs"); do
        QELT_EXIT_AFTER_FIRST_PAINT=1 /usr/bin/time -f 'peak_kib %M' "$dir/qeltprint" 2>&1 |
            grep -E 'first paint|peak_kib'
    done
}

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
    out=$(xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$(declare -f run_all); dir=$dir runs=$runs run_all")
else
    out=$(run_all)
fi

times=$(echo "$out" | awk '/first paint/ { print $3 }' | sort -n)
n=$(echo "$times" | wc -l)
echo "runs $n"
echo "first paint after process start (10 ms clock ticks): median $(echo "$times" | sed -n "$(((n + 1) / 2))p") ms, min $(echo "$times" | head -1) ms, max $(echo "$times" | tail -1) ms"
echo "$out" | awk '
    /first paint/ { n++; ls += $8 }
    /peak_kib/    { m = ($2 > m) ? $2 : m; ms_sum += $2; k++ }
    END {
        printf "first paint after load (excludes the dynamic linker): mean %.1f ms\n", ls / n
        printf "peak memory: max %.1f MiB, mean %.1f MiB\n", m / 1024, ms_sum / k / 1024
    }'

# The whole process, start to exit after the first paint, when hyperfine is there.
if command -v hyperfine >/dev/null; then
    cmd="QELT_EXIT_AFTER_FIRST_PAINT=1 $dir/qeltprint"
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
        xvfb-run -a -s "-screen 0 1024x768x24" hyperfine -N --warmup 3 --runs "$runs" \
            --style basic "env $cmd" 2>/dev/null | grep -E 'Time|Range'
    else
        hyperfine -N --warmup 3 --runs "$runs" --style basic "env $cmd" | grep -E 'Time|Range'
    fi
fi
