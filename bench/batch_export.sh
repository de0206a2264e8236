#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How a batch export grows with its size, in three tables:
#
#   files  a folder export of 1, 100, 1,000, 5,000 and 10,000 measurements as screen SVGs
#          (the quickest picture, so the bookkeeping around the pictures shows), one after
#          another (-j 1): the median wall time of the run and per file, which must stay flat as
#          the run grows;
#   calls  the same exports under strace: the system calls of the run and per file, which a busy
#          machine does not change, and among them the waits for the disk (fsync, fdatasync and
#          syncfs): a folder export syncs once at its end, not for each picture;
#   book   the peak resident memory (GNU time) and wall time of one PDF of 100, 1,000, 5,000 and
#          10,000 pages;
#   jobs   a folder export of page PNGs on 1, 2, 4, 8 and all online cores (-j N): the median
#          wall time and the speed-up over -j 1.
#
#   bench/batch_export.sh [files|calls|book|jobs]...  (default: all four)
#
# BUILD_DIR selects the build folder (default build); PROGRAM another program to time instead
# (an older build, say; it is copied beside an empty settings file, so its settings are the
# defaults); RUNS the timed runs of
# each row (default 3); SIZES the rows of the files table, FILES_JOBS its -j (default 1, empty
# for a program that has no -j); JOB_FILES the measurements of the jobs
# table (default 1000); JOBS its rows (default "1 2 4 8 all"); BOOK_PAGES the rows of the book
# table. Other users of the machine slow
# every row alike only when the load stays put: the load average is printed with each table, and
# on a busy machine the ratios say more than the times.
set -euo pipefail
cd "$(dirname "$0")/.."
QELT_SETUP_BENCH=1 scripts/setup-debian.sh

build=${BUILD_DIR:-build}
runs=${RUNS:-3}
sizes=${SIZES:-1 100 1000 5000 10000}
files_jobs=${FILES_JOBS-1}
job_files=${JOB_FILES:-1000}
jobs=${JOBS:-1 2 4 8 all}
book_pages=${BOOK_PAGES:-100 1000 5000 10000}
tables=("$@")
[ ${#tables[@]} -eq 0 ] && tables=(files calls book jobs)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "${PROGRAM:-}" ]; then
    cp "$PROGRAM" "$work/qeltprint"
else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j "$(nproc)" --target qeltprint >/dev/null
    cp "$build/qeltprint" "$work/"
fi
# An empty settings file beside the copy: it draws with the defaults, not with whatever the
# user's last window run saved in their own settings.
: >"$work/qeltprint.ini"
head -n 251 examples/qelt_data.csv >"$work/data.csv"
cd "$work"

largest=0
for n in $sizes $job_files $book_pages; do [ "$n" -gt "$largest" ] && largest=$n; done
mkdir in
for i in $(seq "$largest"); do cp data.csv "in/m$i.csv"; done
inputs() { seq "$1" | sed 's|.*|in/m&.csv|'; }

calc() { awk "BEGIN { print $1 }"; }
# The median of the numbers on stdin.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# Seconds one run of the program takes, its arguments after the output folder's; the folder is
# made afresh first.
timed() {
    rm -rf out && mkdir out
    local start end
    start=$(date +%s.%N)
    ./qeltprint --export out/ "$@" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    calc "$end - $start"
}

load() { echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores online"; }

for table in "${tables[@]}"; do
    case "$table" in
    files)
        echo "== a folder export of screen SVGs${files_jobs:+, -j $files_jobs}, $runs runs a row ($(load))"
        printf '%8s %12s %14s\n' files "median s" "ms per file"
        for n in $sizes; do
            mapfile -t list < <(inputs "$n")
            t=$(for _ in $(seq "$runs"); do timed ${files_jobs:+-j "$files_jobs"} --layout screen --format svg "${list[@]}"; done | median)
            printf '%8d %12.3f %14.3f\n' "$n" "$t" "$(calc "$t * 1000 / $n")"
        done
        ;;
    calls)
        echo "== system calls of a folder export of screen SVGs${files_jobs:+, -j $files_jobs}"
        printf '%8s %12s %14s %12s\n' files calls "calls per file" "disk waits"
        for n in $sizes; do
            mapfile -t list < <(inputs "$n")
            rm -rf out && mkdir out
            strace -f -c -o calls.txt ./qeltprint --export out/ ${files_jobs:+-j "$files_jobs"} \
                --layout screen --format svg "${list[@]}" >/dev/null 2>&1 || true
            calls=$(awk '$NF == "total" { print $4 }' calls.txt)
            waits=$(awk '$NF ~ /^(fsync|fdatasync|syncfs)$/ { n += $4 } END { print n + 0 }' calls.txt)
            printf '%8d %12d %14.1f %12d\n' "$n" "$calls" "$(calc "$calls / $n")" "$waits"
        done
        ;;
    book)
        echo "== one PDF of many pages ($(load))"
        printf '%8s %12s %14s\n' pages "peak KiB" "wall s"
        for n in $book_pages; do
            mapfile -t list < <(inputs "$n")
            /usr/bin/time -f '%M %e' -o usage ./qeltprint --export book.pdf "${list[@]}" 2>/dev/null
            read -r kib secs <usage
            printf '%8d %12d %14.2f\n' "$n" "$kib" "$secs"
        done
        ;;
    jobs)
        echo "== a folder export of $job_files page PNGs, $runs runs a row ($(load))"
        mapfile -t list < <(inputs "$job_files")
        printf '%8s %12s %14s %10s\n' "-j" "median s" "ms per file" speed-up
        serial=
        for j in $jobs; do
            [ "$j" = all ] && j=$(nproc)
            t=$(for _ in $(seq "$runs"); do timed -j "$j" "${list[@]}"; done | median)
            [ -z "$serial" ] && serial=$t
            printf '%8s %12.3f %14.3f %10.2f\n' "$j" "$t" "$(calc "$t * 1000 / $job_files")" \
                "$(calc "$serial / $t")"
        done
        echo "($(load) at the end)"
        ;;
    *)
        echo "usage: $0 [files|calls|book|jobs]..." >&2
        exit 1
        ;;
    esac
done
