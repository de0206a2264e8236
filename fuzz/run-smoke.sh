#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The fuzzers' short run for CI: builds the harnesses with clang and libFuzzer into build-fuzz/,
# replays the committed corpus through each, then fuzzes every harness for a bounded time, all
# harnesses at once. Fails on any crash, sanitizer report, leak or timeout.
#   FUZZ_SECONDS     time per harness (default 60)
#   FUZZ_LOGS        name of the log folder inside the build folder (default smoke)
#   FUZZ_BUILD_JOBS  parallel compile jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD:-$root/build-fuzz}

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-$(nproc)}"

harnesses=()
for src in fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  [ "$name" = fuzz_support ] || harnesses+=("$name")
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
logs="$build/${FUZZ_LOGS:-smoke}"
rm -rf "$logs"
mkdir -p "$logs"

# Replay: every committed input once, so a fixed fault stays fixed.
for h in "${harnesses[@]}"; do
  mkdir -p "$logs/$h.crash"
  if ! "$build/$h" -runs=0 -artifact_prefix="$logs/$h.crash/" "fuzz/corpus/$h" \
    >"$logs/$h.replay.log" 2>&1; then
    echo "corpus replay failed: $h" >&2
    tail -n 40 "$logs/$h.replay.log" >&2
    exit 1
  fi
done

# Bounded fuzzing, in parallel. New inputs go to a scratch folder, not into the corpus.
pids=()
for h in "${harnesses[@]}"; do
  mkdir -p "$logs/$h.corpus"
  "$build/$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -dict=fuzz/qelt.dict \
    -print_final_stats=1 -artifact_prefix="$logs/$h.crash/" "$logs/$h.corpus" "fuzz/corpus/$h" \
    >"$logs/$h.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$h.log")
    echo "fuzz $h: ${runs:-?} executions in ${seconds}s, no finding"
  else
    status=1
    echo "fuzz $h: FAILED (inputs kept in $logs/$h.crash/)" >&2
    grep -E -A 30 'ERROR|check failed|runtime error' "$logs/$h.log" | head -n 60 >&2 || true
  fi
done
exit $status
