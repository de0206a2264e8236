#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole process of `qeltprint --export` against gnuplot drawing the same picture: the same
# 10 x 10 grid at the same place on the same canvas, the same title, date, level and frequency
# labels, comments and file name, the same trace, in the same IPAPGothic face. For each output
# the two programs run in interleaved pairs (ours, theirs, ours, theirs, ...), so a change in the
# machine's load falls on both alike; the table gives the median wall time of each, their ratio,
# and the median peak resident memory (GNU time). The batch row puts 50 measurements into one
# PDF in one run against 50 gnuplot processes making a page each.
#
#   bench/compare_gnuplot.sh [MEASUREMENT.csv]        (default: examples/qelt_data.csv)
#
# BUILD_DIR selects the build folder (default build), RUNS the number of timed pairs (default
# 20), BATCH_RUNS those of the batch row (default 5); KEEP=1 keeps the working folder with both
# programs' pictures to compare by eye. Note the machine's load, printed first: on a busy
# machine, compare ratios, not times.
set -euo pipefail
cd "$(dirname "$0")/.."
QELT_SETUP_BENCH=1 scripts/setup-debian.sh

build=${BUILD_DIR:-build}
runs=${RUNS:-20}
batch_runs=${BATCH_RUNS:-5}
data=${1:-examples/qelt_data.csv}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target qeltprint qeltprint_window >/dev/null

work=$(mktemp -d)
if [ "${KEEP:-0}" = 1 ]; then
    echo "pictures in $work"
else
    trap 'rm -rf "$work"' EXIT
fi
# A private copy of the program beside an empty settings file: its settings (the defaults, all
# black) are its own, never the user's. The
# measurement is a saved data file, so both programs show the same date and comments.
cp "$build/qeltprint" "$build/qeltprint-window.so" "$work/"
: >"$work/qeltprint.ini"
date_text='2001-02-03  04:05'
{
    head -n 251 "$data"
    printf '%s\r\nComment one\r\nComment two\r\nComment three\r\n' "$date_text"
} >"$work/data.csv"
for i in $(seq 50); do cp "$work/data.csv" "$work/batch$i.csv"; done
cd "$work"

# The picture's numbers as the program works them out: the frequency labels with thousands
# separators, and the 100 dB window whose top is the first multiple of 10 more than 10 dB above
# the highest level (never below 0).
read -r f0 f125 f250 top < <(tr -d '\r' <data.csv | head -n 251 | awk -F, '
    NR == 1 { f0 = int($1) } NR == 126 { f125 = int($1) } NR == 251 { f250 = int($1) }
    NR == 1 || $2 + 0 > max { max = $2 + 0 }
    END {
        top = (int(max / 10) + (max < 0 && max != int(max / 10) * 10 ? 1 : 2)) * 10
        if (top - max <= 10) top += 10
        if (top < 0) top = 0
        print f0, f125, f250, top }')
thousands() {
    awk -v n="$1" 'BEGIN { s = sprintf("%d", n); neg = s ~ /^-/; if (neg) s = substr(s, 2)
        l = length(s); if (l >= 4 && l <= 9) { o = ""; while (length(s) > 3) {
        o = "," substr(s, length(s) - 2) o; s = substr(s, 1, length(s) - 3) } s = s o }
        print (neg ? "-" : "") s }'
}
per_div=$(thousands "$(awk -v a="$f0" -v b="$f250" 'BEGIN { printf "%d", (b - a) / 10 }')")

# gnuplot's script for a canvas of W x H units, the grid's left edge at X0, its bottom at Y0, a
# division D units, a font of height FH units (given to gnuplot as FONT), frame, grid and trace
# widths, and the terminal line.
plot_script() {
    local terminal=$1 out=$2 W=$3 H=$4 X0=$5 Y0=$6 D=$7 FH=$8 font=$9 frame=${10} trace=${11}
    awk -v W="$W" -v H="$H" -v X0="$X0" -v Y0="$Y0" -v D="$D" -v FH="$FH" -v top="$top" \
        -v f0="$f0" -v f250="$f250" -v s0="$(thousands "$f0")" -v s125="$(thousands "$f125")" \
        -v s250="$(thousands "$f250")" -v div="$per_div" -v day="$date_text" -v font="$font" \
        -v frame="$frame" -v trace="$trace" -v terminal="$terminal" -v out="$out" 'BEGIN {
        # Our texts stand with their top-left corner at (x, y); gnuplot centres a label on y.
        printf "set terminal %s font \"%s\"\nset output \"%s\"\n", terminal, font, out
        printf "set datafile separator \",\"\nunset key\nunset xtics\nunset ytics\n"
        printf "set lmargin at screen %.6f\nset rmargin at screen %.6f\n", X0 / W, (X0 + 10 * D) / W
        printf "set bmargin at screen %.6f\nset tmargin at screen %.6f\n", 1 - Y0 / H, 1 - (Y0 - 10 * D) / H
        printf "set xrange [%d:%d]\nset yrange [%d:%d]\n", f0, f250, top - 100, top
        printf "set border 15 lw %s lc rgb \"black\"\n", frame
        for (i = 1; i <= 9; i++) {
            printf "set arrow from graph %.1f, graph 0 to graph %.1f, graph 1 nohead lw 0.5 back\n", i / 10, i / 10
            printf "set arrow from graph 0, graph %.1f to graph 1, graph %.1f nohead lw 0.5 back\n", i / 10, i / 10
        }
        n = 0
        label("QELT Data Print", X0, Y0 - 11 * D - FH * 8 / 10)
        label(day, X0, Y0 - 10 * D - FH * 15 / 10)
        label("10db/div", X0 + 9 * D, Y0 - 10 * D - FH * 15 / 10)
        for (j = 0; j <= 10; j++)
            label(sprintf("%ddb", top - 100 + 10 * j), int(((X0 + 10 * D) * 15 + (X0 + 11 * D) * 5) / 20), Y0 - j * D - FH * 5 / 10)
        label(s0, X0 - D / 2, Y0 + FH * 8 / 10)
        label(s125, X0 + 9 * D / 2, Y0 + FH * 8 / 10)
        label(s250, X0 + 19 * D / 2, Y0 + FH * 8 / 10)
        label(div "Hz/div", int(((X0 + 10 * D) * 7 + (X0 + 9 * D) * 13) / 20), Y0 + D)
        label("Comment one", X0, Y0 + D + D / 2)
        label("Comment two", X0, Y0 + D + D)
        label("Comment three", X0, Y0 + D + 3 * D / 2)
        label("data.csv", X0, Y0 + D + 5 * D / 2)
        printf "plot \"data.csv\" using 1:2 with lines lw %s lc rgb \"black\"\n", trace
    }
    function label(text, x, y) {
        printf "set label %d \"%s\" at screen %.6f, %.6f left front\n", ++n, text, x / W, 1 - (y + FH / 2) / H
    }'
}
# The printed page: A4 at 300 dpi (2480 x 3508), the grid from (370, 2400), 170 units a
# division, labels 60 units high (14.4 pt); the frame 6 units wide, the trace 3. The screen
# picture: 430 x 500 pixels, the grid from (50, 370), 30 a division, labels 10 pixels high.
page=(2480 3508 370 2400 170 60)
plot_script "pdfcairo size 21cm,29.7cm" gnuplot.pdf "${page[@]}" "IPAPGothic,14.4" 1.5 0.75 >pdf.gp
plot_script "pngcairo size 430,500" gnuplot-screen.png 430 500 50 370 30 10 "IPAPGothic,7.5" \
    2 1 >screen-png.gp
plot_script "png size 2480,3508" gnuplot-page.png "${page[@]}" "IPAPGothic,45" 6 3 >page-png.gp
plot_script "svg size 2480,3508" gnuplot.svg "${page[@]}" "IPAPGothic,45" 6 3 >svg.gp
# One page for each of the 50 files.
for i in $(seq 50); do
    sed "s/gnuplot.pdf/batch$i.pdf/; s/\"data.csv\" using/\"batch$i.csv\" using/" pdf.gp >"batch$i.gp"
done

# Each side's run; arguments in front of the command (GNU time) go before it.
ours_pdf() { "$@" ./qeltprint --export qeltprint.pdf data.csv; }
theirs_pdf() { "$@" gnuplot pdf.gp; }
ours_screen_png() { "$@" ./qeltprint --export qeltprint-screen.png --layout screen data.csv; }
theirs_screen_png() { "$@" gnuplot screen-png.gp; }
ours_page_png() { "$@" ./qeltprint --export qeltprint-page.png data.csv; }
theirs_page_png() { "$@" gnuplot page-png.gp; }
ours_svg() { "$@" ./qeltprint --export qeltprint.svg data.csv; }
theirs_svg() { "$@" gnuplot svg.gp; }
ours_batch() { "$@" ./qeltprint --export batch.pdf batch{1..50}.csv; }
# 50 processes one after another; under GNU time the last one's peak is kept, one process's.
theirs_batch() { for i in $(seq 50); do "$@" gnuplot "batch$i.gp"; done; }

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# Interleaved pairs: the median wall time (ms) and the median peak memory (KiB) of each side,
# as one row of the table.
compare() {
    local name=$1 pairs=$2 title=$3 goal=$4 side t0 t1
    for side in ours theirs; do : >"$name.$side.ms"; : >"$name.$side.kib"; done
    for _ in 1 2; do "ours_$name" >/dev/null 2>&1; "theirs_$name" >/dev/null 2>&1; done
    for _ in $(seq "$pairs"); do
        for side in ours theirs; do
            t0=${EPOCHREALTIME/./}
            "${side}_$name" >/dev/null 2>&1
            t1=${EPOCHREALTIME/./}
            echo $((t1 - t0)) >>"$name.$side.ms"
        done
    done
    for _ in $(seq $((pairs < 5 ? pairs : 5))); do
        for side in ours theirs; do
            "${side}_$name" /usr/bin/time -f '%M' -o mem >/dev/null 2>&1
            cat mem >>"$name.$side.kib"
        done
    done
    awk -v title="$title" -v goal="$goal" -v a="$(median <"$name.ours.ms")" \
        -v b="$(median <"$name.theirs.ms")" -v m="$(median <"$name.ours.kib")" \
        -v n="$(median <"$name.theirs.kib")" 'BEGIN {
        printf "| %s | %.1f ms | %.1f ms | %.2f | %s | %.1f vs %.1f MiB |\n",
               title, a / 1000, b / 1000, a / b, goal, m / 1024, n / 1024 }'
}

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
echo "qeltprint: $(./qeltprint --version); $(gnuplot --version)"
echo "pairs: $runs (batch: $batch_runs), interleaved"
echo
echo "| Output | QeltPrint | gnuplot | ratio | goal | peak memory (QeltPrint vs gnuplot) |"
echo "|---|---|---|---|---|---|"
compare pdf "$runs" "PDF, A4 page (pdfcairo)" "<= 0.85"
compare screen_png "$runs" "PNG, screen 430 x 500 (pngcairo)" "<= 0.70"
compare page_png "$runs" "PNG, page 2480 x 3508 (png, libgd)" "<= 0.60"
compare svg "$runs" "SVG, page (svg)" "<= 0.75"
compare batch "$batch_runs" "50 files to one PDF (50 pdfcairo runs)" "<= 0.15"
echo
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
