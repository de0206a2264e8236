#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up of the window: time from process start to the first painted frame of the main window,
# and the peak memory of such a run. Runs under Xvfb when there is no display, else on the display
# given (or offscreen with QT_QPA_PLATFORM=offscreen).
# Then the same against the platform's floor: a bare Qt Widgets window that paints one line of
# text (build/bench/first_paint_floor, built with the benchmarks), in interleaved runs, each from
# the process's start to its exit after the first paint, with the instructions each runs
# (valgrind's callgrind, the same on a busy machine; COUNT=0 leaves them out).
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

# The program against the floor, in interleaved runs: the median wall time of each from start to
# exit after the first paint, and their ratio.
floor="$build/bench/first_paint_floor"
if [ -x "$floor" ]; then
    cp "$floor" "$dir/first_paint_floor"
    run_pairs() {
        for _ in $(seq "$runs"); do
            for side in qeltprint first_paint_floor; do
                t0=${EPOCHREALTIME/./}
                QELT_EXIT_AFTER_FIRST_PAINT=1 "$dir/$side" >/dev/null 2>&1
                t1=${EPOCHREALTIME/./}
                echo "$side $((t1 - t0))"
            done
        done
    }
    count() {
        for side in qeltprint first_paint_floor; do
            QELT_EXIT_AFTER_FIRST_PAINT=1 valgrind --tool=callgrind \
                --callgrind-out-file="$dir/cg.$side" "$dir/$side" >/dev/null 2>&1
            echo "$side $(grep -m1 '^summary:' "$dir/cg.$side" | awk '{ print $2 }')"
        done
    }
    wrap=()
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
        wrap=(xvfb-run -a -s "-screen 0 1024x768x24")
    fi
    pairs=$("${wrap[@]}" bash -c "$(declare -f run_pairs); dir=$dir runs=$runs run_pairs")
    echo "against the floor (a bare Qt Widgets window painting one line), $runs interleaved pairs," \
        "load average $(cut -d' ' -f1-3 /proc/loadavg):"
    echo "$pairs" | awk '
        { v[$1, ++n[$1]] = $2 / 1000 }
        function median(side,   i, j, t, a, k) {
            k = n[side]; for (i = 1; i <= k; i++) a[i] = v[side, i]
            for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
            return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
        }
        END {
            p = median("qeltprint"); f = median("first_paint_floor")
            printf "start to exit after the first paint: program %.1f ms, floor %.1f ms, ratio %.2f\n", p, f, p / f
        }'
    if [ "${COUNT:-1}" = 1 ] && command -v valgrind >/dev/null; then
        "${wrap[@]}" bash -c "$(declare -f count); dir=$dir count" | awk '
            { c[$1] = $2 }
            END { printf "instructions: program %d, floor %d, ratio %.2f\n", c["qeltprint"], c["first_paint_floor"], c["qeltprint"] / c["first_paint_floor"] }'
    fi
fi
