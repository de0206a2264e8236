#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The watching runs, measured:
# - latency: from the moment the unit's file is complete (its rename into place) to the picture
#   on disk (the line that names it on stdout, written once the picture is committed), over
#   REWRITES rewrites, median and 95th percentile; a file renamed into place is taken at once,
#   without the 0.5 s settling wait;
# - idle: CPU time and wake-ups (context switches of all threads) of a watching run left alone
#   for IDLE seconds, with inotify, with the poll once a second, and for the window (offscreen).
# Usage: bench/watch.sh [BUILD_DIR]   (REWRITES=100 IDLE=60 FORMAT=png by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rewrites=${REWRITES:-100}
idle=${IDLE:-60}
format=${FORMAT:-png}
program="$build/qeltprint"
QELT_SETUP_BENCH=1 scripts/setup-debian.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target qeltprint qeltprint_window >/dev/null

dir=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$dir"
}
trap cleanup EXIT
cp "$program" "$dir/qeltprint"
cp "$build/qeltprint-window.so" "$dir/qeltprint-window.so"
cp examples/qelt_data.csv "$dir/qelt_data.csv"
# The defaults, whatever the user's own settings say: an empty settings file beside the copy,
# and a home and XDG folders of the benchmark's own.
: >"$dir/qeltprint.ini"
export HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" \
    XDG_CACHE_HOME="$dir/cache"

# A measurement of its own for rewrite n: the example's levels shifted by n/100 dB.
measurement() {
    awk -F, -v n="$1" 'BEGIN { OFS = "," } { sub(/\r$/, "", $2); printf "%s,%.2f\r\n", $1, $2 - n / 100 }' \
        examples/qelt_data.csv
}

now_us() { echo "${EPOCHREALTIME/./}"; }

# --- latency
mkdir "$dir/pics"
coproc WATCH { exec "$dir/qeltprint" --watch --export "$dir/pics/" --format "$format" 2>"$dir/err.txt"; }
pids+=("$WATCH_PID")
until grep -q 'watching' "$dir/err.txt" 2>/dev/null; do sleep 0.05; done
lat=()
for n in $(seq "$rewrites"); do
    measurement "$n" >"$dir/next.tmp"
    t0=$(now_us)
    mv "$dir/next.tmp" "$dir/qelt_data.csv"
    read -r -u "${WATCH[0]}" line
    t1=$(now_us)
    [ -s "$line" ] || { echo "no picture at $line" >&2; exit 1; }
    lat+=($(((t1 - t0) / 1000)))
done
kill -TERM "$WATCH_PID"
wait "$WATCH_PID" || { echo "the export run did not end with status 0" >&2; exit 1; }
sorted=$(printf '%s\n' "${lat[@]}" | sort -n)
median=$(echo "$sorted" | sed -n "$(((rewrites + 1) / 2))p")
p95=$(echo "$sorted" | sed -n "$(((rewrites * 95 + 99) / 100))p")
echo "latency over $rewrites rewrites ($format): median $median ms, 95th percentile $p95 ms"

# --- idle
# CPU ticks (utime + stime of the process), and the context switches of each thread: threads
# that end meanwhile (Qt's helpers) are counted only while both samples have them.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
switches() {
    for t in /proc/"$1"/task/*; do
        awk -v t="${t##*/}" '/^(voluntary|nonvoluntary)_ctxt_switches/ { s += $2 } END { print t, s }' \
            "$t/status" 2>/dev/null || true
    done
}
woken() { # the samples before and after
    awk 'NR == FNR { a[$1] = $2; next } ($1 in a) { s += $2 - a[$1] } END { print s + 0 }' "$1" "$2"
}
measure_idle() {
    local name=$1
    shift
    "$@" >/dev/null 2>&1 &
    local pid=$!
    pids+=("$pid")
    sleep 3 # started and settled
    local t0 t1
    t0=$(ticks "$pid"); switches "$pid" >"$dir/s0"
    sleep "$idle"
    t1=$(ticks "$pid"); switches "$pid" >"$dir/s1"
    kill -TERM "$pid"; wait "$pid" || true
    local hz
    hz=$(getconf CLK_TCK)
    echo "idle $idle s, $name: CPU $(((t1 - t0) * 1000 / hz)) ms, wake-ups $(woken "$dir/s0" "$dir/s1")"
}
measure_idle "export run, inotify" "$dir/qeltprint" --watch --export "$dir/pics/"
measure_idle "export run, poll once a second" env QELT_WATCH_POLL=1 "$dir/qeltprint" --watch --export "$dir/pics/"
measure_idle "window (offscreen), inotify" env QT_QPA_PLATFORM=offscreen "$dir/qeltprint" --watch
