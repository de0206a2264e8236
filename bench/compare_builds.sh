#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two builds of the program on the same exports: the wall time of each in interleaved runs (A, B,
# A, B, ...) with medians and their ratio, and the instructions each process runs (valgrind's
# callgrind, which counts the same on a busy machine as on an idle one) with their ratio.
#
#   bench/compare_builds.sh BUILD_A BUILD_B [MEASUREMENT.csv]
#
# RUNS sets the number of timed pairs (default 30); COUNT=0 leaves out the instruction counts.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: $0 BUILD_A BUILD_B [MEASUREMENT.csv]" >&2; exit 1; }
a=$(realpath "$1")
b=$(realpath "$2")
data=$(realpath "${3:-examples/qelt_data.csv}")
runs=${RUNS:-30}
for build in "$a" "$b"; do
    [ -x "$build/qeltprint" ] || { echo "no program at $build/qeltprint" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Private copies, each beside an empty settings file, so each reads the default settings, never
# a build's settings file or the user's.
for side in a b; do
    mkdir "$work/$side"
    build=$a
    [ "$side" = b ] && build=$b
    cp "$build/qeltprint" "$work/$side/"
    [ -e "$build/qeltprint-window.so" ] && cp "$build/qeltprint-window.so" "$work/$side/"
    : >"$work/$side/qeltprint.ini"
done
for i in $(seq 50); do cp "$data" "$work/batch$i.csv"; done

outputs=("pdf:out.pdf" "screen png:--layout screen out.png" "page png:out.png" "svg:out.svg")
run() {  # side, arguments after --export
    local side=$1
    shift
    "$work/$side/qeltprint" --export "$work/$side/$1" "${@:2}" >/dev/null
}
ms() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
echo "A: $a"
echo "B: $b"
echo "pairs: $runs, interleaved"
echo
echo "| Output | A | B | B / A | A instructions | B instructions | B / A |"
echo "|---|---|---|---|---|---|---|"
cases=("${outputs[@]}" "50 files to one PDF:batch.pdf $(printf "$work/batch%d.csv " $(seq 50))")
for c in "${cases[@]}"; do
    name=${c%%:*}
    read -r -a args <<<"${c#*:}"
    out=${args[-1]}
    if [ "$name" = "50 files to one PDF" ]; then
        out=${args[0]}
        extra=("${args[@]:1}")
    else
        unset 'args[-1]'
        extra=("${args[@]}" "$data")
    fi
    : >"$work/ta"
    : >"$work/tb"
    for _ in $(seq "$runs"); do
        for side in a b; do
            t0=$(ms)
            run "$side" "$out" "${extra[@]}"
            echo $((($(ms) - t0) / 1000)) >>"$work/t$side"
        done
    done
    ta=$(median <"$work/ta")
    tb=$(median <"$work/tb")
    ia=- ib=- ir=-
    if [ "${COUNT:-1}" = 1 ] && command -v valgrind >/dev/null; then
        for side in a b; do
            valgrind --tool=callgrind --callgrind-out-file="$work/cg.$side" \
                "$work/$side/qeltprint" --export "$work/$side/$out" "${extra[@]}" \
                >/dev/null 2>"$work/cg.$side.log"
        done
        ia=$(grep -m1 '^summary:' "$work/cg.a" | awk '{ print $2 }')
        ib=$(grep -m1 '^summary:' "$work/cg.b" | awk '{ print $2 }')
        ir=$(awk -v x="$ia" -v y="$ib" 'BEGIN { printf "%.4f", y / x }')
    fi
    awk -v n="$name" -v ta="$ta" -v tb="$tb" -v ia="$ia" -v ib="$ib" -v ir="$ir" \
        'BEGIN { printf "| %s | %.1f ms | %.1f ms | %.3f | %s | %s | %s |\n", n, ta / 1000, tb / 1000, tb / ta, ia, ib, ir }'
done
echo
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
