#!/usr/bin/env bash
# Compares the whole process of `qeltprint --export` with gnuplot drawing the same measurement
# to the same format (an A4 page as PNG at 300 dpi, and as PDF): the median wall time of each
# over repeated runs (hyperfine) and the peak resident memory (/usr/bin/time).
#
#   bench/compare_gnuplot.sh [MEASUREMENT.csv]        (default: examples/qelt_data.csv)
#
# BUILD_DIR selects the build folder (default build), RUNS the number of timed runs (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
QELT_SETUP_BENCH=1 scripts/setup-debian.sh

build=${BUILD_DIR:-build}
runs=${RUNS:-30}
data=${1:-examples/qelt_data.csv}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target qeltprint >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A private copy of the program: its settings file and default measurement are its own.
cp "$build/qeltprint" "$work/qeltprint"
cp "$data" "$work/data.csv"

# gnuplot's nearest picture: the trace on a 10 x 10 grid with a title and labelled axes.
write_plot() {
    local terminal=$1 out=$2
    cat >"$work/plot-$out.gp" <<GP
set terminal $terminal
set output '$work/gnuplot.$out'
set datafile separator ','
set title 'QELT Data Print'
set grid xtics ytics
set format x '%.0f'
set format y '%gdb'
set ytics 10
set xlabel 'Hz'
unset key
stats '$work/data.csv' using 1 nooutput
set xrange [STATS_min:STATS_max]
set xtics STATS_min, (STATS_max - STATS_min) / 10
plot '$work/data.csv' using 1:2 with lines
GP
}
write_plot "pngcairo size 2480,3508" png
write_plot "pdfcairo size 21cm,29.7cm" pdf

peak_kib() {
    local peak=0 kib
    for _ in 1 2 3 4 5; do
        kib=$(/usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1)
        [ "$kib" -gt "$peak" ] && peak=$kib
    done
    echo "$peak"
}

for format in png pdf; do
    ours=("$work/qeltprint" --export "$work/qeltprint.$format" "$work/data.csv")
    theirs=(gnuplot "$work/plot-$format.gp")
    "${ours[@]}"
    "${theirs[@]}"
    hyperfine -N --warmup 3 --runs "$runs" --style none --export-json "$work/$format.json" \
        "${ours[*]}" "${theirs[*]}" >/dev/null
    medians=$(grep -o '"median": *[0-9.e+-]*' "$work/$format.json" | sed 's/.*: *//')
    ours_median=$(echo "$medians" | sed -n 1p)
    theirs_median=$(echo "$medians" | sed -n 2p)
    ours_peak=$(peak_kib "${ours[@]}")
    theirs_peak=$(peak_kib "${theirs[@]}")
    awk -v f="$format" -v a="$ours_median" -v b="$theirs_median" -v m="$ours_peak" \
        -v n="$theirs_peak" 'BEGIN {
        printf "%s: median qeltprint %.1f ms, gnuplot %.1f ms, ratio %.2f; ", f, a * 1000, b * 1000, a / b
        printf "peak memory qeltprint %d KiB, gnuplot %d KiB\n", m, n }'
done
